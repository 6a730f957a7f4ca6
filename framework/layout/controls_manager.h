// Grouped anchoring: each group is one initial rectangle with four percentages, shared
// by the windows that move together. The manager also keeps a window between a minimum
// and a maximum size, stores its placement and can show the size grip.
#pragma once

#include <afxwin.h>

class cdxCSizeIconCtrl;

// The manager owns every group, and each group owns its entries, but it never owns the windows
// they point to.
class cdxCDynamicControlsManager {
public:
    enum Mode { mdNone = 0, mdResize = 1, mdRepos = 2, mdRelative = 3 };
    // Used as the default control ID for the size grip.
    static constexpr UINT kSizeIconId = 0xEA20;

    // An empty polymorphic base, so callers can hold and delete a group without knowing
    // ControlData.
    class ControlPosition {
    public:
        virtual ~ControlPosition() = default;
    };

    class ControlData : public ControlPosition {
    public:
        // A list node tying one window to its group. Creating a node links it in and deleting it
        // unlinks it, which is why copying is disabled.
        class ControlEntry {
        public:
            ControlEntry(ControlData& group, CWnd& wnd);
            ~ControlEntry();
            ControlEntry(const ControlEntry&) = delete;
            ControlEntry& operator=(const ControlEntry&) = delete;
            ControlData& m_group;
            ControlEntry* m_pNext = nullptr;
            ControlEntry* m_pPrev = nullptr;
            // Not owned. The window may be destroyed while the entry still exists, so users check
            // IsWindow first.
            CWnd* m_pWnd;
        };

        // Percentages in the order left, right, top, bottom.
        ControlData(cdxCDynamicControlsManager& manager, CWnd& wnd, const signed char percent[4]);
        ~ControlData() override;
        ControlData(const ControlData&) = delete;
        ControlData& operator=(const ControlData&) = delete;

        virtual bool IsMember(CWnd& wnd) const;
        // A group whose last window was removed still exists and stays in the manager's list.
        virtual bool IsUsed() const { return m_pFirst != nullptr; }
        virtual ControlEntry* Add(CWnd& wnd);
        virtual bool Remove(CWnd& wnd);
        virtual bool Modify(const CRect& rect, const signed char percent[4]);
        virtual CRect GetCurrentPosition() const;
        virtual CRect GetInitialPosition() const { return m_rectInitial; }
        virtual const signed char* GetPercentages() const { return m_percent; }

        cdxCDynamicControlsManager& m_manager;
        ControlData* m_pNext = nullptr;
        ControlData* m_pPrev = nullptr;
        ControlEntry* m_pFirst = nullptr;
        // Each value is the share of the client size change that its edge follows: 0 stays put and
        // 100 follows fully.
        signed char m_percent[4] = {};
        // The design rectangle that ReorganizeControls offsets. It is taken from the window's
        // restored placement or set by Modify.
        CRect m_rectInitial;
    };

    cdxCDynamicControlsManager() = default;
    virtual ~cdxCDynamicControlsManager();
    cdxCDynamicControlsManager(const cdxCDynamicControlsManager&) = delete;
    cdxCDynamicControlsManager& operator=(const cdxCDynamicControlsManager&) = delete;

    ControlData* AddSzControl(CWnd& wnd, signed char left, signed char right, signed char top, signed char bottom);
    ControlData* AddSzControl(CWnd& wnd, int horizontal, int vertical);
    // Adds the window to an existing group.
    bool AddToGroup(ControlData& group, CWnd& wnd) { return group.Add(wnd) != nullptr; }

    // Must be called before controls are reorganized or sizes enforced. Bit 1 of freedom allows
    // horizontal sizing and bit 2 vertical.
    void DoInitWindow(CWnd& wnd, int freedom = 3, bool sizeIcon = false, const CSize* clientSize = nullptr);
    void DoDestroyWindow();
    void ShowSizeIcon(bool show);
    bool SetMinMaxSize(CSize minimum, CSize maximum, bool applyNow = true);
    bool FixWindowSize();
    bool StretchWindow(CSize size);
    bool StretchWindow(int percent);
    bool StoreWindowPosition(CWnd& wnd, const CString& section);
    bool RestoreWindowPosition(CWnd& wnd, const CString& section, UINT flags = 3);

    void DoOnSize(UINT type, int cx, int cy);
    void DoOnGetMinMaxInfo(MINMAXINFO* mmi);
    void ReorganizeControls(bool redraw = true);

    bool IsWindow() const { return m_pWnd && ::IsWindow(m_pWnd->m_hWnd); }
    int GetControlCount() const { return m_nControls; }
    CSize GetMinSize() const { return m_szMin; }
    CSize GetMaxSize() const { return m_szMax; }
    cdxCSizeIconCtrl* SizeIcon() const { return m_pSizeIcon; }
    // Makes ReorganizeControls account for the host's scroll position.
    bool m_bUseScrollPos = false;

private:
    friend class ControlData;
    ControlData* m_pFirst = nullptr;
    CWnd* m_pWnd = nullptr;
    // The client size at which every control sits at its design rectangle. Below it no control
    // moves.
    CSize m_szClientRelative{0, 0};
    CSize m_szMin{0, 0};
    // A zero on an axis means that axis has no maximum.
    CSize m_szMax{0, 0};
    int m_freedom = 0;
    cdxCSizeIconCtrl* m_pSizeIcon = nullptr;
    // The number of entries across all groups, kept by the entry constructor and destructor.
    int m_nControls = 0;
    UINT m_sizeIconId = kSizeIconId;
};
