/*
 * Runs the font picker: a dialog template is built in memory, its face, style, size and colour
 * lists are filled from the installed families and fixed tables, and the caller's initial font is
 * shown. Read gathers the controls into a Choice and FontOf turns that into a LOGFONTA, both for
 * the owner-drawn sample, which is invalidated after each relevant change, and for Accept. Accept
 * checks the face and size, then writes lpLogFont, iPointSize and rgbColors back to the record and
 * ends the dialog with IDOK. m_dialog must be set in Attach before Initialise, because every
 * control lookup goes through it.
 */
#include "platform/mfc/font_dialog_window.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/api.h"
#include "platform/gdi/api.h"
#include "platform/mfc/font_families.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/api.h"

namespace corvale::mfc {

namespace {

// The dialog's width and height, in the same units as the control rectangles given to the template
// builder.
constexpr short kWidth = 283;
constexpr short kHeight = 176;
// Point sizes and pixel heights are converted at a fixed 96 pixels per inch, whatever the screen
// really has.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// Sizes are kept in tenths of a point, so 720 tenths make one inch.
constexpr int kTenthsPerInch = 720;
constexpr int kDefaultTenths = 100;  // the size shown when the caller gives none
// Row height of the colour list, answered to WM_MEASUREITEM.
constexpr int kColorItemHeight = 14;
constexpr int kSwatchWidth = 22;
constexpr const char* kSampleText = "AaBbYyZz";

struct NamedColor {
    COLORREF color;
    const char* name;
};
// The position in this table is the index FontListColor and FontListColorName take, and each
// colour is stored as its list entry's item data.
constexpr NamedColor kColors[kFontColorCount] = {
    {RGB(0, 0, 0), "Black"},       {RGB(128, 0, 0), "Maroon"},  {RGB(0, 128, 0), "Green"},
    {RGB(128, 128, 0), "Olive"},   {RGB(0, 0, 128), "Navy"},    {RGB(128, 0, 128), "Purple"},
    {RGB(0, 128, 128), "Teal"},    {RGB(128, 128, 128), "Gray"}, {RGB(192, 192, 192), "Silver"},
    {RGB(255, 0, 0), "Red"},       {RGB(0, 255, 0), "Lime"},    {RGB(255, 255, 0), "Yellow"},
    {RGB(0, 0, 255), "Blue"},      {RGB(255, 0, 255), "Fuchsia"}, {RGB(0, 255, 255), "Aqua"},
    {RGB(255, 255, 255), "White"},
};

// The styles in the order of their list: bit 0 italic, bit 1 bold.
constexpr const char* kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
// These bit values equal the index of the matching kStyles entry, so a style index can be tested
// for bold or italic directly.
constexpr int kItalicBit = 1;
constexpr int kBoldBit = 2;

// Whole point sizes offered in the size list; those outside the caller's limits are left out.
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The font a person has put together so far, read from the controls.
struct Choice {
    std::string face;
    int family = -1;  // index into the listed families; -1 for a typed face not listed
    // Index into kStyles, which doubles as the italic and bold bits.
    int style = 0;
    int tenths = 0;   // 0 while the size field holds no number
    bool underline = false;
    bool strikeout = false;
    COLORREF color = RGB(0, 0, 0);
};

// Only spaces are trimmed, not tabs; text of nothing but spaces gives an empty string, so "  12 "
// becomes "12".
std::string Trimmed(std::string text) {
    size_t start = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start, end - start + 1);
}

// A size as a person types it: whole points or one decimal ("10", "10.5"); 0 otherwise.
int ParseTenths(const std::string& text) {
    std::string t = Trimmed(text);
    int whole = 0;
    int tenth = 0;
    size_t i = 0;
    // Digits are read first; more than four digits give 0, so "10000" is refused rather than
    // overflowing.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) {
        whole = whole * 10 + (t[i] - '0');
        if (whole > 9999)
            return 0;
    }
    // A leading point such as ".5" has no whole part and is refused.
    if (i == 0)
        return 0;
    // Anything after the digits must be exactly a point and one digit: "10.5" gives 105, while
    // "10.", "10.55" and "10pt" give 0.
    if (i < t.size()) {
        if (t[i] != '.' || i + 2 != t.size() || t[i + 1] < '0' || t[i + 1] > '9')
            return 0;
        tenth = t[i + 1] - '0';
    }
    return whole * 10 + tenth;
}

// Writes tenths back as a person would type them: 105 becomes "10.5", 100 becomes "10".
std::string SizeText(int tenths) {
    char text[16];
    if (tenths % 10)
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    else
        std::snprintf(text, sizeof text, "%d", tenths / 10);
    return text;
}

std::string WindowText(HWND hwnd) {
    // The buffer has room for the terminator, which the resize then drops; a negative length is
    // treated as empty text.
    int length = GetWindowTextLengthA(hwnd);
    std::string text(static_cast<size_t>(std::max(length, 0)) + 1, '\0');
    GetWindowTextA(hwnd, text.data(), length + 1);
    text.resize(static_cast<size_t>(std::max(length, 0)));
    return text;
}

// One run of the font dialog for one CHOOSEFONT record, which it reads for flags and limits and
// writes back on OK.
class FontDialogWindow {
public:
    explicit FontDialogWindow(LPCHOOSEFONT record);
    INT_PTR Run();

    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

    // What the shared dialog procedure asks of a picker.
    void Attach(HWND dialog) {
        m_dialog = dialog;
        Initialise();
    }
    // The caller's hook is offered only when CF_ENABLEHOOK is set; otherwise lpfnHook is ignored.
    LPCFHOOKPROC Hook() const { return (m_record->Flags & CF_ENABLEHOOK) ? m_record->lpfnHook : nullptr; }
    LPARAM RecordParam() const { return reinterpret_cast<LPARAM>(m_record); }
    INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    bool HasEffects() const { return (m_record->Flags & CF_EFFECTS) != 0; }
    bool LimitsSize() const { return (m_record->Flags & CF_LIMITSIZE) != 0; }
    // nSizeMin and nSizeMax are whole points, compared here in tenths: limits 8 to 72 allow 80
    // through 720 tenths.
    bool SizeAllowed(int tenths) const {
        return !LimitsSize() || (tenths >= m_record->nSizeMin * 10 && tenths <= m_record->nSizeMax * 10);
    }

    std::vector<BYTE> BuildTemplate() const;
    void Initialise();
    void ShowInitialFont();
    void Command(int id, int code);
    void FollowTypedText(int comboId);
    int FindFamily(const std::string& face) const;
    bool SelectExactly(int comboId, const std::string& text) const;
    Choice Read() const;
    bool Refuse(int comboId, const std::string& message);
    void Accept();
    LOGFONTA FontOf(const Choice& choice) const;
    void DrawSample(const DRAWITEMSTRUCT& item) const;
    static void DrawColorItem(const DRAWITEMSTRUCT& item);

    HWND Item(int id) const { return GetDlgItem(m_dialog, id); }
    // The combo's list and edit are found as its children under fixed ids from the controls
    // library.
    HWND ListOf(int comboId) const { return GetDlgItem(Item(comboId), corvale::controls::kComboListId); }
    HWND EditOf(int comboId) const { return GetDlgItem(Item(comboId), corvale::controls::kComboEditId); }

    LPCHOOSEFONT m_record;
    HWND m_dialog = nullptr;
    // The installed families that passed the fixed-pitch filter; Choice::family indexes this list.
    std::vector<FontFamily> m_families;
    int m_lastTenths = kDefaultTenths;  // the sample keeps its size while the field holds none
};

// With CF_FIXEDPITCHONLY only fixed-pitch families are kept; each family is moved out of the list
// InstalledFontFamilies returned.
FontDialogWindow::FontDialogWindow(LPCHOOSEFONT record) : m_record(record) {
    for (FontFamily& family : InstalledFontFamilies())
        if (!(record->Flags & CF_FIXEDPITCHONLY) || family.fixedPitch)
            m_families.push_back(std::move(family));
}

std::vector<BYTE> FontDialogWindow::BuildTemplate() const {
    constexpr DWORD kVisible = WS_VISIBLE;
    constexpr DWORD kList = kVisible | CBS_SIMPLE | CBS_AUTOHSCROLL | CBS_DISABLENOSCROLL | WS_VSCROLL | WS_TABSTOP |
                            WS_GROUP;
    // The effects controls are always created, so their ids always resolve, but they are visible
    // only with CF_EFFECTS.
    DWORD effects = HasEffects() ? kVisible : 0;
    DialogTemplateBuilder t("Font", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE, kWidth,
                     kHeight);
    // Labels share the id 0xFFFF because nothing looks them up.
    t.Add("Static", "&Font:", 0xFFFF, kVisible | SS_LEFT, 7, 7, 98, 9);
    // Face, style and size are simple combos: an always-open list under an edit field a person can
    // type into.
    t.Add("ComboBox", "", kFontFaceCombo, kList, 7, 16, 98, 76);
    t.Add("Static", "Font st&yle:", 0xFFFF, kVisible | SS_LEFT, 110, 7, 74, 9);
    t.Add("ComboBox", "", kFontStyleCombo, kList, 110, 16, 74, 76);
    t.Add("Static", "&Size:", 0xFFFF, kVisible | SS_LEFT, 189, 7, 30, 9);
    t.Add("ComboBox", "", kFontSizeCombo, kList, 189, 16, 30, 76);
    t.Add("Button", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 226, 16, 50, 14);
    t.Add("Button", "Cancel", IDCANCEL, kVisible | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 226, 32, 50, 14);
    t.Add("Button", "Effects", kFontEffectsGroup, effects | BS_GROUPBOX | WS_GROUP, 7, 97, 98, 72);
    t.Add("Button", "Stri&keout", kFontStrikeout, effects | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 13, 110, 49, 10);
    t.Add("Button", "&Underline", kFontUnderline, effects | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 13, 123, 51, 10);
    t.Add("Static", "&Color:", kFontColorLabel, effects | SS_LEFT, 13, 136, 30, 9);
    t.Add("ComboBox", "", kFontColorCombo,
          effects | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP | WS_GROUP, 13, 146,
          82, 100);
    t.Add("Button", "Sample", kFontSampleGroup, kVisible | BS_GROUPBOX | WS_GROUP, 110, 97, 116, 43);
    // The sample is owner-drawn, so its look comes from DrawSample on each WM_DRAWITEM.
    t.Add("Static", "", kFontSample, kVisible | SS_OWNERDRAW, 116, 107, 104, 29);
    return t.Bytes();
}

INT_PTR FontDialogWindow::Run() {
    // The controls the template names are registered before the dialog is created from it.
    corvale::controls::RegisterAllControls();
    std::vector<BYTE> bytes = BuildTemplate();
    // The window itself travels as the creation parameter, and the call returns the value
    // EndDialog was given: IDOK or IDCANCEL.
    return corvale::user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), m_record->hwndOwner,
                                                &FontDialogWindow::DialogProc, reinterpret_cast<LPARAM>(this));
}

void FontDialogWindow::Initialise() {
    for (size_t i = 0; i < m_families.size(); ++i) {
        // Each face entry keeps its index in m_families as item data.
        LRESULT at = SendMessageA(Item(kFontFaceCombo), CB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(m_families[i].face.c_str()));
        SendMessageA(Item(kFontFaceCombo), CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(i));
    }
    for (const char* style : kStyles)
        SendMessageA(Item(kFontStyleCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(style));
    // A listed size is added only if the caller's size limits allow it.
    for (int points : kSizes)
        if (SizeAllowed(points * 10))
            SendMessageA(Item(kFontSizeCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(SizeText(points * 10).c_str()));
    // The colour list is filled only with effects; without them it stays empty and hidden.
    if (HasEffects()) {
        for (const NamedColor& named : kColors) {
            LRESULT at = SendMessageA(Item(kFontColorCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(named.name));
            SendMessageA(Item(kFontColorCombo), CB_SETITEMDATA, static_cast<WPARAM>(at),
                         static_cast<LPARAM>(named.color));
        }
    }
    ShowInitialFont();
}

void FontDialogWindow::ShowInitialFont() {
    // The caller's LOGFONT is used only when CF_INITTOLOGFONTSTRUCT is set and the pointer is
    // present; otherwise the first face, Regular and 10 points are shown.
    bool fromRecord = (m_record->Flags & CF_INITTOLOGFONTSTRUCT) && m_record->lpLogFont;
    int style = 0;
    int tenths = kDefaultTenths;
    if (fromRecord) {
        const LOGFONTA& lf = *m_record->lpLogFont;
        char face[LF_FACESIZE + 1] = {};
        std::memcpy(face, lf.lfFaceName, LF_FACESIZE);  // a full name may lack its terminator
        // A face matching a listed family case-insensitively is selected with the list's own
        // spelling; an unknown face is typed into the field as it came.
        int family = FindFamily(face);
        if (!SelectExactly(kFontFaceCombo, family >= 0 ? m_families[static_cast<size_t>(family)].face : face))
            SetWindowTextA(Item(kFontFaceCombo), face);
        // Weights from FW_SEMIBOLD up count as bold; the italic flag sets the italic bit.
        style = (lf.lfWeight >= FW_SEMIBOLD ? kBoldBit : 0) | (lf.lfItalic ? kItalicBit : 0);
        // A height in whole pixels shows as the nearest whole point size.
        if (lf.lfHeight < 0) {
            // For example lfHeight -13 gives MulDiv(13, 72, 96), 9.75 rounded to 10 points, so 100
            // tenths.
            tenths = MulDiv(-lf.lfHeight, kPointsPerInch, kScreenDpi) * 10;
        } else if (lf.lfHeight > 0) {
            // A positive height is the whole cell: the size is the cell less its leading.
            HDC dc = CreateCompatibleDC(nullptr);
            HFONT font = CreateFontIndirect(&lf);
            HGDIOBJ old = SelectObject(dc, font);
            TEXTMETRICA tm{};
            GetTextMetrics(dc, &tm);
            SelectObject(dc, old);
            DeleteObject(font);
            DeleteDC(dc);
            // For example a 16-pixel cell with 3 pixels of internal leading gives MulDiv(13, 72,
            // 96) = 10 points.
            tenths = MulDiv(tm.tmHeight - tm.tmInternalLeading, kPointsPerInch, kScreenDpi) * 10;
        } else if (m_record->iPointSize > 0) {
            // With a height of zero the record's iPointSize, already in tenths, is used when
            // positive; otherwise the size stays 10 points.
            tenths = m_record->iPointSize;
        }
        if (HasEffects()) {
            CheckDlgButton(m_dialog, kFontUnderline, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
            CheckDlgButton(m_dialog, kFontStrikeout, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
        }
    } else if (!m_families.empty()) {
        SendMessageA(Item(kFontFaceCombo), CB_SETCURSEL, 0, 0);
    }
    // A style index is also its position in the style list.
    SendMessageA(Item(kFontStyleCombo), CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    std::string size = SizeText(tenths);
    // A size not in the list, such as 10.5, is typed into the field instead.
    if (!SelectExactly(kFontSizeCombo, size))
        SetWindowTextA(Item(kFontSizeCombo), size.c_str());
    // The sample starts from this size until a person types another usable one.
    m_lastTenths = tenths;
    if (HasEffects()) {
        HWND colors = Item(kFontColorCombo);
        COLORREF wanted = m_record->rgbColors;
        int found = -1;
        for (int i = 0; i < kFontColorCount; ++i)
            if (kColors[i].color == wanted)
                found = i;
        // A colour of the caller's own stays choosable as it came; one that is no colour
        // at all starts as black.
        if (found < 0 && (wanted & 0xFF000000u) == 0) {
            LRESULT at = SendMessageA(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Custom"));
            SendMessageA(colors, CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(wanted));
            found = static_cast<int>(at);
        }
        // With no match and no custom entry the first entry, black, is selected.
        SendMessageA(colors, CB_SETCURSEL, static_cast<WPARAM>(std::max(found, 0)), 0);
    }
}

bool FontDialogWindow::SelectExactly(int comboId, const std::string& text) const {
    // Passing -1 searches the whole list; on no match the current selection is left as it was.
    LRESULT found = SendMessageA(Item(comboId), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str()));
    if (found < 0)
        return false;
    SendMessageA(Item(comboId), CB_SETCURSEL, static_cast<WPARAM>(found), 0);
    return true;
}

// The first family whose face matches case-insensitively wins; -1 when none does.
int FontDialogWindow::FindFamily(const std::string& face) const {
    for (size_t i = 0; i < m_families.size(); ++i)
        if (strcasecmp(m_families[i].face.c_str(), face.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

Choice FontDialogWindow::Read() const {
    Choice c;
    // The face comes from the field text, not the selection, so a typed face counts even if it is
    // not listed; a listed one is normalised to the list's spelling.
    c.face = Trimmed(WindowText(Item(kFontFaceCombo)));
    c.family = FindFamily(c.face);
    if (c.family >= 0)
        c.face = m_families[static_cast<size_t>(c.family)].face;
    std::string style = Trimmed(WindowText(Item(kFontStyleCombo)));
    // The style text is matched case-insensitively; typed text that names no style falls back to
    // the selected row, or to Regular when nothing is selected.
    c.style = -1;
    for (int i = 0; i < static_cast<int>(std::size(kStyles)); ++i)
        if (strcasecmp(style.c_str(), kStyles[i]) == 0)
            c.style = i;
    if (c.style < 0)
        c.style = std::max(0, static_cast<int>(SendMessageA(Item(kFontStyleCombo), CB_GETCURSEL, 0, 0)));
    // The size is 0 when the field holds no usable number; Accept refuses that and FontOf falls
    // back to m_lastTenths.
    c.tenths = ParseTenths(WindowText(Item(kFontSizeCombo)));
    if (HasEffects()) {
        c.underline = IsDlgButtonChecked(m_dialog, kFontUnderline) == BST_CHECKED;
        c.strikeout = IsDlgButtonChecked(m_dialog, kFontStrikeout) == BST_CHECKED;
        // With nothing selected the colour stays black.
        LRESULT selected = SendMessageA(Item(kFontColorCombo), CB_GETCURSEL, 0, 0);
        if (selected >= 0)
            c.color = static_cast<COLORREF>(
                SendMessageA(Item(kFontColorCombo), CB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
    } else if (m_record->lpLogFont && (m_record->Flags & CF_INITTOLOGFONTSTRUCT)) {
        // Without the effects a person cannot change them: they stay as they came.
        c.underline = m_record->lpLogFont->lfUnderline != 0;
        c.strikeout = m_record->lpLogFont->lfStrikeOut != 0;
    }
    return c;
}

LOGFONTA FontDialogWindow::FontOf(const Choice& c) const {
    LOGFONTA lf{};
    // Starting from the caller's LOGFONT keeps every field this dialog does not set, such as
    // escapement or quality.
    if ((m_record->Flags & CF_INITTOLOGFONTSTRUCT) && m_record->lpLogFont)
        lf = *m_record->lpLogFont;
    int tenths = c.tenths > 0 ? c.tenths : m_lastTenths;
    // Tenths become a negative pixel height, meaning character height without leading: 105 tenths
    // give -MulDiv(105, 96, 720) = -14.
    lf.lfHeight = -MulDiv(tenths, kScreenDpi, kTenthsPerInch);
    lf.lfWidth = 0;
    lf.lfWeight = (c.style & kBoldBit) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (c.style & kItalicBit) ? TRUE : FALSE;
    lf.lfUnderline = c.underline ? TRUE : FALSE;
    lf.lfStrikeOut = c.strikeout ? TRUE : FALSE;
    // A listed family brings its own character set; a typed face gets DEFAULT_CHARSET.
    lf.lfCharSet = c.family >= 0 ? m_families[static_cast<size_t>(c.family)].charSet : static_cast<BYTE>(DEFAULT_CHARSET);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // A face longer than the buffer is cut so the last byte stays a terminator.
    std::memcpy(lf.lfFaceName, c.face.data(), std::min(c.face.size(), sizeof lf.lfFaceName - 1));
    return lf;
}

INT_PTR CALLBACK FontDialogWindow::DialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_MEASUREITEM && wParam == static_cast<WPARAM>(kFontColorCombo)) {
        // Asked while the controls are made, before the dialog knows its picker.
        reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)->itemHeight = kColorItemHeight;
        return TRUE;
    }
    // Every other message goes to the shared picker procedure, which calls Attach and Handle on
    // this window.
    return PickerDialogProc<FontDialogWindow>(dialog, msg, wParam, lParam);
}

INT_PTR FontDialogWindow::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    // All commands are reported as handled, including ones Command ignores.
    case WM_COMMAND: Command(LOWORD(wParam), HIWORD(wParam)); return TRUE;
    case WM_DRAWITEM: {
        const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item.CtlID == static_cast<UINT>(kFontSample))
            DrawSample(item);
        else if (item.CtlID == static_cast<UINT>(kFontColorCombo))
            DrawColorItem(item);
        else
            return FALSE;
        return TRUE;
    }
    default: return FALSE;
    }
}

void FontDialogWindow::Command(int id, int code) {
    switch (id) {
    case IDOK: Accept(); return;
    case IDCANCEL: EndDialog(m_dialog, IDCANCEL); return;
    case kFontFaceCombo:
    case kFontStyleCombo:
    case kFontSizeCombo:
        // Only typed text is followed in the list; a selection from the list already shows in the
        // field.
        if (code == CBN_EDITCHANGE)
            FollowTypedText(id);
        if (code == CBN_EDITCHANGE || code == CBN_SELCHANGE)
            InvalidateRect(Item(kFontSample), nullptr, FALSE);
        return;
    case kFontColorCombo:
        if (code == CBN_SELCHANGE)
            InvalidateRect(Item(kFontSample), nullptr, FALSE);
        return;
    case kFontUnderline:
    case kFontStrikeout:
        if (code == BN_CLICKED)
            InvalidateRect(Item(kFontSample), nullptr, FALSE);
        return;
    default: return;
    }
}

void FontDialogWindow::FollowTypedText(int comboId) {
    // The list shows the first entry that starts with what was typed, leaving the field
    // as the person typed it.
    std::string typed = WindowText(Item(comboId));
    HWND list = ListOf(comboId);
    // Empty text gives LB_ERR, which clears the list selection instead of matching every entry.
    LRESULT found = typed.empty() ? LB_ERR
                                  : SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1),
                                                 reinterpret_cast<LPARAM>(typed.c_str()));
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
    if (found >= 0)
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(found), 0);
    // A usable typed size becomes the sample's size; an unusable one leaves the previous size in
    // place.
    if (comboId == kFontSizeCombo) {
        int tenths = ParseTenths(typed);
        if (tenths > 0)
            m_lastTenths = tenths;
    }
}

bool FontDialogWindow::Refuse(int comboId, const std::string& message) {
    MessageBoxA(m_dialog, message.c_str(), "Font", MB_OK | MB_ICONEXCLAMATION);
    // The person corrects the field that was refused.
    SendMessageA(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(EditOf(comboId)), TRUE);
    // The range 0 to -1 selects all the field's text, so the next keystroke replaces it.
    SendMessageA(Item(comboId), CB_SETEDITSEL, 0, MAKELPARAM(0, static_cast<WORD>(-1)));
    return false;
}

void FontDialogWindow::Accept() {
    Choice c = Read();
    // The checks run in order face, number, range, and the first failure refuses and keeps the
    // dialog open; an unlisted face is refused only with CF_FORCEFONTEXIST.
    if (c.face.empty() || (c.family < 0 && (m_record->Flags & CF_FORCEFONTEXIST))) {
        Refuse(kFontFaceCombo, "There is no font with that name.\nChoose a font from the list of fonts.");
        return;
    }
    if (c.tenths <= 0) {
        Refuse(kFontSizeCombo, "Size must be a number.");
        return;
    }
    if (!SizeAllowed(c.tenths)) {
        char text[96];
        std::snprintf(text, sizeof text, "Size must be between %d and %d points.", m_record->nSizeMin,
                      m_record->nSizeMax);
        Refuse(kFontSizeCombo, text);
        return;
    }
    *m_record->lpLogFont = FontOf(c);
    m_record->iPointSize = c.tenths;
    // The colour is written back only with effects; otherwise rgbColors keeps the caller's value.
    if (HasEffects())
        m_record->rgbColors = c.color;
    EndDialog(m_dialog, IDOK);
}

void FontDialogWindow::DrawSample(const DRAWITEMSTRUCT& item) const {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    // The background is filled first, so an empty face leaves a blank sample.
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    Choice c = Read();
    if (c.face.empty())
        return;
    LOGFONTA lf = FontOf(c);
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    // The font is selected before SaveDC, so RestoreDC keeps it selected and only the clip,
    // background mode and colour are undone; the old font is then restored before the new one is
    // deleted.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    SetBkMode(dc, TRANSPARENT);
    // Without effects the sample uses the system window text colour instead of the chosen colour.
    SetTextColor(dc, HasEffects() ? c.color : GetSysColor(COLOR_WINDOWTEXT));
    DrawTextA(dc, kSampleText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    RestoreDC(dc, saved);
    SelectObject(dc, old);
    DeleteObject(font);
}

void FontDialogWindow::DrawColorItem(const DRAWITEMSTRUCT& item) {
    HDC dc = item.hDC;
    RECT r = item.rcItem;
    bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An item id of -1 has no entry to draw, only its background.
    if (item.itemID == static_cast<UINT>(-1))
        return;
    // A black-framed swatch of the item's colour sits at the left, inset by two pixels, with the
    // name drawn to its right.
    RECT swatch{r.left + 2, r.top + 2, r.left + 2 + kSwatchWidth, r.bottom - 2};
    FrameRect(dc, &swatch, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    RECT inside = swatch;
    InflateRect(&inside, -1, -1);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(item.itemData));
    FillRect(dc, &inside, brush);
    DeleteObject(brush);
    // The buffer holds the longest names used here, the table's colour names and "Custom".
    char name[32] = {};
    SendMessageA(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(name));
    RECT text{swatch.right + 4, r.top, r.right, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextA(dc, name, -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    if (item.itemState & ODS_FOCUS)
        DrawFocusRect(dc, &r);
}

}  // namespace

// Indexes outside the table give CLR_INVALID instead of a colour.
COLORREF FontListColor(int index) {
    return index >= 0 && index < kFontColorCount ? kColors[index].color : CLR_INVALID;
}

// Indexes outside the table give an empty name.
const char* FontListColorName(int index) { return index >= 0 && index < kFontColorCount ? kColors[index].name : ""; }

INT_PTR RunFontDialog(LPCHOOSEFONT record) {
    // The window outlives the dialog because Run returns only after the modal loop ends.
    FontDialogWindow window(record);
    return window.Run();
}

}  // namespace corvale::mfc
