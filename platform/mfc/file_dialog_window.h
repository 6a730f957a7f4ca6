// The file open and save dialog a person sees: a resizable dialog with the folder
// combo, an "up one level" toolbar, the file list in its view window, the name edit,
// the type combo and OK/Cancel. A hook or template given by the caller becomes a child
// dialog of it that hears CDN_ notifications and may ask the dialog through CDM_
// messages.
#pragma once

#include "platform/controls/common_controls.h"
#include "platform/mfc/common_dialogs.h"

// Notifications to the hook (child) dialog, in WM_NOTIFY.
#define CDN_FIRST (0U - 601U)
#define CDN_LAST (0U - 699U)
#define CDN_INITDONE (CDN_FIRST - 0x0000)
#define CDN_SELCHANGE (CDN_FIRST - 0x0001)
#define CDN_FOLDERCHANGE (CDN_FIRST - 0x0002)
#define CDN_SHAREVIOLATION (CDN_FIRST - 0x0003)
#define CDN_HELP (CDN_FIRST - 0x0004)
#define CDN_FILEOK (CDN_FIRST - 0x0005)
#define CDN_TYPECHANGE (CDN_FIRST - 0x0006)

// Messages the dialog answers for its hook (sent to the hook dialog's parent).
#define CDM_FIRST (WM_USER + 100)
#define CDM_LAST (WM_USER + 200)
#define CDM_GETSPEC (CDM_FIRST + 0x0000)
#define CDM_GETFILEPATH (CDM_FIRST + 0x0001)
#define CDM_GETFOLDERPATH (CDM_FIRST + 0x0002)
#define CDM_GETFOLDERIDLIST (CDM_FIRST + 0x0003)
#define CDM_SETCONTROLTEXT (CDM_FIRST + 0x0004)
#define CDM_HIDECONTROL (CDM_FIRST + 0x0005)
#define CDM_SETDEFEXT (CDM_FIRST + 0x0006)

typedef struct tagOFNOTIFYA {
    NMHDR hdr;
    LPOPENFILENAMEA lpOFN;
    LPSTR pszFile;  // only for CDN_SHAREVIOLATION
} OFNOTIFYA, OFNOTIFY, *LPOFNOTIFYA, *LPOFNOTIFY;

namespace corvale::mfc {

// The ids of the dialog's controls, as code that reaches into the dialog knows them.
inline constexpr int kFileReadOnlyCheckId = 1040;
inline constexpr int kFileTypeComboId = 1136;
inline constexpr int kFolderComboId = 1137;
inline constexpr int kFileNameEditId = 1152;
inline constexpr int kFileViewId = 1121;
inline constexpr int kFileTypeLabelId = 1089;
inline constexpr int kFileNameLabelId = 1090;
inline constexpr int kFolderLabelId = 1091;
inline constexpr int kFileToolbarId = 1088;

// The class of the window that holds the file list.
inline constexpr const char* kFileViewClass = "SHELLDLL_DefView";
// The toolbar command that goes to the parent folder. The toolbar's commands keep clear
// of those a hook adds to it (a hook's own buttons start at 41216).
inline constexpr int kUpOneLevelCommand = 40961;
// The toolbar command that makes a folder in the shown one and lets the person name it.
inline constexpr int kNewFolderCommand = 40962;

enum class FileDialogOutcome {
    Chosen,     // the record holds the chosen file(s)
    Cancelled,  // the person backed out
    Refused,    // the choice could not be returned (CommDlgExtendedError tells why)
    NotShown,   // the dialog could not be made
};

// Shows the dialog for `lpofn` and runs it until the person chooses or cancels.
FileDialogOutcome ShowFileDialog(LPOPENFILENAME lpofn, BOOL bOpen);

// Whether `name` matches one of the patterns of a filter ("*.xml;*.htm"). As on the
// system the patterns come from, "*.*" matches every name, and case does not matter.
bool MatchesFilterPattern(const char* name, const char* patterns);

}  // namespace corvale::mfc
