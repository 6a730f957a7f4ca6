/*
 * Runs a modal colour picker built from an in-memory dialog template. It holds one current colour
 * as both an RGB value and a HueSatLum, kept in step. RunColorDialog builds a ColorDialogWindow
 * from the caller's CHOOSECOLOR record, and Run shows the dialog; Attach records the dialog and
 * initialises its fields, and Handle takes its commands. Typing in a field, clicking a cell or
 * dragging on the spectrum or luminosity bar all end in SetColor or SetHueSatLum, which rewrite
 * the other fields and repaint the drawn parts. OK writes the colour back to the record.
 */
#include "platform/mfc/color_dialog_window.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/controls/api.h"
#include "platform/controls/classic_look.h"
#include "platform/gdi/api.h"
#include "platform/mfc/dialog_template_builder.h"
#include "platform/user/api.h"

namespace corvale::mfc {

namespace {

// The cells, the spectrum, the luminosity bar and the preview are parts the dialog
// draws and answers for itself: one private class hands their messages to it.
constexpr const char* kPartClass = "CorvaleColorDialogPart";

// Layout in dialog units: the small part on the left, the defining part to its right.
constexpr short kSmallWidth = 152;
constexpr short kFullWidth = 312;
constexpr short kHeight = 192;

constexpr int kRgbMax = 255;
// A grey has no hue: the fields show the hue of blue, as the colour circle's start.
constexpr int kUndefinedHue = kHueCount * 2 / 3;
// The spectrum shows every hue and saturation at the middle luminosity.
constexpr int kSpectrumLum = kSatLumMax / 2;
constexpr int kCellMargin = 3;          // between a cell's edge and its colour box
constexpr int kCrossArm = 8;            // length of each arm of the spectrum's cross
constexpr int kCrossGap = 3;            // the cross leaves its centre open
constexpr int kLumArrowWidth = 8;       // the arrow beside the luminosity bar
constexpr int kLumArrowGap = 2;

// Row-major colours of the basic grid: CellRect lays them out kBasicColorColumns wide, and
// BasicColor reads them by index.
constexpr std::array<COLORREF, kBasicColorCount> kBasicColors = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),
    RGB(128, 255, 255), RGB(0, 128, 255),   RGB(255, 128, 192), RGB(255, 128, 255),
    RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),
    RGB(128, 64, 64),   RGB(255, 128, 64),  RGB(0, 255, 0),     RGB(0, 128, 128),
    RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),
    RGB(0, 0, 255),     RGB(0, 0, 160),     RGB(128, 0, 128),   RGB(128, 0, 255),
    RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),
    RGB(0, 0, 0),       RGB(128, 128, 0),   RGB(128, 128, 64),  RGB(128, 128, 128),
    RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255),
};

struct EditRange {
    int id;
    int max;
};
// The order here (hue, sat, lum, red, green, blue) must match the values array in ShowValues,
// which indexes both alike.
constexpr EditRange kEditRanges[] = {
    {kColorHueEdit, kHueCount - 1}, {kColorSatEdit, kSatLumMax}, {kColorLumEdit, kSatLumMax},
    {kColorRedEdit, kRgbMax},       {kColorGreenEdit, kRgbMax},  {kColorBlueEdit, kRgbMax},
};

// Linear lookup of a field's upper bound; an id not in kEditRanges gets 0.
int MaxOf(int editId) {
    for (const EditRange& range : kEditRanges)
        if (range.id == editId)
            return range.max;
    return 0;
}

bool IsRgbEdit(int id) { return id == kColorRedEdit || id == kColorGreenEdit || id == kColorBlueEdit; }
bool IsHslEdit(int id) { return id == kColorHueEdit || id == kColorSatEdit || id == kColorLumEdit; }

// Gives one channel, on the kSatLumMax scale, for a hue offset. The value rises from low to high
// over the first sixth of the circle, stays high up to the half, and falls back to low by two
// thirds. The first two tests wrap an offset by one turn, since FromHueSatLum passes hue plus or
// minus a third; the kHueCount / 12 term rounds the ramp.
int HueToChannel(int low, int high, int hue) {
    if (hue < 0)
        hue += kHueCount;
    if (hue > kHueCount)
        hue -= kHueCount;
    constexpr int sixth = kHueCount / 6;
    if (hue < sixth)
        return low + ((high - low) * hue + kHueCount / 12) / sixth;
    if (hue < kHueCount / 2)
        return high;
    if (hue < kHueCount * 2 / 3)
        return low + ((high - low) * (kHueCount * 2 / 3 - hue) + kHueCount / 12) / sixth;
    return low;
}

// Makes and frees a brush on each call, so callers hold no brush of their own.
void Fill(HDC dc, const RECT& r, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

RECT Inset(RECT r, int by) {
    InflateRect(&r, -by, -by);
    return r;
}

// One open colour dialog. It works on its own copy of the custom colours and writes to the
// caller's record only on OK and on Add to Custom Colors.
class ColorDialogWindow {
public:
    explicit ColorDialogWindow(LPCHOOSECOLOR record);
    INT_PTR Run();

    static LRESULT CALLBACK PartProc(HWND part, UINT msg, WPARAM wParam, LPARAM lParam);

    // What the shared dialog procedure asks of a picker.
    void Attach(HWND dialog) {
        m_dialog = dialog;
        Initialise();
    }
    LPCCHOOKPROC Hook() const { return (m_record->Flags & CC_ENABLEHOOK) ? m_record->lpfnHook : nullptr; }
    LPARAM RecordParam() const { return reinterpret_cast<LPARAM>(m_record); }
    INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // Reads the object stored in the dialog's DWLP_USER slot; a null dialog, as GetParent gives
    // for a window with no parent, yields null.
    static ColorDialogWindow* Of(HWND dialog) {
        return dialog ? reinterpret_cast<ColorDialogWindow*>(GetWindowLongPtrA(dialog, DWLP_USER)) : nullptr;
    }

    std::vector<BYTE> BuildTemplate() const;
    void Initialise();
    void Command(int id, int code);

    // The current colour changes in one of three ways; each keeps the rest in step.
    void SetColor(COLORREF color, int typedEdit);
    void SetHueSatLum(const HueSatLum& hsl, int typedEdit);
    void EditChanged(int id);
    void ShowValues(int typedEdit);
    void Repaint(int id) const { InvalidateRect(GetDlgItem(m_dialog, id), nullptr, FALSE); }
    void RepaintColorParts();

    void OpenFullPart(bool moveFocus);
    void ShowFullPart(bool show);
    void AddCustomColor();

    // Cells.
    COLORREF CellColor(int grid, int index) const {
        return grid == kColorBasicCells ? kBasicColors[static_cast<size_t>(index)] : m_custom[static_cast<size_t>(index)];
    }
    int CellCount(int grid) const { return grid == kColorBasicCells ? kBasicColorCount : kCustomColorCount; }
    int& Selection(int grid) { return grid == kColorBasicCells ? m_basicSelection : m_customSelection; }
    RECT CellRect(HWND part, int index) const;
    int CellAt(HWND part, POINT p) const;
    void SelectCell(int grid, int index);
    void MoveInCells(int grid, WPARAM key);
    void PaintCells(HWND part, HDC dc);

    // The spectrum and the luminosity bar.
    RECT SpectrumArea(HWND part) const;
    RECT LumArea(HWND part) const;
    void TrackSpectrum(HWND part, POINT p);
    void TrackLum(HWND part, POINT p);
    void PaintSpectrum(HWND part, HDC dc) const;
    void PaintLum(HWND part, HDC dc) const;
    void PaintPreview(HWND part, HDC dc) const;

    LRESULT PartMessage(HWND part, UINT msg, WPARAM wParam, LPARAM lParam);

    LPCHOOSECOLOR m_record;
    HWND m_dialog = nullptr;
    std::array<COLORREF, kCustomColorCount> m_custom{};
    COLORREF m_color = RGB(0, 0, 0);
    // Set directly by the HSL fields and the spectrum rather than always derived from m_color, so
    // a grey keeps the hue and saturation being edited.
    HueSatLum m_hsl;
    // -1 means no cell is selected in that grid; SelectCell keeps at most one of the two
    // selections at 0 or above.
    int m_basicSelection = -1;
    int m_customSelection = -1;
    int m_customTarget = 0;  // the custom cell "Add to Custom Colors" fills next
    bool m_fullOpen = false;
    bool m_showingValues = false;  // the dialog writes the edits: not the person typing
};

// Registers the part class once per process; a later dialog finds it through GetClassInfoA and
// returns.
void RegisterPartClass() {
    WNDCLASSA wc{};
    if (GetClassInfoA(nullptr, kPartClass, &wc))
        return;
    wc.lpfnWndProc = &ColorDialogWindow::PartProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kPartClass;
    RegisterClassA(&wc);
}

ColorDialogWindow::ColorDialogWindow(LPCHOOSECOLOR record) : m_record(record) {
    // Custom cells start white when the caller gives no array; otherwise kCustomColorCount entries
    // are copied, so that array must hold at least that many.
    m_custom.fill(RGB(255, 255, 255));
    if (record->lpCustColors)
        std::copy_n(record->lpCustColors, kCustomColorCount, m_custom.begin());
    // The top byte of rgbResult is masked off so that the value can compare equal to the cell
    // colours below.
    if (record->Flags & CC_RGBINIT)
        m_color = record->rgbResult & 0x00FFFFFF;
    m_hsl = ToHueSatLum(m_color);
    // The colour starts selected in the cells when it is one of them.
    for (int i = 0; i < kBasicColorCount && m_basicSelection < 0; ++i)
        if (kBasicColors[static_cast<size_t>(i)] == m_color)
            m_basicSelection = i;
    // Custom cells are searched only when no basic cell matched, and in each grid the first
    // matching cell wins.
    for (int i = 0; i < kCustomColorCount && m_basicSelection < 0 && m_customSelection < 0; ++i)
        if (m_custom[static_cast<size_t>(i)] == m_color)
            m_customSelection = i;
}

// Lays the dialog out in dialog units. Every control of the defining part starts at or right of
// kSmallWidth, which is how ShowFullPart tells the two parts apart.
std::vector<BYTE> ColorDialogWindow::BuildTemplate() const {
    constexpr DWORD kVisible = WS_VISIBLE;
    constexpr DWORD kLabel = kVisible | SS_LEFT;
    constexpr DWORD kRightLabel = kVisible | SS_RIGHT;
    constexpr DWORD kEdit = kVisible | WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER | ES_AUTOHSCROLL;
    constexpr DWORD kSpin = kVisible | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
    DialogTemplateBuilder t("Color", WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER | WS_VISIBLE, kFullWidth,
                     kHeight);
    // 0xFFFF is the id of labels and up-downs, which are never looked up by id.
    t.Add("Static", "&Basic colors:", 0xFFFF, kLabel, 4, 4, 140, 9);
    t.Add(kPartClass, "", kColorBasicCells, kVisible | WS_TABSTOP | WS_GROUP, 4, 14, 140, 86);
    t.Add("Static", "&Custom colors:", 0xFFFF, kLabel, 4, 106, 140, 9);
    t.Add(kPartClass, "", kColorCustomCells, kVisible | WS_TABSTOP | WS_GROUP, 4, 116, 140, 28);
    t.Add("Button", "&Define Custom Colors >>", kColorDefineCustom, kVisible | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 4,
          150, 140, 14);
    t.Add("Button", "OK", IDOK, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 4, 172, 44, 14);
    t.Add("Button", "Cancel", IDCANCEL, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 52, 172, 44, 14);

    t.Add(kPartClass, "", kColorSpectrum, kVisible, 156, 4, 118, 116);
    t.Add(kPartClass, "", kColorLumBar, kVisible, 280, 4, 28, 116);
    t.Add(kPartClass, "", kColorPreview, kVisible, 156, 124, 40, 26);
    t.Add("Static", "Color|S&olid", 0xFFFF, kLabel, 156, 152, 44, 9);
    // Each field: its label right-aligned before it, its up-down inside its right end.
    struct Row {
        const char* label;
        int id;
        short labelX;
        short editX;
        short y;
    } const rows[] = {
        {"Hu&e:", kColorHueEdit, 198, 221, 124},   {"&Sat:", kColorSatEdit, 198, 221, 140},
        {"&Lum:", kColorLumEdit, 198, 221, 156},   {"&Red:", kColorRedEdit, 252, 278, 124},
        {"&Green:", kColorGreenEdit, 252, 278, 140}, {"Bl&ue:", kColorBlueEdit, 252, 278, 156},
    };
    // Label width is editX - labelX - 1, so the Hue label gets 221 - 198 - 1 = 22 units. Each
    // up-down is added right after its edit and covers the edit's last 10 of 30 units.
    for (const Row& row : rows) {
        t.Add("Static", row.label, 0xFFFF, kRightLabel, row.labelX, static_cast<short>(row.y + 2),
              static_cast<short>(row.editX - row.labelX - 1), 9);
        t.Add("Edit", "", static_cast<WORD>(row.id), kEdit, row.editX, row.y, 30, 12);
        t.Add(UPDOWN_CLASS, "", 0xFFFF, kSpin, static_cast<short>(row.editX + 20), row.y, 10, 12);
    }
    t.Add("Button", "&Add to Custom Colors", kColorAddCustom, kVisible | BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 156,
          172, 152, 14);
    return t.Bytes();
}

// The template bytes live in this frame until the modal loop returns.
INT_PTR ColorDialogWindow::Run() {
    corvale::controls::RegisterAllControls();
    RegisterPartClass();
    std::vector<BYTE> bytes = BuildTemplate();
    return corvale::user::DialogBoxFromTemplate(nullptr, bytes.data(), bytes.size(), m_record->hwndOwner,
                                                &PickerDialogProc<ColorDialogWindow>, reinterpret_cast<LPARAM>(this));
}

void ColorDialogWindow::Initialise() {
    // The up-downs follow their edits in the template: each sets its edit's range.
    for (const EditRange& range : kEditRanges) {
        HWND edit = GetDlgItem(m_dialog, range.id);
        HWND spin = GetWindow(edit, GW_HWNDNEXT);
        SendMessageA(spin, UDM_SETRANGE32, 0, range.max);
        // Each field takes at most three characters; values above its range are clamped in
        // EditChanged.
        SendMessageA(edit, EM_LIMITTEXT, 3, 0);
    }
    // 0 skips no field, so all six show the starting colour.
    ShowValues(0);
    // The two flags are tested independently: CC_PREVENTFULLOPEN only disables the button, and
    // CC_FULLOPEN still opens the full part when both are set.
    if (m_record->Flags & CC_PREVENTFULLOPEN)
        EnableWindow(GetDlgItem(m_dialog, kColorDefineCustom), FALSE);
    if (m_record->Flags & CC_FULLOPEN)
        OpenFullPart(false);
    else
        ShowFullPart(false);
}

// Only WM_COMMAND is taken and returns TRUE; every other message returns FALSE for the dialog's
// default handling.
INT_PTR ColorDialogWindow::Handle(UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_COMMAND) {
        Command(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

void ColorDialogWindow::Command(int id, int code) {
    switch (id) {
    case IDOK:
        // The chosen colour reaches rgbResult only here; Cancel leaves it as it was, though
        // colours added to custom cells are already in lpCustColors.
        m_record->rgbResult = m_color;
        EndDialog(m_dialog, IDOK);
        return;
    case IDCANCEL: EndDialog(m_dialog, IDCANCEL); return;
    case kColorDefineCustom:
        if (code == BN_CLICKED)
            OpenFullPart(true);
        return;
    case kColorAddCustom:
        if (code == BN_CLICKED)
            AddCustomColor();
        return;
    default: break;
    }
    // Changes written by ShowValues and by EditChanged's clamping arrive while m_showingValues is
    // set and are dropped, so writing one field does not start another round of updates.
    if ((IsRgbEdit(id) || IsHslEdit(id)) && !m_showingValues) {
        if (code == EN_CHANGE)
            EditChanged(id);
        else if (code == EN_KILLFOCUS)
            ShowValues(0);  // a field left empty or cut short shows its value again
    }
}

// Takes an RGB colour and derives HSL from it, so a grey entered as RGB shows saturation 0 and
// kUndefinedHue.
void ColorDialogWindow::SetColor(COLORREF color, int typedEdit) {
    m_color = color;
    m_hsl = ToHueSatLum(color);
    ShowValues(typedEdit);
    RepaintColorParts();
}

// Takes HSL as given and derives RGB. m_hsl is not recomputed from the result, so the hue typed
// for a grey stays shown.
void ColorDialogWindow::SetHueSatLum(const HueSatLum& hsl, int typedEdit) {
    m_hsl = hsl;
    m_color = FromHueSatLum(hsl);
    ShowValues(typedEdit);
    RepaintColorParts();
}

// Reads the changed field and clamps it in place when over range. It then rebuilds the colour from
// the three fields of that field's family: RGB fields give a new RGB colour, HSL fields new HSL
// values. Typing 300 in Red rewrites the field as 255 and uses red 255, with green and blue read
// from their own fields.
void ColorDialogWindow::EditChanged(int id) {
    BOOL ok = FALSE;
    UINT typed = GetDlgItemInt(m_dialog, id, &ok, FALSE);
    if (!ok)
        return;  // empty while the person types: nothing to follow yet
    int max = MaxOf(id);
    if (static_cast<int>(typed) > max) {
        m_showingValues = true;
        SetDlgItemInt(m_dialog, id, static_cast<UINT>(max), FALSE);
        m_showingValues = false;
    }
    // Each field that cannot be read keeps the value the colour has.
    auto read = [this](int field, int current) {
        BOOL valid = FALSE;
        UINT value = GetDlgItemInt(m_dialog, field, &valid, FALSE);
        return valid ? std::min(static_cast<int>(value), MaxOf(field)) : current;
    };
    if (IsRgbEdit(id)) {
        COLORREF color = RGB(read(kColorRedEdit, GetRValue(m_color)), read(kColorGreenEdit, GetGValue(m_color)),
                             read(kColorBlueEdit, GetBValue(m_color)));
        SetColor(color, id);
    } else {
        HueSatLum hsl{read(kColorHueEdit, m_hsl.hue), read(kColorSatEdit, m_hsl.sat), read(kColorLumEdit, m_hsl.lum)};
        SetHueSatLum(hsl, id);
    }
}

// Writes each field from the current values, skipping typedEdit so that the text being typed stays
// untouched.
void ColorDialogWindow::ShowValues(int typedEdit) {
    const int values[] = {m_hsl.hue,          m_hsl.sat,          m_hsl.lum,
                          GetRValue(m_color), GetGValue(m_color), GetBValue(m_color)};
    m_showingValues = true;
    for (size_t i = 0; i < std::size(kEditRanges); ++i) {
        // The field being typed in keeps its text: only the others follow it.
        if (kEditRanges[i].id == typedEdit)
            continue;
        BOOL ok = FALSE;
        UINT shown = GetDlgItemInt(m_dialog, kEditRanges[i].id, &ok, FALSE);
        // A field already showing the right number is left alone, sparing an EN_CHANGE and a
        // redraw; an empty or unreadable one is always rewritten.
        if (!ok || static_cast<int>(shown) != values[i])
            SetDlgItemInt(m_dialog, kEditRanges[i].id, static_cast<UINT>(values[i]), FALSE);
    }
    m_showingValues = false;
}

void ColorDialogWindow::RepaintColorParts() {
    // A cell stays selected only while it holds the current colour.
    for (int grid : {kColorBasicCells, kColorCustomCells}) {
        int& selection = Selection(grid);
        if (selection >= 0 && CellColor(grid, selection) != m_color) {
            selection = -1;
            Repaint(grid);
        }
    }
    // The spectrum's cross, the bar's shading and arrow, and the preview all depend on the colour,
    // so all three are redrawn.
    Repaint(kColorSpectrum);
    Repaint(kColorLumBar);
    Repaint(kColorPreview);
}

// Shows or hides the defining part and resizes the dialog's width to match; the height and
// position stay.
void ColorDialogWindow::ShowFullPart(bool show) {
    // kSmallWidth in client pixels, the boundary between the two parts.
    RECT small{0, 0, kSmallWidth, 0};
    MapDialogRect(m_dialog, &small);
    for (HWND child = GetWindow(m_dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        POINT topLeft{r.left, r.top};
        ScreenToClient(m_dialog, &topLeft);
        // Children are sorted by their left edge in client coordinates, so only controls starting
        // at or past the boundary belong to the defining part.
        if (topLeft.x >= small.right)
            ShowWindow(child, show ? SW_SHOWNA : SW_HIDE);
    }
    RECT full{0, 0, show ? kFullWidth : kSmallWidth, kHeight};
    MapDialogRect(m_dialog, &full);
    RECT window{};
    RECT client{};
    GetWindowRect(m_dialog, &window);
    GetClientRect(m_dialog, &client);
    // The frame's share of the width: a window 500 pixels wide with a 494-pixel client adds 6
    // pixels to the new client width.
    int frameWidth = (window.right - window.left) - client.right;
    SetWindowPos(m_dialog, nullptr, 0, 0, full.right + frameWidth, window.bottom - window.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ColorDialogWindow::OpenFullPart(bool moveFocus) {
    // Opening is one-way, and m_fullOpen makes repeated calls do nothing.
    if (m_fullOpen)
        return;
    m_fullOpen = true;
    ShowFullPart(true);
    HWND define = GetDlgItem(m_dialog, kColorDefineCustom);
    // The button is disabled next, so while it has the focus the focus moves to the Hue field
    // first; lParam TRUE makes wParam the window to focus.
    if (moveFocus && GetFocus() == define)
        SendMessageA(m_dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(m_dialog, kColorHueEdit)), TRUE);
    EnableWindow(define, FALSE);
}

void ColorDialogWindow::AddCustomColor() {
    // Fills the custom cell at m_customTarget and advances the target, wrapping after the last
    // cell back to cell 0. The filled cell becomes the selection.
    int target = m_customTarget;
    m_custom[static_cast<size_t>(target)] = m_color;
    // The caller's array keeps the custom colours for the next time the dialog opens.
    if (m_record->lpCustColors)
        m_record->lpCustColors[target] = m_color;
    m_customTarget = (target + 1) % kCustomColorCount;
    m_basicSelection = -1;
    m_customSelection = target;
    Repaint(kColorBasicCells);
    Repaint(kColorCustomCells);
}

// Splits the part's client area into a grid kBasicColorColumns wide with CellCount /
// kBasicColorColumns rows, for both grids. Integer division leaves any spare pixels unused at the
// right and bottom. Index kBasicColorColumns + 1 is row 1, column 1.
RECT ColorDialogWindow::CellRect(HWND part, int index) const {
    RECT client{};
    GetClientRect(part, &client);
    int rows = CellCount(GetDlgCtrlID(part)) / kBasicColorColumns;
    int width = client.right / kBasicColorColumns;
    int height = client.bottom / rows;
    int column = index % kBasicColorColumns;
    int row = index / kBasicColorColumns;
    return RECT{column * width, row * height, (column + 1) * width, (row + 1) * height};
}

// Linear search over the cells; a point in the spare strip at the right or bottom returns -1.
int ColorDialogWindow::CellAt(HWND part, POINT p) const {
    int count = CellCount(GetDlgCtrlID(part));
    for (int i = 0; i < count; ++i) {
        RECT r = CellRect(part, i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

// Selecting in one grid clears the other, so at most one cell is selected across both. Choosing a
// custom cell also makes it the one Add to Custom Colors fills next.
void ColorDialogWindow::SelectCell(int grid, int index) {
    int other = grid == kColorBasicCells ? kColorCustomCells : kColorBasicCells;
    Selection(other) = -1;
    Selection(grid) = index;
    if (grid == kColorCustomCells)
        m_customTarget = index;
    Repaint(kColorBasicCells);
    Repaint(kColorCustomCells);
    SetColor(CellColor(grid, index), 0);
}

// Moves the selection one cell, wrapping inside its row or column: Left from column 0 goes to the
// last column of that row, and Down from the last row goes to row 0.
void ColorDialogWindow::MoveInCells(int grid, WPARAM key) {
    if (key != VK_LEFT && key != VK_RIGHT && key != VK_UP && key != VK_DOWN)
        return;
    // With nothing selected the first arrow selects the cell the focus shows: the first.
    if (Selection(grid) < 0) {
        SelectCell(grid, 0);
        return;
    }
    int rows = CellCount(grid) / kBasicColorColumns;
    int current = Selection(grid);
    int column = current % kBasicColorColumns;
    int row = current / kBasicColorColumns;
    switch (key) {
    case VK_LEFT: column = (column + kBasicColorColumns - 1) % kBasicColorColumns; break;
    case VK_RIGHT: column = (column + 1) % kBasicColorColumns; break;
    case VK_UP: row = (row + rows - 1) % rows; break;
    case VK_DOWN: row = (row + 1) % rows; break;
    default: return;
    }
    SelectCell(grid, row * kBasicColorColumns + column);
}

// Each cell draws a sunken box inset by kCellMargin, with its colour two pixels further in. The
// selected cell gets two black frames, one and two pixels inside its edge, and a focus rectangle
// while the part has the focus.
void ColorDialogWindow::PaintCells(HWND part, HDC dc) {
    RECT client{};
    GetClientRect(part, &client);
    corvale::controls::look::FillSysColor(dc, client, COLOR_BTNFACE);
    int grid = GetDlgCtrlID(part);
    int selection = Selection(grid);
    for (int i = 0; i < CellCount(grid); ++i) {
        RECT cell = CellRect(part, i);
        RECT box = Inset(cell, kCellMargin);
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
        Fill(dc, Inset(box, 2), CellColor(grid, i));
        if (i == selection) {
            HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
            RECT frame = Inset(cell, 1);
            FrameRect(dc, &frame, black);
            frame = Inset(cell, 2);
            FrameRect(dc, &frame, black);
            if (GetFocus() == part)
                DrawFocusRect(dc, &cell);
        }
    }
    // With nothing selected, the focus still shows where the arrows start.
    if (selection < 0 && GetFocus() == part) {
        RECT first = CellRect(part, 0);
        DrawFocusRect(dc, &first);
    }
}

// Two pixels are left for the sunken edge that PaintSpectrum draws around the client area.
RECT ColorDialogWindow::SpectrumArea(HWND part) const {
    RECT client{};
    GetClientRect(part, &client);
    return Inset(client, 2);
}

// Leaves room at the right for the arrow and its gap, then two pixels for the bar's sunken frame.
RECT ColorDialogWindow::LumArea(HWND part) const {
    RECT client{};
    GetClientRect(part, &client);
    client.right -= kLumArrowWidth + kLumArrowGap;
    return Inset(client, 2);
}

// Maps a point to hue and saturation, the inverse of PaintSpectrum. x runs over hues 0 to just
// below kHueCount, and y runs from kSatLumMax at the top to 0 on the bottom row. Points outside
// the area are clamped, so a drag past the edge stops at the edge; luminosity is kept.
void ColorDialogWindow::TrackSpectrum(HWND part, POINT p) {
    RECT area = SpectrumArea(part);
    // Minimum sizes keep width and height - 1 from being zero divisors.
    int width = std::max(1, static_cast<int>(area.right - area.left));
    int height = std::max(2, static_cast<int>(area.bottom - area.top));
    int x = std::clamp(static_cast<int>(p.x - area.left), 0, width - 1);
    int y = std::clamp(static_cast<int>(p.y - area.top), 0, height - 1);
    HueSatLum hsl = m_hsl;
    hsl.hue = x * kHueCount / width;
    hsl.sat = kSatLumMax - y * kSatLumMax / (height - 1);
    SetHueSatLum(hsl, 0);
}

// The same mapping as the spectrum's y axis, applied to luminosity: the top row gives kSatLumMax
// and the bottom row 0, with hue and saturation kept.
void ColorDialogWindow::TrackLum(HWND part, POINT p) {
    RECT area = LumArea(part);
    int height = std::max(2, static_cast<int>(area.bottom - area.top));
    int y = std::clamp(static_cast<int>(p.y - area.top), 0, height - 1);
    HueSatLum hsl = m_hsl;
    hsl.lum = kSatLumMax - y * kSatLumMax / (height - 1);
    SetHueSatLum(hsl, 0);
}

// Renders every hue across and every saturation down, at kSpectrumLum, into a 32-bit top-down
// bitmap copied in one call, then draws the cross over it.
void ColorDialogWindow::PaintSpectrum(HWND part, HDC dc) const {
    RECT client{};
    GetClientRect(part, &client);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    RECT area = SpectrumArea(part);
    int width = area.right - area.left;
    int height = area.bottom - area.top;
    if (width <= 0 || height <= 1)
        return;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        int sat = kSatLumMax - y * kSatLumMax / (height - 1);
        for (int x = 0; x < width; ++x) {
            COLORREF c = FromHueSatLum({x * kHueCount / width, sat, kSpectrumLum});
            // A 32-bit BI_RGB pixel read as a DWORD is 0x00RRGGBB, the reverse of COLORREF's byte
            // order, hence the shifts.
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                (static_cast<DWORD>(GetRValue(c)) << 16) | (static_cast<DWORD>(GetGValue(c)) << 8) | GetBValue(c);
        }
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);

    // The cross marks the current hue and saturation, its centre left open.
    int cx = area.left + (m_hsl.hue * width + width / 2) / kHueCount;
    // Together with cx, this inverts TrackSpectrum: the hue is scaled to the width and rounded by
    // half a column, and the saturation is scaled to height - 1 rows down from the top.
    int cy = area.top + (kSatLumMax - m_hsl.sat) * (height - 1) / kSatLumMax;
    // The clip keeps arms near an edge inside the area, and RestoreDC removes it afterwards.
    int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
    RECT arms[] = {
        {cx - kCrossGap - kCrossArm, cy - 1, cx - kCrossGap, cy + 1},
        {cx + kCrossGap, cy - 1, cx + kCrossGap + kCrossArm, cy + 1},
        {cx - 1, cy - kCrossGap - kCrossArm, cx + 1, cy - kCrossGap},
        {cx - 1, cy + kCrossGap, cx + 1, cy + kCrossGap + kCrossArm},
    };
    for (const RECT& arm : arms)
        Fill(dc, arm, RGB(0, 0, 0));
    RestoreDC(dc, saved);
}

// Shades the bar one pixel row at a time at the current hue and saturation, with luminosity
// falling from kSatLumMax at the top to 0 at the bottom.
void ColorDialogWindow::PaintLum(HWND part, HDC dc) const {
    RECT client{};
    GetClientRect(part, &client);
    corvale::controls::look::FillSysColor(dc, client, COLOR_BTNFACE);
    RECT bar = LumArea(part);
    // Insetting by -2 grows the rectangle, so the frame lies just outside the bar.
    RECT frame = Inset(bar, -2);
    DrawEdge(dc, &frame, EDGE_SUNKEN, BF_RECT);
    int height = bar.bottom - bar.top;
    if (height <= 1)
        return;
    for (int y = 0; y < height; ++y) {
        HueSatLum hsl = m_hsl;
        hsl.lum = kSatLumMax - y * kSatLumMax / (height - 1);
        Fill(dc, RECT{bar.left, bar.top + y, bar.right, bar.top + y + 1}, FromHueSatLum(hsl));
    }
    // The arrow beside the bar points at the current luminosity.
    int ay = bar.top + (kSatLumMax - m_hsl.lum) * (height - 1) / kSatLumMax;
    int ax = frame.right + kLumArrowGap;
    // A triangle with its tip at ax, just right of the frame, and its base kLumArrowWidth - 1
    // pixels further right, so it points left at the bar.
    POINT arrow[] = {{ax, ay}, {ax + kLumArrowWidth - 1, ay - kLumArrowWidth / 2},
                     {ax + kLumArrowWidth - 1, ay + kLumArrowWidth / 2}};
    // The stock brush and pen are selected for the fill and put back afterwards.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, arrow, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
}

void ColorDialogWindow::PaintPreview(HWND part, HDC dc) const {
    RECT client{};
    GetClientRect(part, &client);
    DrawEdge(dc, &client, EDGE_SUNKEN, BF_RECT);
    RECT inside = Inset(client, 2);
    // The left half shows the colour as asked, the right half the nearest solid one;
    // on a true-colour display the two are the same.
    int middle = (inside.left + inside.right) / 2;
    Fill(dc, RECT{inside.left, inside.top, middle, inside.bottom}, m_color);
    Fill(dc, RECT{middle, inside.top, inside.right, inside.bottom}, m_color);
}

// Paints and takes input for the four drawn parts, telling them apart by control id. The cell
// grids take the keyboard, and the spectrum and bar take mouse drags.
LRESULT ColorDialogWindow::PartMessage(HWND part, UINT msg, WPARAM wParam, LPARAM lParam) {
    int id = GetDlgCtrlID(part);
    bool cells = id == kColorBasicCells || id == kColorCustomCells;
    switch (msg) {
    // Background erase is skipped because each painter covers its whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(part, &ps);
        if (cells)
            PaintCells(part, dc);
        else if (id == kColorSpectrum)
            PaintSpectrum(part, dc);
        else if (id == kColorLumBar)
            PaintLum(part, dc);
        else if (id == kColorPreview)
            PaintPreview(part, dc);
        EndPaint(part, &ps);
        return 0;
    }
    // Asking for arrows keeps arrow keys from moving the dialog's focus, so they reach WM_KEYDOWN
    // and MoveInCells.
    case WM_GETDLGCODE: return cells ? DLGC_WANTARROWS : 0;
    case WM_SETFOCUS:
    // The whole part is redrawn so that its focus rectangle appears or disappears.
    case WM_KILLFOCUS: InvalidateRect(part, nullptr, FALSE); return 0;
    case WM_KEYDOWN:
        if (cells) {
            MoveInCells(id, wParam);
            return 0;
        }
        break;
    case WM_LBUTTONDOWN: {
        // Coordinates pass through short to keep their sign, as a captured drag outside the part
        // gives negative values.
        POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        if (cells) {
            // Clicking a grid gives it the focus, so the arrows then move from the clicked cell.
            SetFocus(part);
            int index = CellAt(part, p);
            if (index >= 0)
                SelectCell(id, index);
            return 0;
        }
        if (id == kColorSpectrum || id == kColorLumBar) {
            // Capture keeps mouse moves coming while a drag leaves the part, and the tracking
            // methods clamp those points to the edge.
            SetCapture(part);
            if (id == kColorSpectrum)
                TrackSpectrum(part, p);
            else
                TrackLum(part, p);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        // Tracking runs only during a drag begun on this part, with the left button still down.
        if (GetCapture() == part && (wParam & MK_LBUTTON)) {
            POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (id == kColorSpectrum)
                TrackSpectrum(part, p);
            else if (id == kColorLumBar)
                TrackLum(part, p);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == part)
            ReleaseCapture();
        return 0;
    default: break;
    }
    return DefWindowProcA(part, msg, wParam, lParam);
}

// Routes part messages to their dialog's object. Until Attach has recorded the dialog, or when the
// parent is not that object's dialog, a message gets default handling.
LRESULT CALLBACK ColorDialogWindow::PartProc(HWND part, UINT msg, WPARAM wParam, LPARAM lParam) {
    ColorDialogWindow* self = Of(GetParent(part));
    if (!self || self->m_dialog != GetParent(part))
        return DefWindowProcA(part, msg, wParam, lParam);
    return self->PartMessage(part, msg, wParam, lParam);
}

}  // namespace

// Out-of-range indices give CLR_INVALID instead of reading past the table.
COLORREF BasicColor(int index) {
    return index >= 0 && index < kBasicColorCount ? kBasicColors[static_cast<size_t>(index)] : CLR_INVALID;
}

// Integer RGB to HSL, with rounding on each division. Luminosity is the mean of the highest and
// lowest channels scaled to kSatLumMax. A grey such as (128,128,128) has high equal to low and
// gets sat 0 and kUndefinedHue. For pure green (0,255,0), redDelta and blueDelta are one sixth
// each, so hue is kHueCount / 3.
HueSatLum ToHueSatLum(COLORREF color) {
    int r = GetRValue(color);
    int g = GetGValue(color);
    int b = GetBValue(color);
    int high = std::max({r, g, b});
    int low = std::min({r, g, b});
    HueSatLum out;
    out.lum = ((high + low) * kSatLumMax + kRgbMax) / (2 * kRgbMax);
    if (high == low) {
        out.sat = 0;
        out.hue = kUndefinedHue;
        return out;
    }
    // Saturation divides the spread by high + low in the darker half, and by 510 - high - low in
    // the lighter half.
    int spread = high - low;
    if (out.lum <= kSatLumMax / 2)
        out.sat = (spread * kSatLumMax + (high + low) / 2) / (high + low);
    else
        out.sat = (spread * kSatLumMax + (2 * kRgbMax - high - low) / 2) / (2 * kRgbMax - high - low);
    constexpr int sixth = kHueCount / 6;
    int redDelta = ((high - r) * sixth + spread / 2) / spread;
    int greenDelta = ((high - g) * sixth + spread / 2) / spread;
    int blueDelta = ((high - b) * sixth + spread / 2) / spread;
    int hue = 0;
    if (r == high)
        hue = blueDelta - greenDelta;
    else if (g == high)
        hue = kHueCount / 3 + redDelta - blueDelta;
    else
        hue = kHueCount * 2 / 3 + greenDelta - redDelta;
    // The red sector can give a negative hue, which is wrapped here into 0 to kHueCount - 1.
    if (hue < 0)
        hue += kHueCount;
    if (hue >= kHueCount)
        hue -= kHueCount;
    out.hue = hue;
    return out;
}

// HSL back to RGB, clamping each input first. The top channel is lum·(1 + sat) in the darker half
// and lum + sat - lum·sat in the lighter, on the kSatLumMax scale; low mirrors it around lum. Red,
// green and blue sample HueToChannel at hue plus a third, hue, and hue minus a third. For hue
// kHueCount / 3, green gets high and red and blue get low, giving back pure green.
COLORREF FromHueSatLum(const HueSatLum& hsl) {
    int hue = std::clamp(hsl.hue, 0, kHueCount - 1);
    int sat = std::clamp(hsl.sat, 0, kSatLumMax);
    int lum = std::clamp(hsl.lum, 0, kSatLumMax);
    if (sat == 0) {
        // Grey maps lum 0 to 0 and kSatLumMax to 255, rounded to nearest.
        int grey = (lum * kRgbMax + kSatLumMax / 2) / kSatLumMax;
        return RGB(grey, grey, grey);
    }
    int high = lum <= kSatLumMax / 2 ? (lum * (kSatLumMax + sat) + kSatLumMax / 2) / kSatLumMax
                                     : lum + sat - (lum * sat + kSatLumMax / 2) / kSatLumMax;
    int low = 2 * lum - high;
    auto channel = [&](int h) {
        // Each channel is rescaled from kSatLumMax to 255 with rounding, then clamped.
        return std::clamp((HueToChannel(low, high, h) * kRgbMax + kSatLumMax / 2) / kSatLumMax, 0, kRgbMax);
    };
    return RGB(channel(hue + kHueCount / 3), channel(hue), channel(hue - kHueCount / 3));
}

// The window object lives on this stack frame for the whole modal run.
INT_PTR RunColorDialog(LPCHOOSECOLOR record) {
    ColorDialogWindow window(record);
    return window.Run();
}

}  // namespace corvale::mfc
