/*
 * Shows one tip line at a time from tips.txt in the application folder and remembers between runs
 * where reading stopped. The constructor checks and opens the file, seeks to the offset saved
 * under FilePos and reads the first tip. Each Next click reads the following tip line, and the
 * destructor saves the stream position. The file's modification time is kept as text in the
 * profile, so a changed file starts again from its top. The Show Tips on StartUp box is stored
 * inverted under StartUp, 0 when ticked.
 */
#include "framework/windows/tip_dlg.h"

#include <ctime>

#include "framework/app/based_app.h"
#include "framework/app/message_boxes.h"
#include "framework/util/settings_file.h"
#include "framework/windows/input_dlgs.h"

namespace {

constexpr const char* kSection = "Tip";
constexpr UINT kMaxLine = 1000;
// Thousands of tips; a larger file is not one the program was given.
constexpr ULONGLONG kMaxTipFileBytes = 4u << 20;
constexpr const char* kMissingFile = "Tips file does not exist in the prescribed directory!";
constexpr const char* kTroubleReading = "Trouble reading the tips file";

// UI text goes through the app's translation when GetBasedApp returns an app; otherwise it stays
// as given.
CString Ui(LPCTSTR text) {
    CBasedApp* app = GetBasedApp();
    return app ? app->TranslateUiText(text) : CString(text);
}

// A line starting with whitespace, a semicolon or a line end is not a tip, so blank lines and
// semicolon lines are skipped.
bool IsTipLine(const char* line) {
    return line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != '\r' && line[0] != ';' &&
           line[0] != '\0';
}

}  // namespace

BEGIN_MESSAGE_MAP(CTipDlg, CBaseDlg)
    ON_BN_CLICKED(IDC_TIP_NEXT, &CTipDlg::OnNextTip)
    ON_WM_PAINT()
    ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CTipDlg::CTipDlg(CWnd* pParent) : CBaseDlg(IDD_TIP, pParent) {
    CWinApp* app = AfxGetApp();
    m_bStartup = app->GetProfileInt(kSection, "StartUp", 0) == 0;
    ULONGLONG offset = app->GetProfileInt(kSection, "FilePos", 0);
    CBasedApp* based = GetBasedApp();
    const CString path = (based ? based->GetAppFolder() : CString()) + "tips.txt";
    // Only a plain file of a sensible size: anything else is set aside before it is read.
    HANDLE checked = OpenSettingsFile(path, kMaxTipFileBytes);
    // A failed check shows the missing-file text and leaves m_pStream null, which disables Next.
    // On success the checking handle is closed and the file is opened again as a text stream.
    if (checked == INVALID_HANDLE_VALUE) {
        m_strTip = kMissingFile;
        return;
    }
    ::CloseHandle(checked);
    auto file = std::make_unique<CStdioFile>();
    if (!file->Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeText)) {
        m_strTip = kMissingFile;
        return;
    }
    // m_pStream is set only after a successful open, so a null stream means no file everywhere in
    // the class.
    m_pStream = std::move(file);
    CFileStatus status;
    CString stamp;
    if (CFile::GetStatus(path, status)) {
        const time_t modified = static_cast<time_t>(status.m_mtime.GetTime());
        stamp = ::ctime(&modified);
    }
    // A changed file starts again from its first tip.
    if (stamp != app->GetProfileString(kSection, "TimeStamp", "")) {
        offset = 0;
        app->WriteProfileString(kSection, "TimeStamp", stamp);
    }
    try {
        // A failing seek warns and returns without reading a tip, while the stream stays open and
        // Next stays enabled.
        m_pStream->Seek(static_cast<LONGLONG>(offset), CFile::begin);
    } catch (CException* e) {
        e->Delete();
        WarningMessage(kTroubleReading, "Warning");
        return;
    }
    GetNextTipString(m_strTip);
}

CTipDlg::~CTipDlg() {
    if (m_pStream) {
        // Saves the position after the last tip read, so the next dialog continues from there.
        AfxGetApp()->WriteProfileInt(kSection, "FilePos", static_cast<int>(m_pStream->GetPosition()));
        m_pStream->Close();
    }
}

void CTipDlg::GetNextTipString(CString& strNext) {
    if (!m_pStream)
        return;
    // ReadString stores at most kMaxLine - 1 characters including the line's newline, so a tip
    // keeps that newline and a longer line is read in pieces.
    char line[kMaxLine + 1] = {};
    // At most one wrap: a file without a tip line ends with an empty tip.
    bool wrapped = false;
    for (;;) {
        if (!m_pStream->ReadString(line, kMaxLine)) {
            if (wrapped) {
                strNext.Empty();
                return;
            }
            wrapped = true;
            try {
                m_pStream->SeekToBegin();
            } catch (CException* e) {
                e->Delete();
                WarningMessage(kTroubleReading, "Warning");
                strNext.Empty();
                return;
            }
            continue;
        }
        if (IsTipLine(line))
            break;
    }
    strNext = line;
}

void CTipDlg::DoDataExchange(CDataExchange* pDX) {
    CBaseDlg::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_TIP_STARTUP, m_bStartup);
    DDX_Text(pDX, IDC_TIP_TEXT, m_strTip);
    DDX_Control(pDX, IDCANCEL, m_btnClose);
    DDX_Control(pDX, IDC_TIP_NEXT, m_btnNext);
}

BOOL CTipDlg::OnInitDialog() {
    CBaseDlg::OnInitDialog();
    // Without an open stream there is nothing more to read, so Next is disabled.
    if (!m_pStream)
        GetDlgItem(IDC_TIP_NEXT)->EnableWindow(FALSE);
    SetUpIconButton(m_btnClose, IDI_CLOSE_CANCEL, "Close this dialog");
    SetUpIconButton(m_btnNext, IDI_NEXT, "Show next tip");
    SetDlgItemText(IDC_TIP_NEXT, Ui("Next Tip"));
    SetDlgItemText(IDCANCEL, Ui("Close"));
    SetDlgItemText(IDC_TIP_STARTUP, Ui("Show Tips on StartUp"));
    SetWindowText(Ui("Tip of the day"));
    UpdateData(FALSE);
    return TRUE;
}

void CTipDlg::OnNextTip() {
    GetNextTipString(m_strTip);
    UpdateData(FALSE);
}

void CTipDlg::OnCancel() {
    // Reads the startup tick before closing; it is saved inverted, 0 when ticked.
    UpdateData(TRUE);
    CBaseDlg::OnCancel();
    AfxGetApp()->WriteProfileInt(kSection, "StartUp", m_bStartup ? 0 : 1);
}

void CTipDlg::OnPaint() {
    CPaintDC dc(this);
    CWnd* area = GetDlgItem(IDC_TIP_AREA);
    if (!area)
        return;
    CRect rect;
    area->GetWindowRect(&rect);
    ScreenToClient(&rect);
    // Paints the tip area white, then the light bitmap at its top left, then a bold heading to the
    // bitmap's right in the area's top 40 pixels; without the bitmap the heading starts 8 pixels
    // from the area's left edge.
    dc.FillSolidRect(&rect, RGB(255, 255, 255));
    int left = rect.left;
    CBitmap bitmap;
    if (bitmap.LoadBitmap(IDB_TIP_LIGHT)) {
        BITMAP info{};
        bitmap.GetBitmap(&info);
        CDC memory;
        memory.CreateCompatibleDC(&dc);
        CBitmap* old = memory.SelectObject(&bitmap);
        dc.BitBlt(rect.left, rect.top, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
        memory.SelectObject(old);
        left += info.bmWidth;
    }
    CFont bold;
    bold.CreateFont(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, 0, 0, 0, 0, 0, "MS Shell Dlg");
    CFont* oldFont = dc.SelectObject(&bold);
    dc.SetBkMode(TRANSPARENT);
    CRect heading(left + 8, rect.top, rect.right, rect.top + 40);
    dc.DrawText(Ui("Did you know..."), heading, DT_SINGLELINE | DT_VCENTER);
    dc.SelectObject(oldFont);
}

HBRUSH CTipDlg::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    // Gives the tip text a white background to match the painted area.
    if (pWnd && pWnd->GetDlgCtrlID() == static_cast<int>(IDC_TIP_TEXT))
        return static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    return CBaseDlg::OnCtlColor(pDC, pWnd, nCtlColor);
}
