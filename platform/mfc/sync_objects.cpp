/*
 * Wraps kernel mutex and event handles in objects that close them when destroyed, and adds two
 * scope helpers that wait on those objects and give back what they took. CSingleLock and
 * CMultiLock keep flags of what their own waits acquired, so a release, whether called or run by a
 * destructor, only reaches objects they hold. Acquired is the single rule both helpers use to read
 * a wait's result.
 */
#include "platform/mfc/sync_objects.h"

#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/win_error.h"

IMPLEMENT_DYNAMIC(CSyncObject, CObject)
IMPLEMENT_DYNAMIC(CMutex, CSyncObject)
IMPLEMENT_DYNAMIC(CEvent, CSyncObject)

namespace {

// A result counts as acquired when it names a signalled or an abandoned object among the first
// count. With count 3, WAIT_OBJECT_0 + 2 and WAIT_ABANDONED_0 + 1 pass, while WAIT_TIMEOUT and
// WAIT_FAILED do not. An abandoned mutex is still handed to the waiter, hence the second range.
bool Acquired(DWORD result, DWORD count) {
    return (result < WAIT_OBJECT_0 + count) || (result >= WAIT_ABANDONED_0 && result < WAIT_ABANDONED_0 + count);
}

} // namespace

CSyncObject::CSyncObject(LPCTSTR) : m_hObject(nullptr) {}

// The object owns its handle and closes it here; the lock helpers copy it and never close it.
CSyncObject::~CSyncObject() {
    if (m_hObject) {
        CloseHandle(m_hObject);
        m_hObject = nullptr;
    }
}

// A null handle fails at once, without waiting.
BOOL CSyncObject::Lock(DWORD dwTimeout) {
    return m_hObject && Acquired(WaitForSingleObject(m_hObject, dwTimeout), 1) ? TRUE : FALSE;
}

BOOL CSyncObject::Unlock(LONG, LPLONG) { return TRUE; }

// Failure throws instead of returning, so a constructed mutex or event always holds a handle.
CMutex::CMutex(BOOL bInitiallyOwn, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute) : CSyncObject(lpszName) {
    m_hObject = CreateMutex(lpsaAttribute, bInitiallyOwn, lpszName);
    if (!m_hObject)
        AfxThrowResourceException();
}

BOOL CMutex::Unlock() { return ReleaseMutex(m_hObject); }

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR lpszName, LPSECURITY_ATTRIBUTES lpsaAttribute)
    : CSyncObject(lpszName) {
    // bInitiallyOwn becomes the event's initial signalled state.
    m_hObject = CreateEvent(lpsaAttribute, bManualReset, bInitiallyOwn, lpszName);
    if (!m_hObject)
        AfxThrowResourceException();
}

BOOL CEvent::SetEvent() { return ::SetEvent(m_hObject); }
BOOL CEvent::ResetEvent() { return ::ResetEvent(m_hObject); }
BOOL CEvent::Unlock() { return TRUE; }

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock)
    : m_pObject(pObject), m_hObject(pObject ? pObject->m_hObject : nullptr), m_bAcquired(FALSE) {
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD dwTimeOut) {
    if (!m_pObject)
        return FALSE;
    // A second Lock while held returns TRUE without waiting again, so one helper never takes a
    // mutex twice.
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeOut);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock() {
    // If the release fails, the lock still counts as held, so the destructor's Unlock tries again.
    if (m_bAcquired && m_pObject)
        m_bAcquired = !m_pObject->Unlock();
    // A lock that is not held has nothing to give back.
    return !m_bAcquired;
}

BOOL CSingleLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    if (m_bAcquired && m_pObject)
        m_bAcquired = !m_pObject->Unlock(lCount, lPrevCount);
    return !m_bAcquired;
}

// Only the handles are copied. The object pointers stay in the caller's array, which Unlock reads,
// so that array must outlive the lock.
CMultiLock::CMultiLock(CSyncObject* ppObjects[], DWORD dwCount, BOOL bInitialLock)
    : m_ppObjectArray(ppObjects), m_pHandleArray(nullptr), m_bLockedArray(nullptr), m_dwCount(dwCount) {
    // A zero count, more handles than one wait accepts, or a null array leaves the lock empty.
    // m_dwCount is 0 and both arrays are null, so Lock fails, Unlock and IsLocked do nothing, and
    // the destructor deletes null pointers.
    if (dwCount == 0 || dwCount > MAXIMUM_WAIT_OBJECTS || !ppObjects) {
        m_dwCount = 0;
        return;
    }
    m_pHandleArray = new HANDLE[dwCount];
    m_bLockedArray = new BOOL[dwCount];
    for (DWORD i = 0; i < dwCount; ++i) {
        m_pHandleArray[i] = ppObjects[i] ? ppObjects[i]->m_hObject : nullptr;
        m_bLockedArray[i] = FALSE;
    }
    if (bInitialLock)
        Lock();
}

CMultiLock::~CMultiLock() {
    Unlock();
    delete[] m_pHandleArray;
    delete[] m_bLockedArray;
}

DWORD CMultiLock::Lock(DWORD dwTimeOut, BOOL bWaitForAll, DWORD dwWakeMask) {
    if (m_dwCount == 0 || dwWakeMask != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    DWORD result = WaitForMultipleObjects(m_dwCount, m_pHandleArray, bWaitForAll, dwTimeOut);
    // A time-out or failure leaves every flag as it was and returns the wait's code.
    if (!Acquired(result, m_dwCount))
        return result;
    if (bWaitForAll) {
        for (DWORD i = 0; i < m_dwCount; ++i)
            m_bLockedArray[i] = TRUE;
    } else {
        // Waiting for any one object marks only the object the result names; for example,
        // WAIT_ABANDONED_0 + 2 marks item 2. Flags set by earlier Lock calls stay set.
        const DWORD index = result >= WAIT_ABANDONED_0 ? result - WAIT_ABANDONED_0 : result - WAIT_OBJECT_0;
        m_bLockedArray[index] = TRUE;
    }
    return result;
}

BOOL CMultiLock::Unlock() {
    BOOL allReleased = TRUE;
    // Every held item is tried, even after a failure. A failed item stays flagged and makes the
    // result FALSE.
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i]) {
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock();
            allReleased = allReleased && !m_bLockedArray[i];
        }
    }
    return allReleased;
}

BOOL CMultiLock::Unlock(LONG lCount, LPLONG lPrevCount) {
    BOOL allReleased = TRUE;
    for (DWORD i = 0; i < m_dwCount; ++i) {
        if (m_bLockedArray[i]) {
            m_bLockedArray[i] = !m_ppObjectArray[i]->Unlock(lCount, lPrevCount);
            allReleased = allReleased && !m_bLockedArray[i];
        }
    }
    return allReleased;
}

BOOL CMultiLock::IsLocked(DWORD dwItem) const { return dwItem < m_dwCount && m_bLockedArray[dwItem]; }
