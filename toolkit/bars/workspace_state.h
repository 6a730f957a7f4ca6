// The workspace archive: the main window's placement, the docking state of its bars with
// their tab groups, the splitters of the main frame and every MDI child frame with its
// document, kept in one archive in a file or in one binary registry value, and brought
// back at the next start.
#pragma once

#include "afxext.h"
#include "afxtempl.h"
#include "afxwin.h"
#include "platform/core/archive.h"
#include "platform/registry/api.h"

class CSplitterWnd;

// Where a sizeable bar sits in a tab group: the dock bar holding the group and the bar's
// page in it (-1: in no group). Stored as 16 raw bytes.
struct OXDOCKTABPOSITION {
    int nBarID;
    int nDockBarID;
    int nTabIndex;
    BOOL bSelected;
};
static_assert(sizeof(OXDOCKTABPOSITION) == 16);

// One row or column of a splitter: its ideal and minimum size.
class COXSplitterColRowState : public CObject {
    DECLARE_SERIAL(COXSplitterColRowState)
public:
    COXSplitterColRowState() = default;

    BOOL Compute(CSplitterWnd* pSplitter, int nIndex, BOOL bRow);
    BOOL Apply(CSplitterWnd* pSplitter);
    void Serialize(CArchive& ar) override;

    BOOL m_bRow = TRUE;
    int m_nIndex = 0;
    int m_nIdeal = 0;
    int m_nMin = 0;
    int m_nVersion = -1;
};

// One MDI child frame: its placement, the document it shows (with the classes that make
// document, frame and view again) and its splitters.
class COXChildFrameState : public CObject {
    DECLARE_SERIAL(COXChildFrameState)
public:
    COXChildFrameState();
    ~COXChildFrameState() override;

    void Serialize(CArchive& ar) override;
    void Reset();

    virtual BOOL ComputeProperties(CMDIChildWnd* pFrame);
    virtual BOOL ApplyProperties();
    virtual BOOL ComputeSplitters(CFrameWnd* pFrame);
    virtual BOOL ApplySplitters(CFrameWnd* pFrame);
    virtual void StoreBody(CArchive& ar);
    virtual void LoadBody(CArchive& ar);

    WINDOWPLACEMENT m_wp;
    CString m_strDocPath;
    CString m_strDocClass;
    CString m_strFrameClass;
    CString m_strViewClass;
    BOOL m_bStoreSplitters = TRUE;
    CObArray* m_pSplitters;
    int m_nVersion = -1;

protected:
    // The template that makes the stored classes again; null when no registered one does.
    CDocTemplate* FindTemplate() const;
    // The document of the stored path, opened or found open, and the frame that shows it;
    // FALSE when the path is not one the template may open.
    BOOL OpenDocument(CDocTemplate* pTemplate, CFrameWnd*& pFrame) const;
};

class COXWorkspaceState : public CObject {
    DECLARE_SERIAL(COXWorkspaceState)
public:
    static constexpr DWORD kMagic = 0x1234FEDC;
    static constexpr DWORD kVersion = 1;

    COXWorkspaceState();
    ~COXWorkspaceState() override;

    void Serialize(CArchive& ar) override;

    virtual BOOL ComputeProperties();
    virtual BOOL ApplyProperties();
    virtual BOOL SaveToFile(LPCTSTR lpszPath, BOOL bSaveDocuments = FALSE, BOOL bComputeProperties = TRUE,
                            BOOL bMarkSaved = FALSE);
    virtual BOOL LoadFromFile(LPCTSTR lpszPath, BOOL bApply = TRUE);
    virtual BOOL SaveToRegistry(LPCTSTR lpszValueName = _T(""), LPCTSTR lpszCompany = _T(""),
                                LPCTSTR lpszApplication = _T(""), HKEY hKeyRoot = HKEY_CURRENT_USER,
                                BOOL bSaveDocuments = FALSE, BOOL bComputeProperties = TRUE, BOOL bMarkSaved = FALSE);
    virtual BOOL LoadFromRegistry(LPCTSTR lpszValueName = _T(""), LPCTSTR lpszCompany = _T(""),
                                  LPCTSTR lpszApplication = _T(""), HKEY hKeyRoot = HKEY_CURRENT_USER,
                                  BOOL bApply = TRUE);
    virtual BOOL ComputeDockTabs(CPtrArray& arrBarInfo);
    virtual BOOL ApplyDockTabs(CPtrArray& arrBarInfo);
    virtual BOOL ComputeChildFrames();
    virtual BOOL ApplyChildFrames();
    virtual BOOL ComputeSplitters(CFrameWnd* pFrame);
    virtual BOOL ApplySplitters(CFrameWnd* pFrame);
    virtual void StoreBody(CArchive& ar);
    virtual void LoadBody(CArchive& ar);
    virtual void SerializeFile(LPCTSTR lpszPath, BOOL bStoring);
    virtual BOOL LoadFromBytes(CByteArray& data);
    virtual BOOL SaveToBytes(CByteArray& data);
    virtual BOOL AccessRegistry(BOOL bSave, LPCTSTR lpszValueName, LPCTSTR lpszCompany, LPCTSTR lpszApplication,
                                HKEY hKeyRoot, CByteArray& data);

    void Reset();
    void SetStorePlacement(BOOL bStore) { m_bStorePlacement = bStore; }
    void SetStoreBars(BOOL bStore) { m_bStoreBars = bStore; }
    void SetStoreChildFrames(BOOL bStore) { m_bStoreChildFrames = bStore; }
    void SetStoreSplitters(BOOL bStore) { m_bStoreSplitters = bStore; }

    CSize m_sizeScreen;
    BOOL m_bStorePlacement = TRUE;
    WINDOWPLACEMENT m_wp;
    BOOL m_bStoreBars = TRUE;
    CDockState* m_pDockState = nullptr;
    CMap<UINT, UINT, OXDOCKTABPOSITION, OXDOCKTABPOSITION&> m_mapDockTabs;
    BOOL m_bStoreChildFrames = TRUE;
    CObArray* m_pChildFrames = nullptr;
    BOOL m_bStoreSplitters = TRUE;
    CObArray* m_pSplitters = nullptr;
    int m_nVersion = -1;

protected:
    // Takes over what a loaded state holds, giving it this object's old contents.
    void Swap(COXWorkspaceState& other);
    // Reads the archive into a state of its own and takes it over only when the whole
    // archive was sound.
    void LoadArchive(CArchive& ar);
    void StoreArchive(CArchive& ar);
    // The application's own documents saved (and marked saved when asked) before a store.
    static void SaveDocuments(BOOL bSaveDocuments, BOOL bMarkSaved);
};
