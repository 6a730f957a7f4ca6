// The command records in which a toolbar button, a separator or a whole popup menu
// travels from the customize dialog's command list to a toolbar or menu through drag and
// drop, under the clipboard format "UTB_Command_Button".
//
// A record is packed, little-endian: the command id (4 bytes; 0 a separator, 0xFFFFFFFF
// a popup), the text with its zero, the image index (4 bytes, -1 none), the button style
// (1 byte) and a continuation word (4 bytes: 1 another record of this level follows, 2
// this level ends, 0 the block ends). A popup's items follow its own record, depth first.
#pragma once

#include <vector>

#include "afxole.h"
#include "afxwin.h"

#define OX_COMMAND_BUTTON_FORMAT_NAME "UTB_Command_Button"

// The format's number, registered once while the toolkit is loaded.
CLIPFORMAT GetCommandButtonClipboardFormat();

// The command id of a popup menu's record.
constexpr UINT OXCMD_POPUP_ID = 0xFFFFFFFF;
// The bytes of a record besides its text: id, terminator, image, style, continuation.
constexpr UINT OXCMD_RECORD_OVERHEAD = 14;
// Continuation words.
constexpr DWORD OXCMD_MORE = 1;
constexpr DWORD OXCMD_LEVEL_END = 2;
constexpr DWORD OXCMD_BLOCK_END = 0;
// How many characters of a menu item's text a record keeps (its buffer, terminator
// included).
constexpr int OXCMD_MAX_TEXT = 1024;

// One record as read back, with the items that follow a popup's record.
struct COXCommandRecord {
    UINT nID = 0;
    CString strText;
    int nImage = -1;
    BYTE nStyle = 0;
    std::vector<COXCommandRecord> items;
};

class COXCommandDrag {
public:
    // The data object of a drag: the top record and, when hMenu is given, the records of
    // its items. The caller deletes it after the drag; NULL when memory runs out.
    static COleDataSource* BuildDataSource(LPCTSTR lpszText, int nImage, UINT nCmdID, BYTE nStyle,
                                           HMENU hMenu = nullptr);
    // The block alone (GMEM_FIXED), with its size; NULL when memory runs out.
    static HGLOBAL BuildBlock(LPCTSTR lpszText, int nImage, UINT nCmdID, BYTE nStyle, HMENU hMenu, UINT* pnSize);
    // The bytes the records of a menu's items take, submenus included.
    static UINT GetMenuRecordsSize(HMENU hMenu);
    // Writes the records of a menu's items from pWrite on, at most pEnd; the position after
    // them, and the place of the last continuation word written (NULL when none).
    static BYTE* WriteMenuRecords(HMENU hMenu, BYTE* pWrite, BYTE* pEnd, BYTE** ppLastContinuation);
    // The text an item of a menu carries in its record: an owner-drawn bitmap menu item's
    // own text, else the menu's text as the system gives it within OXCMD_MAX_TEXT.
    static CString GetMenuItemRecordText(HMENU hMenu, int nPosition);
    // Runs the drag with copy or move allowed.
    static DROPEFFECT DoDragDrop(COleDataSource* pDataSource, COleDropSource* pDropSource);

    // Reads a block: FALSE, with nothing read, when it runs out before a record ends,
    // nests deeper than 16 levels or holds more than 1,000 records.
    static BOOL ReadRecords(const BYTE* pData, UINT nSize, std::vector<COXCommandRecord>& records);
    // Reads the records of a data object that carries the format.
    static BOOL ReadRecords(COleDataObject* pDataObject, std::vector<COXCommandRecord>& records);
};
