// Keeps the child controls of a window in place when the window is resized. Each child,
// known by its control id, has constraints on its four sides: a side follows the same or
// the opposite side of the container or of another child at a pixel offset, or lies at a
// proportion of the base's extent. Children may have a minimum and a maximum size. The
// manager subclasses the container, solves every side on WM_SIZE and moves the children
// in one deferred batch.
#pragma once

#include "afxtempl.h"
#include "afxwin.h"

// Side flags, combinable.
constexpr UINT LM_SIDE_TOP = 1;
constexpr UINT LM_SIDE_BOTTOM = 2;
constexpr UINT LM_SIDE_LEFT = 4;
constexpr UINT LM_SIDE_RIGHT = 8;

// Constraint types; 0 in results means the side has no constraint.
constexpr int LM_TYPE_SAME = 1;
constexpr int LM_TYPE_OPPOSITE = 2;
constexpr int LM_TYPE_POSITION = 3;

class COXWndConstraint {
public:
    // An offset that is not set, a position not computed yet, a learned limit that is absent.
    static constexpr int kUnset = 32767;
    // A position being computed: meeting it again means the bases form a cycle.
    static constexpr int kComputing = 32766;

    // Sides in the order top, bottom, left, right.
    enum { kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kSides = 4 };

    struct Side {
        UINT nBaseID = 0;
        int nNearOffset = kUnset;
        int nFarOffset = kUnset;
        int nPos = kUnset;
        int nBaseIndex = -1;

        BOOL IsConstrained() const { return nNearOffset != kUnset || nFarOffset != kUnset; }
        void Reset() { *this = Side(); }
    };

    explicit COXWndConstraint(UINT nChildID) : nID(nChildID) {}

    UINT nID;
    BOOL bHasMinMax = FALSE;
    CSize sizeMin{0, 0};
    CSize sizeMax{0, 0};
    Side sides[kSides];
};

class COXLayoutManager : public CObject {
    DECLARE_DYNCREATE(COXLayoutManager)
public:
    explicit COXLayoutManager(CWnd* pContainer = nullptr);
    ~COXLayoutManager() override;

    BOOL Attach(CWnd* pContainer);
    void Detach();
    CWnd* GetContainer() const { return m_pContainer; }

    int AddChild(UINT nChildID, BOOL bSetDefault = TRUE);
    int AddChild(CWnd* pChildWnd, BOOL bSetDefault = TRUE);
    void AddAllChildren(BOOL bSetDefault = TRUE);
    void RemoveAllChildren();
    int GetChildCount() const { return static_cast<int>(m_wndConstraints.GetSize()); }

    BOOL SetConstraint(UINT nChildID, UINT nSides, int nType, int nOffset = 0, UINT nBaseID = 0);
    BOOL TieChild(UINT nChildID, UINT nSides, int nType, UINT nBaseID = 0);
    BOOL RemoveConstraint(UINT nChildID, UINT nSides);
    BOOL GetConstraint(UINT nChildID, UINT nSide, int& nType, int& nOffset, UINT& nBaseID) const;
    BOOL SetMinMax(UINT nChildID, CSize sizeMin, CSize sizeMax = CSize(0, 0));
    BOOL GetMinMax(UINT nChildID, CSize& sizeMin, CSize& sizeMax) const;

    virtual void SetDefaultConstraint(UINT nChildID);
    virtual BOOL RedrawLayout();
    virtual BOOL OnSize(int cx, int cy);

    // The limits the size search learned; kUnset or -1 when none.
    int GetLearnedMinWidth() const { return m_nMinWidth; }
    int GetLearnedMinHeight() const { return m_nMinHeight; }
    int GetLearnedMaxWidth() const { return m_nMaxWidth; }
    int GetLearnedMaxHeight() const { return m_nMaxHeight; }

protected:
    // CalcLayout's results besides the size flags.
    static constexpr int kSolved = 0;
    static constexpr int kUnsolvable = 1;
    static constexpr int kTooNarrow = 2;
    static constexpr int kTooShort = 4;
    static constexpr int kTooWide = 8;
    static constexpr int kTooTall = 16;

    int CalcLayout();
    int CalcSide(int nIndex, int nSide);
    int FindChild(UINT nChildID) const;
    int FindBase(COXWndConstraint::Side& side) const;
    BOOL ChildRect(UINT nChildID, CRect& rect) const;
    void ResetLearnedLimits();
    void DeleteConstraints();
    BOOL SubclassContainer(HWND hWnd);
    void UnsubclassContainer();

    static LRESULT CALLBACK LayoutWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

    CWnd* m_pContainer = nullptr;
    int m_nBase = 100;
    int m_nMinMaxCount = 0;
    int m_cx = 0;
    int m_cy = 0;
    int m_nMinWidth = -1;
    int m_nMaxWidth = COXWndConstraint::kUnset;
    int m_nMinHeight = -1;
    int m_nMaxHeight = COXWndConstraint::kUnset;
    CArray<COXWndConstraint*, COXWndConstraint*> m_wndConstraints;
    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuper = nullptr;

    static CMap<HWND, HWND, COXLayoutManager*, COXLayoutManager*> s_managers;
};
