// Lets the running copies of one program know about each other: each copy that makes an
// instance manager under the same name registers its process id in a list in named
// shared memory, with a maximum number of copies any copy may read or change. A copy can
// ask whether the limit is exceeded and bring an older copy's main window to the front,
// close surplus copies, read the list and share a block of data with the others. The
// other copies' main windows hear of every copy that starts or ends.
#pragma once

#include "afxwin.h"

// Posted to the main windows of the other copies; lParam is the process id.
constexpr UINT WM_OX_INSTANCE_ADDED = WM_APP + 200;
constexpr UINT WM_OX_INSTANCE_REMOVED = WM_APP + 201;

class COXInstanceManager : public CObject {
    DECLARE_DYNAMIC(COXInstanceManager)
public:
    // The most process ids the list holds.
    static constexpr DWORD kMaxListedInstances = 1000;

    explicit COXInstanceManager(LPCTSTR lpszName, DWORD dwAdditionalDataSize = 0);
    ~COXInstanceManager() override;

    DWORD GetInstanceCount();
    DWORD GetMaxInstances();
    BOOL HasOtherInstances() { return GetInstanceCount() > 1; }
    BOOL GetInstanceList(CDWordArray& ids);
    BOOL SetMaxInstances(DWORD dwMaxInstances, BOOL bCloseSurplus = FALSE);
    BOOL CheckInstanceLimit(BOOL bActivateOther = TRUE);

    LPVOID MapAdditionalData();
    void UnmapAdditionalData();
    CMutex& GetAdditionalDataMutex() { return m_additionalMutex; }

    static HWND FindMainWindow(DWORD dwProcessId);
    static BOOL CloseInstance(DWORD dwProcessId);

    BOOL AddInstance(DWORD dwProcessId);
    BOOL RemoveInstance(DWORD dwProcessId);

    CString GetName() const { return m_sName; }

protected:
    // The shared list as it lies in the mapping.
    struct InstanceList {
        DWORD dwMaxInstances;
        DWORD dwCount;
        DWORD ids[kMaxListedInstances];
    };

    // Runs an operation on the list under the list mutex with the view mapped; 0 when
    // there is no mapping or no view.
    template <class Operation>
    DWORD WithList(Operation operation);
    // Ids of processes that no longer run leave the list: a copy that was killed never
    // removed itself.
    static void DropEndedInstances(InstanceList& list);
    static BOOL IsProcessRunning(DWORD dwProcessId);
    static void NotifyInstances(const InstanceList& list, UINT message, DWORD dwProcessId);

    CString m_sName;
    DWORD m_dwListSize;
    DWORD m_dwAdditionalSize;
    CMutex m_listMutex;
    CMutex m_additionalMutex;
    HANDLE m_hMapping = nullptr;
    LPVOID m_pAdditionalView = nullptr;
};
