/*
 * Packs a command button, and optionally a whole menu tree, into a global memory block of byte
 * records under a registered clipboard format for OLE drag and drop, and reads such a block back
 * into a tree of COXCommandRecord. Each record holds an ID word, NUL-terminated text, an image
 * word, a style byte and a continuation word that says whether more items follow on this level,
 * the level ends, or the whole block ends. BuildBlock first measures the menu with
 * GetMenuRecordsSize, then fills it with WriteMenuRecords. The reader walks the block recursively,
 * within bounds on depth, record count and block length.
 */
#include "toolkit/bars/command_drag.h"

#include <cstring>

#include "toolkit/bars/bitmap_menu.h"
#include "toolkit/bars/bitmap_menu_organizer.h"

namespace {

// These limits keep a malformed block from recursing without end or producing an unbounded number
// of records.
constexpr int kMaxCommandRecordDepth = 16;
constexpr int kMaxCommandRecords = 1000;

// Registered while the toolkit is loaded, so that every window of the process has the
// number before the first drag.
[[maybe_unused]] const CLIPFORMAT g_cfCommandButtonAtLoad = GetCommandButtonClipboardFormat();

// Words are stored least significant byte first on any host; 0x12345678 becomes 78 56 34 12.
void PutRecordDword(BYTE* p, DWORD dwValue) {
    p[0] = static_cast<BYTE>(dwValue);
    p[1] = static_cast<BYTE>(dwValue >> 8);
    p[2] = static_cast<BYTE>(dwValue >> 16);
    p[3] = static_cast<BYTE>(dwValue >> 24);
}

DWORD GetRecordDword(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

UINT CommandRecordSize(const CString& strText) { return static_cast<UINT>(strText.GetLength()) + OXCMD_RECORD_OVERHEAD; }

// Writes one record; the place of its continuation word, NULL when it does not fit.
BYTE* WriteCommandRecord(BYTE*& pWrite, BYTE* pEnd, UINT nID, const CString& strText, int nImage, BYTE nStyle,
                  DWORD dwContinuation) {
    const UINT nSize = CommandRecordSize(strText);
    // The space is checked before anything is written, so a failed call leaves pWrite unchanged.
    // The write uses the text length plus 14 bytes; "Open" takes 4+5+4+1+4 = 18.
    if (pWrite == nullptr || pEnd < pWrite || static_cast<UINT>(pEnd - pWrite) < nSize)
        return nullptr;
    PutRecordDword(pWrite, nID);
    pWrite += 4;
    const size_t nLength = static_cast<size_t>(strText.GetLength());
    std::memcpy(pWrite, strText.GetString(), nLength);
    pWrite[nLength] = 0;
    pWrite += nLength + 1;
    PutRecordDword(pWrite, static_cast<DWORD>(nImage));
    pWrite += 4;
    *pWrite++ = nStyle;
    // The returned address lets the caller later overwrite this word with a level or block end.
    BYTE* pContinuation = pWrite;
    PutRecordDword(pWrite, dwContinuation);
    pWrite += 4;
    return pContinuation;
}

// Reading a block that knows its end.
class CommandRecordReader {
public:
    // A null block counts as zero bytes long, so the first read fails.
    CommandRecordReader(const BYTE* pData, UINT nSize) : m_pData(pData), m_nLeft(pData != nullptr ? nSize : 0) {}

    // One level; FALSE on an overrun or past the bounds.
    bool ReadLevel(std::vector<COXCommandRecord>& records, int nDepth, bool& bBlockEnd) {
        if (nDepth > kMaxCommandRecordDepth)
            return false;
        for (;;) {
            COXCommandRecord record;
            DWORD dwContinuation = 0;
            // m_nCount lives in the reader, so the limit counts records across all levels, not per
            // level.
            if (++m_nCount > kMaxCommandRecords || !ReadRecord(record, dwContinuation))
                return false;
            // A popup's items follow its record unless the block ends with it.
            if (record.nID == OXCMD_POPUP_ID && dwContinuation != OXCMD_BLOCK_END) {
                if (!ReadLevel(record.items, nDepth + 1, bBlockEnd))
                    return false;
            } else if (dwContinuation == OXCMD_BLOCK_END) {
                bBlockEnd = true;
            }
            records.push_back(std::move(record));
            // Once the block end is seen it propagates up, so every outer level also returns
            // without reading further.
            if (bBlockEnd || dwContinuation != OXCMD_MORE)
                return true;
        }
    }

private:
    bool ReadRecord(COXCommandRecord& record, DWORD& dwContinuation) {
        if (m_nLeft < 4)
            return false;
        record.nID = GetRecordDword(m_pData);
        Skip(4);
        // The search is limited to the bytes left, so an unterminated text fails instead of
        // running past the block.
        const BYTE* pZero = static_cast<const BYTE*>(std::memchr(m_pData, 0, m_nLeft));
        if (pZero == nullptr)
            return false;
        const UINT nLength = static_cast<UINT>(pZero - m_pData);
        record.strText = CString(reinterpret_cast<const char*>(m_pData), static_cast<int>(nLength));
        Skip(nLength + 1);
        // Nine bytes remain per record: the image word, the style byte and the continuation word.
        if (m_nLeft < 9)
            return false;
        record.nImage = static_cast<int>(GetRecordDword(m_pData));
        record.nStyle = m_pData[4];
        dwContinuation = GetRecordDword(m_pData + 5);
        Skip(9);
        return true;
    }
    void Skip(UINT nBytes) {
        m_pData += nBytes;
        m_nLeft -= nBytes;
    }

    const BYTE* m_pData;
    UINT m_nLeft;
    int m_nCount = 0;
};

}  // namespace

CLIPFORMAT GetCommandButtonClipboardFormat() {
    // The static registers the format once per process; later calls return the same number.
    static const CLIPFORMAT cfFormat = static_cast<CLIPFORMAT>(::RegisterClipboardFormatA(OX_COMMAND_BUTTON_FORMAT_NAME));
    return cfFormat;
}

CString COXCommandDrag::GetMenuItemRecordText(HMENU hMenu, int nPosition) {
    // A bitmap menu draws its items itself and keeps each text in the item's data.
    if (DYNAMIC_DOWNCAST(COXBitmapMenu, CMenu::FromHandlePermanent(hMenu)) != nullptr) {
        MENUITEMINFO mii{};
        mii.cbSize = sizeof mii;
        mii.fMask = MIIM_DATA | MIIM_FTYPE;
        if (::GetMenuItemInfo(hMenu, static_cast<UINT>(nPosition), TRUE, &mii) && (mii.fType & MFT_OWNERDRAW) &&
            mii.dwItemData != 0)
            return reinterpret_cast<COXItemInfo*>(mii.dwItemData)->GetText();
    }
    // Items that are not owner-drawn bitmap items are read with GetMenuStringA, which truncates
    // texts longer than the buffer.
    char szText[OXCMD_MAX_TEXT] = {};
    const int nLength = ::GetMenuStringA(hMenu, static_cast<UINT>(nPosition), szText, OXCMD_MAX_TEXT, MF_BYPOSITION);
    return CString(szText, nLength > 0 ? nLength : 0);
}

// Walks items and submenus in the same order as WriteMenuRecords, so the size matches exactly what
// is written.
UINT COXCommandDrag::GetMenuRecordsSize(HMENU hMenu) {
    UINT nSize = 0;
    const int nCount = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nCount; ++i) {
        nSize += CommandRecordSize(GetMenuItemRecordText(hMenu, i));
        if (HMENU hSubMenu = ::GetSubMenu(hMenu, i))
            nSize += GetMenuRecordsSize(hSubMenu);
    }
    return nSize;
}

BYTE* COXCommandDrag::WriteMenuRecords(HMENU hMenu, BYTE* pWrite, BYTE* pEnd, BYTE** ppLastContinuation) {
    const int nCount = hMenu != nullptr ? ::GetMenuItemCount(hMenu) : 0;
    for (int i = 0; i < nCount && pWrite != nullptr; ++i) {
        const UINT nID = ::GetMenuItemID(hMenu, i);
        // Menu items carry no image (-1) and no style; only the last item of a level gets the
        // level-end word.
        BYTE* pContinuation = WriteCommandRecord(pWrite, pEnd, nID, GetMenuItemRecordText(hMenu, i), -1, 0,
                                          i == nCount - 1 ? OXCMD_LEVEL_END : OXCMD_MORE);
        if (pContinuation == nullptr)
            return nullptr;
        // This tracks the last continuation written anywhere in the tree, including nested levels,
        // so BuildBlock can mark it as the block end.
        if (ppLastContinuation != nullptr)
            *ppLastContinuation = pContinuation;
        // A submenu's records follow its item's record directly, nested as the reader expects.
        if (HMENU hSubMenu = ::GetSubMenu(hMenu, i))
            pWrite = WriteMenuRecords(hSubMenu, pWrite, pEnd, ppLastContinuation);
    }
    return pWrite;
}

HGLOBAL COXCommandDrag::BuildBlock(LPCTSTR lpszText, int nImage, UINT nCmdID, BYTE nStyle, HMENU hMenu,
                                   UINT* pnSize) {
    const CString strText = lpszText != nullptr ? lpszText : "";
    const UINT nSize = CommandRecordSize(strText) + (hMenu != nullptr ? GetMenuRecordsSize(hMenu) : 0);
    // GMEM_FIXED makes GlobalLock return the block's own address, which stays valid after the
    // unlock.
    HGLOBAL hGlobal = ::GlobalAlloc(GMEM_FIXED | GMEM_ZEROINIT, nSize);
    if (hGlobal == nullptr)
        return nullptr;
    BYTE* pBlock = static_cast<BYTE*>(::GlobalLock(hGlobal));
    std::memset(pBlock, 0, nSize);
    BYTE* pEnd = pBlock + nSize;

    // For a plain command with no image given, the image index comes from the organizer attached
    // to the main window, if it has one.
    if (nCmdID != OXCMD_POPUP_ID && nImage == -1) {
        CWnd* pMainWnd = AfxGetMainWnd();
        if (COXBitmapMenuOrganizer* pOrganizer =
                pMainWnd != nullptr ? COXBitmapMenuOrganizer::FindOrganizer(pMainWnd->GetSafeHwnd()) : nullptr)
            if (COXImageInfo* pInfo = pOrganizer->GetImageInfo(nCmdID))
                nImage = pInfo->GetIndex();
    }

    BYTE* pWrite = pBlock;
    BYTE* pLastContinuation = WriteCommandRecord(pWrite, pEnd, nCmdID, strText, nImage, nStyle, OXCMD_MORE);
    if (hMenu != nullptr && pLastContinuation != nullptr) {
        // With a menu, the head record ends its level at once and the menu's records follow as its
        // items.
        PutRecordDword(pLastContinuation, OXCMD_LEVEL_END);
        pWrite = WriteMenuRecords(hMenu, pWrite, pEnd, &pLastContinuation);
    }
    // Without a menu, the head record itself becomes the block end.
    if (pLastContinuation != nullptr)
        PutRecordDword(pLastContinuation, OXCMD_BLOCK_END);
    ::GlobalUnlock(hGlobal);
    // The size pass and the write pass read the same texts, so the block is filled to its end.
    ASSERT(pWrite == pEnd);
    if (pnSize != nullptr)
        *pnSize = nSize;
    return hGlobal;
}

COleDataSource* COXCommandDrag::BuildDataSource(LPCTSTR lpszText, int nImage, UINT nCmdID, BYTE nStyle,
                                                HMENU hMenu) {
    // The data source takes ownership of the global block through CacheGlobalData.
    HGLOBAL hGlobal = BuildBlock(lpszText, nImage, nCmdID, nStyle, hMenu, nullptr);
    if (hGlobal == nullptr)
        return nullptr;
    auto* pDataSource = new COleDataSource;
    pDataSource->CacheGlobalData(GetCommandButtonClipboardFormat(), hGlobal);
    return pDataSource;
}

DROPEFFECT COXCommandDrag::DoDragDrop(COleDataSource* pDataSource, COleDropSource* pDropSource) {
    if (pDataSource == nullptr)
        return DROPEFFECT_NONE;
    return pDataSource->DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, nullptr, pDropSource);
}

BOOL COXCommandDrag::ReadRecords(const BYTE* pData, UINT nSize, std::vector<COXCommandRecord>& records) {
    CommandRecordReader reader(pData, nSize);
    // Records go into a local vector first, so the caller's vector is unchanged when reading
    // fails.
    std::vector<COXCommandRecord> read;
    bool bBlockEnd = false;
    if (!reader.ReadLevel(read, 1, bBlockEnd))
        return FALSE;
    records = std::move(read);
    return TRUE;
}

BOOL COXCommandDrag::ReadRecords(COleDataObject* pDataObject, std::vector<COXCommandRecord>& records) {
    if (pDataObject == nullptr)
        return FALSE;
    HGLOBAL hGlobal = pDataObject->GetGlobalData(GetCommandButtonClipboardFormat());
    if (hGlobal == nullptr)
        return FALSE;
    const BYTE* pData = static_cast<const BYTE*>(::GlobalLock(hGlobal));
    // GlobalSize may exceed the written length; the reader stops at the block-end word, so
    // trailing bytes are ignored.
    const BOOL bRead = ReadRecords(pData, static_cast<UINT>(::GlobalSize(hGlobal)), records);
    ::GlobalUnlock(hGlobal);
    ::GlobalFree(hGlobal);
    return bRead;
}
