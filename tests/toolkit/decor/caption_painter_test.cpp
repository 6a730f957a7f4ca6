/*
 * Tests COXCaptionPainter on windows of a plain class registered by the fixture, placed at a fixed
 * screen origin so caption pixels can be read from the composed screen. The cases cover which
 * styles and theme setups the painter accepts, how gradient columns are shaded on a narrow
 * caption, the margins that icons and buttons leave for the text, and how both caption infos are
 * stored as binary registry values, including input that can't be read. They also cover redrawing
 * text that changed behind the painter, hiding a maximized MDI child's frame while its text
 * changes, and turning off the minimize animation around the default handling. CRecordingPainter
 * records what the text step receives, and CAnimationProbe is hooked behind the painter to observe
 * and fail the minimize.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "afxext.h"
#include "platform/core/clock.h"
#include "platform/core/module_api.h"
#include "platform/core/process_api.h"
#include "platform/gdi/surface.h"
#include "platform/user/compositor.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "toolkit/decor/caption_painter.h"

namespace {

using Bytes = std::vector<BYTE>;

// The helpers append a subkey to this path; it matches where MFC puts profile data for the
// registry key and application name that CaptionStateTest sets, so they read what SaveState
// writes.
constexpr const char* kAppKey = "Software\\Corvale Tests\\CaptionTest";
// Every window is created at this screen origin, so a caption-relative point plus it gives a
// screen point.
constexpr int kLeft = 100, kTop = 80;

// Records what the text step was given and the text it drew.
class CRecordingPainter : public COXCaptionPainter {
public:
    // -1 marks that the text step has not run; cx ends up as the left margin and cy as the right
    // margin.
    SIZE m_margins{-1, -1};
    CString m_sDrawnText;

protected:
    // Records the margins and the hooked window's current text, then calls the base so the caption
    // is still drawn.
    void DrawCaptionText(CDC* pDC, COXCaptionInfo* pInfo, const SIZE* pSize, const SIZE* pMargins) override {
        m_margins = *pMargins;
        CWnd::FromHandle(GetHookedWnd())->GetWindowText(m_sDrawnText);
        COXCaptionPainter::DrawCaptionText(pDC, pInfo, pSize, pMargins);
    }
};

// The active settings of the golden value (set in place: a copy would make the system
// fonts explicit), and its bytes.
void SetGoldenActive(COXCaptionInfo& info) {
    // Reset comes first so fields not set here keep their defaults; the small caption font is
    // never set, so it is not stored.
    info.Reset();
    info.SetBackgroundColor(RGB(1, 2, 3));
    info.SetGradient(FALSE);
    info.SetGradientAlignment(2);
    info.SetGradientAlgorithm(0);
    info.SetTextFormat(0x25);
    info.SetTextColor(RGB(4, 5, 6));
    info.SetNumberShade(10);
    LOGFONT lf{};
    lf.lfHeight = -13;
    lf.lfWeight = 700;
    lf.lfItalic = 1;
    std::strcpy(lf.lfFaceName, "Arial");
    info.SetCaptionFont(&lf);
}

// The expected stored bytes for SetGoldenActive's settings: a fixed block, then one length byte,
// the face's characters without a terminator, and four trailing zero bytes. The face parameter
// lets cases vary the length, e.g. "Arial" adds 5 after the length byte.
Bytes GoldenActiveBytes(const std::string& face = "Arial") {
    Bytes bytes = {1, 2, 3, 0,  0, 0, 0, 0,  2, 0, 0, 0,  0, 0, 0, 0,  0x25, 0, 0, 0,  4, 5, 6, 0,  10, 0, 0, 0,
                   1, 0, 0, 0,  0xF3, 0xFF, 0xFF, 0xFF,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0xBC, 0x02, 0, 0,
                   1, 0, 0, 0, 0, 0, 0, 0};
    // The length fits in one byte, so a 32-character face writes 32 here.
    bytes.push_back(static_cast<BYTE>(face.size()));
    bytes.insert(bytes.end(), face.begin(), face.end());
    bytes.insert(bytes.end(), {0, 0, 0, 0});
    return bytes;
}

// The expected bytes for an inactive info left at its defaults, with no stored font; also stored
// as a valid Inactive value in the failure cases.
const Bytes kDefaultBytes = {0xFF, 0xFF, 0xFF, 0xFF,  1, 0, 0, 0,  0, 0, 0, 0,  1, 0, 0, 0,  0x24, 0x80, 0, 0,
                             0xFF, 0xFF, 0xFF, 0xFF,  64, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0};

// Queries twice: first with no buffer to learn the type and size, then into a buffer resized to
// that size. It is false when the subkey or value is missing or the value isn't REG_BINARY, and
// since it only opens the key, it never creates anything.
bool ReadValue(const char* subKey, const char* value, Bytes* bytes) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\" + subKey).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return false;
    DWORD type = 0, size = 0;
    bool found = RegQueryValueExA(key, value, nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY;
    if (found) {
        bytes->resize(size);
        RegQueryValueExA(key, value, nullptr, &type, bytes->data(), &size);
    }
    RegCloseKey(key);
    return found;
}

// RegCreateKeyA creates the subkey if it is missing; when it fails, ASSERT_EQ fails the test and
// returns from this helper.
void StoreValue(const char* subKey, const char* value, const Bytes& bytes) {
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\" + subKey).c_str(), &key));
    RegSetValueExA(key, value, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

void DeleteSubKey(const char* subKey) {
    // The result is ignored, so deleting a subkey that doesn't exist is harmless.
    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kAppKey) + "\\" + subKey).c_str());
}

class CaptionPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        // RegisterClassA fails for a name already registered, so the static flag registers the
        // class once per process; DefWindowProc leaves the painter as the only non-default
        // handling.
        static bool registered = false;
        if (!registered) {
            registered = true;
            WNDCLASSA plain{};
            plain.lpfnWndProc = &::DefWindowProc;
            plain.lpszClassName = "CaptionPlain";
            RegisterClassA(&plain);
        }
    }
    void TearDown() override {
        // Unhooks before destroying so the painter lets go of the window first and the next test
        // starts unhooked.
        if (m_painter.IsHooked())
            m_painter.UnhookWindow();
        if (m_wnd.GetSafeHwnd() != nullptr)
            m_wnd.DestroyWindow();
        corvale::user::PumpPending();
    }
    // Each window is 120 high at the fixed origin and always visible; width and text vary per
    // test.
    void Make(DWORD style, DWORD exStyle = 0, int width = 300, const char* text = "Caption") {
        ASSERT_TRUE(m_wnd.CreateEx(exStyle, "CaptionPlain", text, style | WS_VISIBLE, kLeft, kTop, width, 120, nullptr,
                                   nullptr));
    }
    void Paint() {
        // wParam 1 asks for the whole frame; the send paints at once and the pump handles anything
        // it queued.
        m_wnd.SendMessage(WM_NCPAINT, 1);
        corvale::user::PumpPending();
    }
    // A pixel at (x, y) of the caption.
    COLORREF CaptionPixel(int x, int y) {
        // GetCaptionRect is relative to the window, so adding the origin gives the screen
        // position.
        const CRect caption = m_painter.GetCaptionRect();
        return corvale::user::ScreenPixel(kLeft + caption.left + x, kTop + caption.top + y);
    }
    void SetBoth(const COXCaptionInfo& info) {
        m_painter.SetCaptionInfo(&info, TRUE);
        m_painter.SetCaptionInfo(&info, FALSE);
        // Dropping the cache makes the next paint use the new infos rather than what was drawn
        // before.
        m_painter.ResetCache();
    }

    CWnd m_wnd;
    CRecordingPainter m_painter;
};

// Exported as IsAppThemed by the emulated theme module in the theme cases.
int FakeThemed() { return TRUE; }
int FakeNotThemed() { return FALSE; }

TEST_F(CaptionPainterTest, OnlyAFullCaptionWithoutThemesIsPainted) {
    struct Case {
        DWORD style;
        BOOL attached;
        const char* name;
    };
    // Only the full caption style is accepted: a dialog frame or a border alone is refused, and
    // the hooked state must agree with Attach's result.
    const Case cases[] = {
        {WS_POPUP | WS_DLGFRAME, FALSE, "dialog frame only"},
        {WS_POPUP | WS_BORDER, FALSE, "border only"},
        {WS_POPUP | WS_CAPTION, TRUE, "caption"},
        {WS_OVERLAPPEDWINDOW, TRUE, "overlapped"},
    };
    for (const Case& c : cases) {
        Make(c.style);
        EXPECT_EQ(c.attached, m_painter.Attach(&m_wnd)) << c.name;
        EXPECT_EQ(c.attached, m_painter.IsHooked()) << c.name;
        // Unhooked before the destroy so the next case starts with a free painter.
        if (m_painter.IsHooked())
            m_painter.UnhookWindow();
        m_wnd.DestroyWindow();
    }

    // Themes: an application theme on a system of 5.1 or later with common controls 6.
    struct Theme {
        DWORD minor;
        int (*isAppThemed)();
        DWORD controlsMajor;
        BOOL themed;
        const char* name;
    };
    // Each case after the first breaks exactly one condition: the system version, the application
    // theme or the common controls version. Only the first meets all three, and then the painter
    // refuses to attach.
    const Theme themes[] = {
        {1, &FakeThemed, 6, TRUE, "themed"},
        {0, &FakeThemed, 6, FALSE, "system 5.0"},
        {1, &FakeNotThemed, 6, FALSE, "application not themed"},
        {1, &FakeThemed, 5, FALSE, "common controls 5"},
    };
    // Before the module is registered there is no theme to find.
    EXPECT_FALSE(COXCaptionPainter::IsThemed()) << "no theme module here";
    for (const Theme& t : themes) {
        corvale::EmulatedModule module;
        module.exports["IsAppThemed"] = reinterpret_cast<FARPROC>(t.isAppThemed);
        corvale::RegisterEmulatedModule("UxTheme.dll", std::move(module));
        // The module is made present for these cases and made absent again afterwards, together
        // with the reported version and the common controls version.
        corvale::SetModuleAbsent("UxTheme.dll", false);
        corvale::ReportedWindowsVersion version;
        version.minor = t.minor;
        corvale::SetReportedWindowsVersion(version);
        corvale::SetCommonControlsVersion(t.controlsMajor, 0);
        EXPECT_EQ(t.themed, COXCaptionPainter::IsThemed()) << t.name;
        Make(WS_OVERLAPPEDWINDOW);
        EXPECT_EQ(!t.themed, m_painter.Attach(&m_wnd)) << t.name;
        if (m_painter.IsHooked())
            m_painter.UnhookWindow();
        m_wnd.DestroyWindow();
    }
    corvale::SetModuleAbsent("UxTheme.dll", true);
    corvale::SetReportedWindowsVersion(corvale::ReportedWindowsVersion());
    corvale::SetCommonControlsVersion(6, 0);
    // The major version sits in the high word: 6.0 gives 6 << 16 = 0x60000, and the absent module
    // gives 0.
    EXPECT_EQ(0x60000u, COXCaptionPainter::GetDllVersion("comctl32.dll"));
    EXPECT_EQ(0u, COXCaptionPainter::GetDllVersion("UxTheme.dll"));
}

TEST_F(CaptionPainterTest, AGradientNarrowerThanItsStepsDrawsOnePixelStripes) {
    // A width of 50 with no text keeps the caption narrow and leaves the sampled row free of
    // glyphs.
    Make(WS_POPUP | WS_CAPTION, 0, 50, "");
    ASSERT_TRUE(m_painter.Attach(&m_wnd));
    const int W = m_painter.GetCaptionRect().Width();
    // Narrower than the 64 shades of a default info, so each column is drawn as its own one-pixel
    // stripe.
    ASSERT_LT(W, 64);
    const COLORREF colour = RGB(200, 120, 240);
    struct Case {
        int alignment, algorithm;
        const char* name;
    };
    for (const Case& c : {Case{0, 1, "colour at the right, square"}, Case{2, 0, "colour at the left, linear"}}) {
        COXCaptionInfo info;
        info.SetBackgroundColor(colour);
        info.SetGradientAlignment(c.alignment);
        info.SetGradientAlgorithm(c.algorithm);
        SetBoth(info);
        Paint();
        // The first and last columns are left out of the comparison.
        for (int x = 1; x < W - 1; ++x) {
            // Alignment 0 is full colour at the right and fades by the square of the distance;
            // alignment 2 is full at the left and fades linearly. With W = 40 and channel 200:
            // linear at x = 10 gives 200 - 2000/40 = 150, and square at x = 30 gives 200 -
            // 100*200/1600 = 200 - 12 = 188, using integer division.
            auto shade = [&](int channel) {
                if (c.alignment == 0)
                    return channel - ((W - x) * (W - x) * channel) / (W * W);
                return channel - (x * channel) / W;
            };
            const COLORREF expected = RGB(shade(200), shade(120), shade(240));
            EXPECT_EQ(expected, CaptionPixel(x, 5)) << c.name << ", column " << x;
        }
        if (c.alignment == 0) {
            EXPECT_EQ(RGB(0, 0, 0), CaptionPixel(0, 5)) << "the strip left of the last stripe is black";
        }
    }
}

TEST_F(CaptionPainterTest, IconButtonsAndTextFollowTheWindowStyle) {
    // Each caption button is SM_CXSIZE wide, so the expected right margin is one such width per
    // button.
    const int cx = ::GetSystemMetrics(SM_CXSIZE);
    struct Case {
        DWORD style, exStyle;
        bool icon;
        int left, right;
        const char* name;
    };
    // Without an icon the left margin is 2, and with one it is cx + 2. The right margin counts
    // close, help and, in the last case, three widths where a minimize box means help is not
    // shown.
    const Case cases[] = {
        {WS_POPUP | WS_CAPTION, 0, true, 2, 0, "no system menu: no icon, no buttons"},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, false, 2, cx, "close only, no icon"},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, true, cx + 2, cx, "an icon"},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, false, 2, 2 * cx, "close and help"},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, WS_EX_CONTEXTHELP, false, 2, 3 * cx,
         "a box hides the help button"},
    };
    COXCaptionInfo info;
    info.SetGradient(FALSE);
    info.SetBackgroundColor(RGB(0, 0, 128));
    info.SetTextColor(RGB(255, 255, 0));
    for (const Case& c : cases) {
        // "MMMM" has wide glyphs, so text pixels are sure to fall in the columns scanned below.
        Make(c.style, c.exStyle, 300, "MMMM");
        if (c.icon)
            m_wnd.SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(::LoadIcon(nullptr, IDI_APPLICATION)));
        ASSERT_TRUE(m_painter.Attach(&m_wnd)) << c.name;
        SetBoth(info);
        Paint();
        EXPECT_EQ(c.left, m_painter.m_margins.cx) << c.name;
        EXPECT_EQ(c.right, m_painter.m_margins.cy) << c.name;
        const int W = m_painter.GetCaptionRect().Width();
        // Six pixels in from the right end, the background shows only when no button is there.
        EXPECT_EQ(c.right == 0, CaptionPixel(W - 6, 8) == RGB(0, 0, 128)) << c.name << ": a button at the right end";
        // The text position is checked only when no icon takes the left end.
        if (c.left == 2) {
            bool text = false;
            const CRect caption = m_painter.GetCaptionRect();
            const corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
            // Scans the first 12 columns of the caption for the text colour; any hit must be at or
            // after the 2-pixel margin, and at least one hit must exist.
            for (int x = 0; x < 12; ++x)
                for (int y = 0; y < caption.Height(); ++y)
                    if (corvale::gdi::ColorFromPixel(screen->Pixel(kLeft + caption.left + x, kTop + caption.top + y)) ==
                        RGB(255, 255, 0)) {
                        EXPECT_GE(x, 2) << c.name << ": text left of its margin";
                        text = true;
                    }
            EXPECT_TRUE(text) << c.name << ": the text starts near the left end";
        }
        // Unhooked and destroyed at the end of every iteration so Attach starts fresh.
        m_painter.UnhookWindow();
        m_wnd.DestroyWindow();
    }
}

class CaptionStateTest : public CaptionPainterTest {
protected:
    void SetUp() override {
        CaptionPainterTest::SetUp();
        // With a registry key set, profile calls go to the current user's registry; the three
        // subkeys are deleted so each test starts with nothing stored.
        m_app.SetRegistryKey("Corvale Tests");
        for (const char* key : {"Captions", "Bad", "Empty"})
            DeleteSubKey(key);
    }
    CWinApp m_app{"CaptionTest"};
};

TEST_F(CaptionStateTest, SettingsGoToTheRegistryByteForByteAndBack) {
    // Set in place on the painter's own active info, so the system fonts stay unset.
    SetGoldenActive(m_painter.GetCaptionInfo(TRUE));
    ASSERT_TRUE(m_painter.SaveState("Captions"));
    Bytes bytes;
    ASSERT_TRUE(ReadValue("Captions", "Active", &bytes));
    EXPECT_EQ(GoldenActiveBytes(), bytes) << "a stored font";
    ASSERT_TRUE(ReadValue("Captions", "Inactive", &bytes));
    // The untouched inactive info gives the default bytes.
    EXPECT_EQ(kDefaultBytes, bytes) << "no stored font";

    COXCaptionPainter loaded;
    ASSERT_TRUE(loaded.LoadState("Captions", FALSE));
    const COXCaptionInfo& a = loaded.GetCaptionInfo(TRUE);
    EXPECT_EQ(RGB(1, 2, 3), a.GetBackgroundColor(TRUE));
    EXPECT_FALSE(a.GetGradient());
    EXPECT_EQ(2, a.GetGradientAlignment());
    EXPECT_EQ(0, a.GetGradientAlgorithm());
    EXPECT_EQ(0x25u, a.GetTextFormat());
    EXPECT_EQ(RGB(4, 5, 6), a.GetTextColor(TRUE));
    EXPECT_EQ(10, a.GetNumberShade());
    LOGFONT lf{};
    ASSERT_TRUE(a.HasCaptionFont());
    a.GetCaptionFont(&lf);
    EXPECT_STREQ("Arial", lf.lfFaceName);
    EXPECT_EQ(-13, lf.lfHeight);
    EXPECT_EQ(700, lf.lfWeight);
    EXPECT_FALSE(a.HasSmallCaptionFont());
    // Loading bytes without a font block leaves no font, and the shade comes back as the default
    // 64.
    EXPECT_FALSE(loaded.GetCaptionInfo(FALSE).HasCaptionFont()) << "no font stored, none made";
    EXPECT_EQ(64, loaded.GetCaptionInfo(FALSE).GetNumberShade());
}

TEST_F(CaptionStateTest, EmptyOrMissingValuesLeaveTheSettings) {
    SetGoldenActive(m_painter.GetCaptionInfo(TRUE));
    ASSERT_TRUE(m_painter.LoadState("Empty", FALSE)) << "nothing stored";
    // An empty binary value is loaded without error and changes nothing.
    StoreValue("Empty", "Active", {});
    ASSERT_TRUE(m_painter.LoadState("Empty", FALSE)) << "an empty value";
    EXPECT_EQ(RGB(1, 2, 3), m_painter.GetCaptionInfo(TRUE).GetBackgroundColor(TRUE));
    EXPECT_EQ(10, m_painter.GetCaptionInfo(TRUE).GetNumberShade());
    Bytes bytes;
    // Loading opened existing values only and created no Inactive value.
    EXPECT_FALSE(ReadValue("Empty", "Inactive", &bytes)) << "reading created nothing";

    CWinApp* pApp = AfxGetApp();
    const LPCTSTR key = pApp->m_pszRegistryKey;
    // Without a registry key both saving and loading fail; the key is put back for the tests that
    // follow.
    pApp->m_pszRegistryKey = nullptr;
    EXPECT_FALSE(m_painter.SaveState("Captions")) << "no registry key";
    EXPECT_FALSE(m_painter.LoadState("Captions"));
    pApp->m_pszRegistryKey = key;
}

TEST_F(CaptionStateTest, AValueThatCannotBeReadLeavesItsStateAndFails) {
    struct Case {
        Bytes active;
        BOOL result;
        const char* name;
    };
    const Bytes full = GoldenActiveBytes();
    // LOGFONT faces hold 32 characters including the terminator, so 32 characters are rejected and
    // 31 are read. A value cut short anywhere fails as well.
    const Case cases[] = {
        {GoldenActiveBytes(std::string(32, 'F')), FALSE, "a face name of 32 characters"},
        {Bytes(full.begin(), full.begin() + 10), FALSE, "shorter than its fields"},
        {Bytes(full.begin(), full.end() - 6), FALSE, "a font block cut short"},
        {GoldenActiveBytes(std::string(31, 'F')), TRUE, "a face name of 31 characters"},
    };
    for (const Case& c : cases) {
        // Before each load the two infos get distinct markers, so a failure shows which ones were
        // left as they were.
        COXCaptionInfo before;
        before.SetBackgroundColor(RGB(9, 9, 9));
        before.SetNumberShade(3);
        m_painter.SetCaptionInfo(&before, TRUE);
        COXCaptionInfo inactive;
        inactive.SetNumberShade(5);
        m_painter.SetCaptionInfo(&inactive, FALSE);
        StoreValue("Bad", "Active", c.active);
        StoreValue("Bad", "Inactive", kDefaultBytes);
        EXPECT_EQ(c.result, m_painter.LoadState("Bad", FALSE)) << c.name;
        const COXCaptionInfo& after = m_painter.GetCaptionInfo(TRUE);
        if (c.result) {
            EXPECT_EQ(RGB(1, 2, 3), after.GetBackgroundColor(TRUE)) << c.name;
            EXPECT_EQ(64, m_painter.GetCaptionInfo(FALSE).GetNumberShade()) << c.name;
        } else {
            EXPECT_EQ(RGB(9, 9, 9), after.GetBackgroundColor(TRUE)) << c.name;
            EXPECT_EQ(3, after.GetNumberShade()) << c.name;
            // When Active can't be read, Inactive is not read either, so its shade stays 5.
            EXPECT_EQ(5, m_painter.GetCaptionInfo(FALSE).GetNumberShade()) << c.name << ": reading stopped there";
        }
    }
    // A good first value stays read when the second one is bad.
    StoreValue("Bad", "Active", full);
    // The inactive value is cut to 6 bytes; the inactive shade checked afterwards is the 64 that
    // the last case above already loaded.
    StoreValue("Bad", "Inactive", Bytes(kDefaultBytes.begin(), kDefaultBytes.begin() + 6));
    EXPECT_FALSE(m_painter.LoadState("Bad", FALSE));
    EXPECT_EQ(RGB(1, 2, 3), m_painter.GetCaptionInfo(TRUE).GetBackgroundColor(TRUE));
    EXPECT_EQ(64, m_painter.GetCaptionInfo(FALSE).GetNumberShade());
}

TEST_F(CaptionPainterTest, TextSetAnyWayShowsWithinOneTickAlsoAfterAnotherTimer) {
    Make(WS_OVERLAPPEDWINDOW, 0, 300, "First");
    ASSERT_TRUE(m_painter.Attach(&m_wnd));
    Paint();
    EXPECT_EQ(CString("First"), m_painter.m_sDrawnText);

    m_wnd.SetWindowText("Second");
    // Text set through the hooked window is redrawn without waiting for a timer.
    EXPECT_EQ(CString("Second"), m_painter.m_sDrawnText) << "drawn at once";

    // Another timer of the window ticks: the text polling goes on.
    ::SetTimer(m_wnd.GetSafeHwnd(), 7, 100, nullptr);
    corvale::clock::Advance(100);
    corvale::user::PumpPending();
    ::KillTimer(m_wnd.GetSafeHwnd(), 7);
    // The text changes behind the painter's back (the window's own handling).
    ::DefWindowProc(m_wnd.GetSafeHwnd(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Third"));
    corvale::user::PumpPending();
    EXPECT_EQ(CString("Second"), m_painter.m_sDrawnText) << "the cached caption was only copied";
    // 300 ms of virtual time is enough for the painter's poll to see the new text and redraw.
    corvale::clock::Advance(300);
    corvale::user::PumpPending();
    EXPECT_EQ(CString("Third"), m_painter.m_sDrawnText);
}

// Notes whether its MDI frame was visible while its text was being set.
class CTextChild : public CMDIChildWnd {
public:
    // Starts TRUE, so a FALSE result proves the frame was hidden during WM_SETTEXT.
    BOOL m_bFrameVisibleDuringSetText = TRUE;

protected:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_SETTEXT)
            m_bFrameVisibleDuringSetText = (GetMDIFrame()->GetStyle() & WS_VISIBLE) != 0;
        return CMDIChildWnd::WindowProc(msg, wParam, lParam);
    }
};

TEST_F(CaptionPainterTest, AMaximizedChildsFrameDrawsNothingWhileTheChildsTextChanges) {
    auto* pFrame = new CMDIFrameWnd;
    ASSERT_TRUE(pFrame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 500, 400)));
    auto* pChild = new CTextChild;
    ASSERT_TRUE(pChild->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150),
                               pFrame));
    // The child is maximized before the painter attaches; the checks below need it to be the
    // frame's active, maximized child.
    pChild->MDIMaximize();
    BOOL bMaximized = FALSE;
    ASSERT_EQ(pChild, pFrame->MDIGetActive(&bMaximized));
    ASSERT_TRUE(bMaximized);
    ASSERT_TRUE(m_painter.Attach(pChild));
    // The painter hides the frame only while the text is set, then shows it again and redraws from
    // its cached caption.
    pChild->SetWindowText("Renamed");
    EXPECT_FALSE(pChild->m_bFrameVisibleDuringSetText);
    EXPECT_TRUE(pFrame->GetStyle() & WS_VISIBLE) << "visible again afterwards";
    EXPECT_EQ(CString("Renamed"), m_painter.m_sDrawnText) << "the cached caption was drawn again";
    m_painter.UnhookWindow();
    pFrame->DestroyWindow();
}

// Sits behind the painter in the window's chain: notes the minimize animation while
// the minimize command is handled, and may fail that handling.
class CAnimationProbe : public COXHookWnd {
public:
    // -1 until a minimize command reaches the probe.
    int m_nSeen = -1;
    bool m_bThrow = false;

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Messages other than the minimize command go on down the chain unchanged.
        if (msg != WM_SYSCOMMAND || wParam != SC_MINIMIZE)
            return COXHookWnd::WindowProc(msg, wParam, lParam);
        ANIMATIONINFO info{};
        info.cbSize = sizeof(info);
        ::SystemParametersInfo(SPI_GETANIMATION, sizeof(info), &info, 0);
        // The animation setting the probe sees is the one in force while the default handling
        // runs.
        m_nSeen = info.iMinAnimate;
        if (m_bThrow)
            throw std::runtime_error("the minimize failed");
        // Returns without passing the command on, so the window is never actually minimized.
        return 0;
    }
};

int MinimizeAnimation() {
    ANIMATIONINFO info{};
    info.cbSize = sizeof(info);
    ::SystemParametersInfo(SPI_GETANIMATION, sizeof(info), &info, 0);
    return info.iMinAnimate;
}

TEST_F(CaptionPainterTest, TheMinimizeAnimationIsOffDuringTheDefaultAndOnAgainAfterwards) {
    struct Case {
        BOOL keep;
        bool fails;
        int seen;
        const char* name;
    };
    // With keep FALSE the animation is off while the probe runs, even when the probe throws; with
    // keep TRUE it stays on. In every case it is on again afterwards.
    const Case cases[] = {
        {FALSE, false, 0, "suspended"},
        {FALSE, true, 0, "suspended, the handling throws"},
        {TRUE, false, 1, "kept"},
    };
    Make(WS_OVERLAPPEDWINDOW);
    CAnimationProbe probe;
    // The probe is hooked first and the painter second, so the painter gets the message first and
    // the probe sits behind it.
    ASSERT_TRUE(probe.HookWindow(&m_wnd));
    ASSERT_TRUE(m_painter.Attach(&m_wnd));
    for (const Case& c : cases) {
        ANIMATIONINFO on{};
        on.cbSize = sizeof(on);
        on.iMinAnimate = 1;
        ::SystemParametersInfo(SPI_SETANIMATION, sizeof(on), &on, 0);
        m_painter.SetKeepAnimation(c.keep);
        probe.m_bThrow = c.fails;
        bool thrown = false;
        try {
            // Calling the painter's WindowProc directly lets the probe's exception reach the test
            // through the painter.
            m_painter.WindowProc(WM_SYSCOMMAND, SC_MINIMIZE, 0);
        } catch (const std::runtime_error&) {
            thrown = true;
        }
        EXPECT_EQ(c.fails, thrown) << c.name;
        EXPECT_EQ(c.seen, probe.m_nSeen) << c.name;
        EXPECT_EQ(1, MinimizeAnimation()) << c.name << ": on again";
    }
    // Unhooked in the reverse order of hooking.
    m_painter.UnhookWindow();
    probe.UnhookWindow();
}

}  // namespace
