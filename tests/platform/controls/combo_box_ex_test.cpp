/*
 * Tests the extended combo box control: the owner-drawn inner combo it builds, item storage and
 * read-back through the CBEM item messages, plain CB messages reaching the items, the
 * notifications the parent gets (insert, delete, display info, end of edit, drag), and the
 * drawing, which is checked by reading pixels. SetUp gives each test a fresh three-colour image
 * list, and TearDown frees it. Filled builds a three-item control on that list and clears the
 * recorded notices. RecordNotifications installs a parent handler that copies insert, delete and
 * end-of-edit notifications into m_items and m_endEdits while they are being sent, so tests
 * inspect them afterwards. Keys and clicks go through the user helpers, followed by Pump.
 */
#include "platform/controls/combo_box_ex.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/dib.h"
#include "platform/gdi/surface.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

constexpr int kId = 1040;
// The width and height of each image. The drawing tests use it to find where the text starts after
// an image.
constexpr int kImageSize = 16;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

// Three solid images: red (0), blue (1), green (2).
HIMAGELIST SolidImages() {
    const COLORREF colors[] = {kRed, kBlue, kGreen};
    constexpr int count = 3;
    // 16 × 3 × 16 = 768 pixels, stored row by row in rows 48 pixels wide.
    std::vector<std::uint32_t> pixels(static_cast<size_t>(kImageSize * count * kImageSize));
    for (int y = 0; y < kImageSize; ++y)
        for (int x = 0; x < kImageSize * count; ++x)
            pixels[static_cast<size_t>(y * kImageSize * count + x)] = gdi::PixelFromColor(colors[x / kImageSize]);
    HBITMAP strip = gdi::CreateBitmapFromPixels(kImageSize * count, kImageSize, pixels.data());
    HIMAGELIST list = ImageList_Create(kImageSize, kImageSize, ILC_COLOR24, count, 1);
    // ILC_COLOR24 has no mask, so no mask bitmap is passed.
    ImageList_Add(list, strip, nullptr);
    DeleteObject(strip);
    return list;
}

// What a notification carried, copied while it was being sent.
struct ItemNotice {
    UINT code;
    INT_PTR item;
    std::string text;
    LPARAM param;
};

// The text is copied from the notification's szText for the same reason.
struct EndEditNotice {
    BOOL changed;
    int newSelection;
    std::string text;
    int why;
};

class ComboBoxExTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The base SetUp runs first; the image list is then built for the test's use.
        m_images = SolidImages();
    }
    void TearDown() override {
        ControlTest::TearDown();
        ImageList_Destroy(m_images);
    }

    // WS_VSCROLL is added to every style. The default rectangle is 200 by 190 pixels.
    HWND ComboEx(DWORD style, RECT r = RECT{10, 10, 210, 200}) {
        return Create(WC_COMBOBOXEX, "", style | WS_VSCROLL, r, kId);
    }
    // Every field bit is in the mask, so the defaults (no image, no indent, lParam 0) are actually
    // stored on the item.
    static LRESULT Insert(HWND ex, INT_PTR at, const char* text, int image = I_IMAGENONE, int selectedImage = I_IMAGENONE,
                          int indent = 0, LPARAM param = 0) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_INDENT | CBEIF_LPARAM;
        item.iItem = at;
        item.pszText = const_cast<LPSTR>(text);
        item.iImage = image;
        item.iSelectedImage = selectedImage;
        item.iIndent = indent;
        item.lParam = param;
        return SendMessageA(ex, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Three items: "alpha" (red, indent 0), "beta" (red, indent 1), "gamma" (green, indent 2);
    // each shows blue when selected.
    HWND Filled(DWORD style) {
        HWND ex = ComboEx(style);
        SendMessageA(ex, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
        Insert(ex, -1, "alpha", 0, 1, 0, 100);
        Insert(ex, -1, "beta", 0, 1, 1, 101);
        Insert(ex, -1, "gamma", 2, 1, 2, 102);
        // Clears the notices raised while filling, so a test sees only what follows.
        s_notices.clear();
        return ex;
    }
    static HWND Inner(HWND ex) { return reinterpret_cast<HWND>(SendMessageA(ex, CBEM_GETCOMBOCONTROL, 0, 0)); }
    static HWND EditOf(HWND ex) { return reinterpret_cast<HWND>(SendMessageA(ex, CBEM_GETEDITCONTROL, 0, 0)); }
    // The list on show while the combo is dropped.
    static HWND DroppedList(HWND ex) {
        for (HWND h = FindWindowExA(nullptr, nullptr, "ComboLBox", nullptr); h;
             h = FindWindowExA(nullptr, h, "ComboLBox", nullptr))
            if (IsWindowVisible(h) && SendMessageA(ex, CB_GETDROPPEDSTATE, 0, 0))
                return h;
        return nullptr;
    }
    // The coordinates are in hwnd's client area, since the colour is read through its GetDC.
    static COLORREF PixelOf(HWND hwnd, int x, int y) {
        HDC dc = GetDC(hwnd);
        COLORREF c = GetPixel(dc, x, y);
        ReleaseDC(hwnd, dc);
        return c;
    }
    // Records the item notifications and the end of edits the parent receives.
    void RecordNotifications() {
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
            if (msg != WM_NOTIFY)
                return false;
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            if (header->code == CBEN_INSERTITEM || header->code == CBEN_DELETEITEM) {
                auto* info = reinterpret_cast<NMCOMBOBOXEXA*>(lParam);
                std::string text = info->ceItem.pszText && info->ceItem.pszText != LPSTR_TEXTCALLBACKA
                                       ? info->ceItem.pszText
                                       : "";
                m_items.push_back(ItemNotice{header->code, info->ceItem.iItem, text, info->ceItem.lParam});
            }
            if (header->code == CBEN_ENDEDITA) {
                auto* info = reinterpret_cast<NMCBEENDEDITA*>(lParam);
                m_endEdits.push_back(EndEditNotice{info->fChanged, info->iNewSelection, info->szText, info->iWhy});
            }
            return false;
        };
    }

    HIMAGELIST m_images = nullptr;
    std::vector<ItemNotice> m_items;
    std::vector<EndEditNotice> m_endEdits;
};

// The low two style bits of the inner combo give its kind: CBS_SIMPLE is 1, CBS_DROPDOWN 2 and
// CBS_DROPDOWNLIST 3. It is always owner-drawn, and it has an edit unless it is list-only.
TEST_F(ComboBoxExTest, BuildsAnOwnerDrawnComboOfTheAskedKind) {
    struct Case {
        DWORD kind;
        bool hasEdit;
    };
    for (Case c : {Case{CBS_DROPDOWN, true}, Case{CBS_DROPDOWNLIST, false}, Case{CBS_SIMPLE, true}}) {
        SCOPED_TRACE(c.kind);
        HWND ex = ComboEx(c.kind);
        HWND inner = Inner(ex);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(GetParent(inner), ex);
        char cls[32] = {};
        GetClassNameA(inner, cls, sizeof(cls));
        EXPECT_STREQ(cls, "ComboBox");
        DWORD style = static_cast<DWORD>(GetWindowLongA(inner, GWL_STYLE));
        EXPECT_EQ(style & 3, c.kind);
        EXPECT_NE(style & CBS_OWNERDRAWFIXED, 0u);
        EXPECT_EQ(EditOf(ex) != nullptr, c.hasEdit);
        if (c.hasEdit) {
            EXPECT_EQ(GetParent(EditOf(ex)), inner) << "the edit sits in the combo's field";
        }
        // A simple combo shows its list permanently, so only the dropping kinds are compared with
        // their field height.
        if (c.kind != CBS_SIMPLE) {
            RECT outer{};
            RECT field{};
            GetWindowRect(ex, &outer);
            GetWindowRect(inner, &field);
            EXPECT_EQ(outer.bottom - outer.top, field.bottom - field.top) << "as high as the combo's field";
        }
    }
}

TEST_F(ComboBoxExTest, EveryFieldOfAnItemComesBackAsItWasGiven) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    struct Case {
        UINT mask;
        const char* text;
        int image, selectedImage, overlay, indent;
        LPARAM param;
    };
    // Fields left out of a row's mask read back at their defaults: I_IMAGENONE for the images, 0
    // for overlay, indent and lParam. The last row sets no text, so the buffer's "untouched" must
    // come back as an empty string.
    const Case cases[] = {
        {CBEIF_TEXT, "text only", I_IMAGENONE, I_IMAGENONE, 0, 0, 0},
        {CBEIF_TEXT | CBEIF_IMAGE, "image", 2, 2, 0, 0, 0},  // the selected image follows the image
        {CBEIF_TEXT | CBEIF_SELECTEDIMAGE, "selected", I_IMAGENONE, 1, 0, 0, 0},
        {CBEIF_TEXT | CBEIF_OVERLAY, "overlay", I_IMAGENONE, I_IMAGENONE, 3, 0, 0},
        {CBEIF_TEXT | CBEIF_INDENT, "indent", I_IMAGENONE, I_IMAGENONE, 0, 4, 0},
        {CBEIF_TEXT | CBEIF_LPARAM, "param", I_IMAGENONE, I_IMAGENONE, 0, 0, 0x5150},
        {CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM, "all", 0, 1, 2,
         3, 77},
        {CBEIF_IMAGE, "", 1, 1, 0, 0, 0},
    };
    // Each case is appended, so the count at the end equals the number of rows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        COMBOBOXEXITEMA in{};
        in.mask = c.mask;
        in.iItem = -1;
        in.pszText = const_cast<LPSTR>(c.text);
        in.iImage = c.image;
        in.iSelectedImage = c.selectedImage;
        in.iOverlay = c.overlay;
        in.iIndent = c.indent;
        in.lParam = c.param;
        LRESULT index = SendMessageA(ex, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&in));
        ASSERT_GE(index, 0);
        char text[64] = "untouched";
        COMBOBOXEXITEMA out{};
        out.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
        out.iItem = index;
        out.pszText = text;
        out.cchTextMax = sizeof(text);
        ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(out.iImage, c.image);
        EXPECT_EQ(out.iSelectedImage, c.selectedImage);
        EXPECT_EQ(out.iOverlay, c.overlay);
        EXPECT_EQ(out.iIndent, c.indent);
        EXPECT_EQ(out.lParam, c.param);
    }
    EXPECT_EQ(SendMessageA(ex, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(std::size(cases)));
}

// The rows act on one item in turn, so each expectation carries forward what the earlier rows set.
// The item starts with image 0, selected image 1, indent 1 and lParam 9. Unlike on insert, setting
// the image leaves the selected image at 1.
TEST_F(ComboBoxExTest, SettingOneFieldLeavesTheOthers) {
    HWND ex = ComboEx(CBS_DROPDOWNLIST);
    Insert(ex, -1, "start", 0, 1, 1, 9);
    struct Case {
        UINT mask;
        int expectImage, expectSelected, expectOverlay, expectIndent;
        LPARAM expectParam;
        const char* expectText;
    };
    // Each row sets one field to text "changed", image 2, selected 2, overlay 1, indent 3, param 42.
    const Case cases[] = {
        {CBEIF_TEXT, 0, 1, 0, 1, 9, "changed"},
        {CBEIF_IMAGE, 2, 1, 0, 1, 9, "changed"},
        {CBEIF_SELECTEDIMAGE, 2, 2, 0, 1, 9, "changed"},
        {CBEIF_OVERLAY, 2, 2, 1, 1, 9, "changed"},
        {CBEIF_INDENT, 2, 2, 1, 3, 9, "changed"},
        {CBEIF_LPARAM, 2, 2, 1, 3, 42, "changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        COMBOBOXEXITEMA in{};
        in.mask = c.mask;
        in.iItem = 0;
        in.pszText = const_cast<LPSTR>("changed");
        in.iImage = 2;
        in.iSelectedImage = 2;
        in.iOverlay = 1;
        in.iIndent = 3;
        in.lParam = 42;
        ASSERT_TRUE(SendMessageA(ex, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&in)));
        char text[32] = {};
        COMBOBOXEXITEMA out{};
        out.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT | CBEIF_LPARAM;
        out.iItem = 0;
        out.pszText = text;
        out.cchTextMax = sizeof(text);
        ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
        EXPECT_STREQ(text, c.expectText);
        EXPECT_EQ(out.iImage, c.expectImage);
        EXPECT_EQ(out.iSelectedImage, c.expectSelected);
        EXPECT_EQ(out.iOverlay, c.expectOverlay);
        EXPECT_EQ(out.iIndent, c.expectIndent);
        EXPECT_EQ(out.lParam, c.expectParam);
    }
    // The control holds only one item, so index 5 is refused by both set and get.
    COMBOBOXEXITEMA missing{};
    missing.mask = CBEIF_LPARAM;
    missing.iItem = 5;
    EXPECT_FALSE(SendMessageA(ex, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&missing)));
    EXPECT_FALSE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&missing)));
}

// cchTextMax 6 allows five characters plus the terminator: "a rat". The 'x' fill shows whether
// anything lands past that size.
TEST_F(ComboBoxExTest, ATextLongerThanTheBufferIsCutAndEnded) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    Insert(ex, -1, "a rather long item text");
    char text[8];
    std::memset(text, 'x', sizeof(text));
    COMBOBOXEXITEMA out{};
    out.mask = CBEIF_TEXT;
    out.iItem = 0;
    out.pszText = text;
    out.cchTextMax = 6;
    ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_STREQ(text, "a rat");
    EXPECT_EQ(text[6], 'x') << "nothing written past the given size";
}

// Trace: first goes to 0, third to 1, and second inserted at 1 pushes third to 2. Nowhere at 9 is
// refused. Deleting 0 leaves 2, and 7 names no item. CB_RESETCONTENT then deletes what is left.
TEST_F(ComboBoxExTest, InsertingAndDeletingTellTheParentInOrder) {
    HWND ex = ComboEx(CBS_DROPDOWNLIST);
    RecordNotifications();
    EXPECT_EQ(Insert(ex, -1, "first", I_IMAGENONE, I_IMAGENONE, 0, 1), 0);
    EXPECT_EQ(Insert(ex, -1, "third", I_IMAGENONE, I_IMAGENONE, 0, 3), 1);
    EXPECT_EQ(Insert(ex, 1, "second", I_IMAGENONE, I_IMAGENONE, 0, 2), 1);
    EXPECT_EQ(Insert(ex, 9, "nowhere"), -1) << "past the end is refused";
    EXPECT_EQ(SendMessageA(ex, CBEM_DELETEITEM, 0, 0), 2) << "the count left";
    EXPECT_EQ(SendMessageA(ex, CBEM_DELETEITEM, 7, 0), CB_ERR);
    SendMessageA(ex, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageA(ex, CB_GETCOUNT, 0, 0), 0);
    struct Expected {
        UINT code;
        INT_PTR item;
        const char* text;
        LPARAM param;
    };
    // Every notice carries the item's text and lParam. The reset reports third at 1 before second
    // at 0, so it deletes from the last item back.
    const Expected expected[] = {
        {CBEN_INSERTITEM, 0, "first", 1}, {CBEN_INSERTITEM, 1, "third", 3},  {CBEN_INSERTITEM, 1, "second", 2},
        {CBEN_DELETEITEM, 0, "first", 1}, {CBEN_DELETEITEM, 1, "third", 3}, {CBEN_DELETEITEM, 0, "second", 2},
    };
    ASSERT_EQ(m_items.size(), std::size(expected));
    for (size_t i = 0; i < m_items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_items[i].code, expected[i].code);
        EXPECT_EQ(m_items[i].item, expected[i].item);
        EXPECT_EQ(m_items[i].text, expected[i].text);
        EXPECT_EQ(m_items[i].param, expected[i].param);
    }
}

// Destroying the window sends a delete notice for each item left. Summing the lParams, 11 + 12 =
// 23, checks both without depending on their order.
TEST_F(ComboBoxExTest, DestroyingTheControlLetsTheOwnerFreeEveryItem) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    RecordNotifications();
    Insert(ex, -1, "one", I_IMAGENONE, I_IMAGENONE, 0, 11);
    Insert(ex, -1, "two", I_IMAGENONE, I_IMAGENONE, 0, 12);
    m_items.clear();
    DestroyWindow(ex);
    ASSERT_EQ(m_items.size(), 2u);
    EXPECT_EQ(m_items[0].param + m_items[1].param, 23);
}

// Both items store callback text and a callback image, with lParam 500 + index. The handler checks
// that lParam, writes "page N" within cchTextMax, and answers image 2. When keep is set, it also
// adds CBEIF_DI_SETITEM.
TEST_F(ComboBoxExTest, CallbackTextsAndImagesAreAskedOfTheParent) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    int asked = 0;
    bool keep = false;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != CBEN_GETDISPINFOA)
            return false;
        ++asked;
        auto* info = reinterpret_cast<NMCOMBOBOXEXA*>(lParam);
        EXPECT_EQ(info->ceItem.lParam, 500 + info->ceItem.iItem) << "the item's own data comes along";
        if (info->ceItem.mask & CBEIF_TEXT) {
            std::string text = "page " + std::to_string(info->ceItem.iItem);
            strncpy(info->ceItem.pszText, text.c_str(), static_cast<size_t>(info->ceItem.cchTextMax));
        }
        if (info->ceItem.mask & CBEIF_IMAGE)
            info->ceItem.iImage = 2;
        if (keep)
            info->ceItem.mask |= CBEIF_DI_SETITEM;
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_LPARAM;
        item.iItem = -1;
        item.pszText = LPSTR_TEXTCALLBACKA;
        item.iImage = I_IMAGECALLBACK;
        item.lParam = 500 + i;
        SendMessageA(ex, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    char text[32] = {};
    EXPECT_EQ(SendMessageA(ex, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "page 1");
    // The search uses the callback text and ignores case by default, so "PAGE 0" finds item 0.
    EXPECT_EQ(SendMessageA(ex, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("PAGE 0")), 0);
    COMBOBOXEXITEMA out{};
    out.mask = CBEIF_IMAGE;
    out.iItem = 0;
    ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(out.iImage, 2);
    EXPECT_GT(asked, 0);

    // With DI_SETITEM the answer is kept and the parent is asked no more.
    keep = true;
    // This first request, made with keep set, is the one whose answer the control stores.
    SendMessageA(ex, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    asked = 0;
    // The stored text answers the request without a notification, so the count stays at 0.
    EXPECT_EQ(SendMessageA(ex, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text)), 6);
    EXPECT_STREQ(text, "page 0");
    EXPECT_EQ(asked, 0);
}

TEST_F(ComboBoxExTest, ComboMessagesReachTheItems) {
    HWND ex = Filled(CBS_DROPDOWN);
    EXPECT_EQ(SendMessageA(ex, CB_GETCOUNT, 0, 0), 3);
    // Filled selects nothing, so the selection starts as CB_ERR.
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(ex, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Text(EditOf(ex)), "beta") << "the edit shows the selected item";
    EXPECT_EQ(Text(ex), "beta");
    EXPECT_EQ(SendMessageA(ex, CB_GETITEMDATA, 2, 0), 102) << "an item's data is its lParam";
    EXPECT_EQ(SendMessageA(ex, CB_SETITEMDATA, 2, 7), TRUE);
    COMBOBOXEXITEMA out{};
    out.mask = CBEIF_LPARAM;
    out.iItem = 2;
    SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out));
    EXPECT_EQ(out.lParam, 7);
    EXPECT_EQ(SendMessageA(ex, CB_GETITEMDATA, 9, 0), CB_ERR);
    char text[16] = {};
    EXPECT_EQ(SendMessageA(ex, CB_GETLBTEXTLEN, 2, 0), 5);
    EXPECT_EQ(SendMessageA(ex, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(text)), 5);
    EXPECT_STREQ(text, "gamma");
    EXPECT_EQ(SendMessageA(ex, CB_GETLBTEXT, 3, reinterpret_cast<LPARAM>(text)), CB_ERR);
    // Plain strings are refused; items are added only through CBEM_INSERTITEM.
    EXPECT_EQ(SendMessageA(ex, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("plain")), CB_ERR)
        << "items come with CBEM_INSERTITEM only";

    // CB_SELECTSTRING matches a prefix and ignores case, so "GA" selects gamma at 2 and puts it in
    // the edit.
    EXPECT_EQ(SendMessageA(ex, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("GA")), 2);
    EXPECT_EQ(Text(EditOf(ex)), "gamma");

    // The text limit is passed on to the edit.
    SendMessageA(ex, CB_LIMITTEXT, 12, 0);
    EXPECT_EQ(SendMessageA(EditOf(ex), EM_GETLIMITTEXT, 0, 0), 12);

    SendMessageA(ex, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(SendMessageA(ex, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_TRUE(IsWindowVisible(DroppedList(ex)));
    SendMessageA(ex, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_FALSE(SendMessageA(ex, CB_GETDROPPEDSTATE, 0, 0));

    // The font set on the control must reach the inner combo, and the control must report it back.
    HFONT font = CreateFont(-20, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessageA(ex, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    EXPECT_EQ(SendMessageA(Inner(ex), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    EXPECT_EQ(SendMessageA(ex, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    // The window is destroyed before the font is deleted, so nothing is still drawing with a
    // deleted handle.
    DestroyWindow(ex);
    DeleteObject(font);
}

// The items are Index (0), index (1) and indexes (2). Searches start after the item given in the
// after field, -1 meaning from the top, and they wrap round. Without CBES_EX_CASESENSITIVE, case
// is ignored.
TEST_F(ComboBoxExTest, FindingFollowsTheCaseSensitiveStyle) {
    HWND ex = ComboEx(CBS_DROPDOWNLIST);
    Insert(ex, -1, "Index");
    Insert(ex, -1, "index");
    Insert(ex, -1, "indexes");
    struct Case {
        DWORD exStyle;
        UINT message;
        WPARAM after;
        const char* text;
        LRESULT expected;
    };
    // Rows 2 and 3: starting after 0 finds index at 1. Starting after 1 passes indexes (not an
    // exact match) and wraps round to 0. The prefix "INDEXE" after 1 finds indexes at 2.
    const Case cases[] = {
        {0, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "INDEX", 0},
        {0, CB_FINDSTRINGEXACT, 0, "INDEX", 1},
        {0, CB_FINDSTRINGEXACT, 1, "INDEX", 0},  // the search wraps round
        {0, CB_FINDSTRING, 1, "INDEXE", 2},
        {0, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "missing", CB_ERR},
        {CBES_EX_CASESENSITIVE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "index", 1},
        {CBES_EX_CASESENSITIVE, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), "INDEX", CB_ERR},
        {CBES_EX_CASESENSITIVE, CB_FINDSTRING, static_cast<WPARAM>(-1), "Ind", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The zero mask replaces the whole extended style for every row, so rows do not inherit
        // each other's bits.
        SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, 0, c.exStyle);
        EXPECT_EQ(SendMessageA(ex, c.message, c.after, reinterpret_cast<LPARAM>(c.text)), c.expected);
    }
}

TEST_F(ComboBoxExTest, ExtendedStylesAreSetUnderTheirMask) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    EXPECT_EQ(SendMessageA(ex, CBEM_GETEXTENDEDSTYLE, 0, 0), 0);
    // Both bits are set from zero, so the old style returned is 0.
    EXPECT_EQ(SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, 0, CBES_EX_NOEDITIMAGE | CBES_EX_CASESENSITIVE), 0);
    // The mask picks out CASESENSITIVE and the value clears it. NOEDITIMAGE stays, and the answer
    // is the style with both bits.
    EXPECT_EQ(SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, CBES_EX_CASESENSITIVE, 0),
              CBES_EX_NOEDITIMAGE | CBES_EX_CASESENSITIVE);
    EXPECT_EQ(SendMessageA(ex, CBEM_GETEXSTYLE, 0, 0), CBES_EX_NOEDITIMAGE) << "only the masked bit changed";
    // CBEM_SETEXSTYLE takes no mask: it replaces the style and answers NOEDITIMAGE, the style
    // before.
    EXPECT_EQ(SendMessageA(ex, CBEM_SETEXSTYLE, 0, CBES_EX_NOSIZELIMIT), CBES_EX_NOEDITIMAGE);
    EXPECT_EQ(SendMessageA(ex, CBEM_GETEXTENDEDSTYLE, 0, 0), CBES_EX_NOSIZELIMIT) << "the old message sets all bits";
}

// The focus given to the control passes to its inner combo. Down selects item 0 from nothing, the
// first F4 drops the list and the second closes it. Each inner notification reaches the parent as
// WM_COMMAND under the control's own id.
TEST_F(ComboBoxExTest, ChildNotificationsReachTheParentUnderTheControlsId) {
    HWND ex = Filled(CBS_DROPDOWNLIST);
    SetFocus(ex);
    EXPECT_EQ(GetFocus(), Inner(ex)) << "the combo takes the focus";
    user::PressKey(VK_DOWN);
    Pump();
    user::PressKey(VK_F4);
    Pump();
    user::PressKey(VK_F4);
    Pump();
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 0);
    std::vector<Notice> expected{
        {WM_COMMAND, kId, CBN_SETFOCUS}, {WM_COMMAND, kId, CBN_SELCHANGE}, {WM_COMMAND, kId, CBN_DROPDOWN},
        {WM_COMMAND, kId, CBN_SELENDOK}, {WM_COMMAND, kId, CBN_CLOSEUP},
    };
    EXPECT_EQ(s_notices, expected) << Describe(s_notices);
}

TEST_F(ComboBoxExTest, ChoosingFromTheListPutsTheItemInTheEdit) {
    HWND ex = Filled(CBS_DROPDOWN);
    SendMessageA(ex, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(ex);
    ASSERT_NE(list, nullptr);
    RECT item{};
    SendMessageA(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
    // The click lands five pixels in from the right edge of item 2, in the list's client
    // coordinates.
    user::ClickAt(list, POINT{item.right - 5, (item.top + item.bottom) / 2});
    Pump();
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(EditOf(ex)), "gamma");
    // The edit was filled by the control itself, so it does not count as changed and raises no
    // CBN_EDITCHANGE.
    EXPECT_FALSE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
    auto codes = CodesFrom(kId);
    EXPECT_NE(std::find(codes.begin(), codes.end(), static_cast<UINT>(CBN_SELCHANGE)), codes.end())
        << Describe(s_notices);
    for (UINT code : codes)
        EXPECT_NE(code, static_cast<UINT>(CBN_EDITCHANGE)) << "the control's own writes are no edits";
}

// Each row builds a fresh control with alpha selected, optionally selects all and types, then ends
// the edit with Return, with Escape, or by moving the focus. The notice's text is what was typed,
// or alpha when nothing was. Return on unknown text keeps the text but leaves the selection at 0.
// Escape puts alpha back.
TEST_F(ComboBoxExTest, EndingAnEditTellsWhyAndWhetherTheTextChanged) {
    struct Case {
        const char* name;
        const char* typed;  // nothing typed when empty
        BYTE endKey;        // 0: the focus leaves
        BOOL changed;
        int why;
        int newSelection;
        const char* textAfter;
        int selectionAfter;
    };
    const Case cases[] = {
        {"return on a typed name", "gamma", VK_RETURN, TRUE, CBENF_RETURN, 2, "gamma", 2},
        {"return on unknown text", "zeta", VK_RETURN, TRUE, CBENF_RETURN, CB_ERR, "zeta", 0},
        {"return untouched", "", VK_RETURN, FALSE, CBENF_RETURN, 0, "alpha", 0},
        {"escape takes the typing back", "gamma", VK_ESCAPE, TRUE, CBENF_ESCAPE, 0, "alpha", 0},
        {"focus leaves", "beta", 0, TRUE, CBENF_KILLFOCUS, 1, "beta", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND ex = Filled(CBS_DROPDOWN);
        // A separate edit with id 2 that takes the focus in the focus-leaves row.
        HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 2);
        SendMessageA(ex, CB_SETCURSEL, 0, 0);
        RecordNotifications();
        m_endEdits.clear();
        SetFocus(ex);
        Pump();
        EXPECT_EQ(GetFocus(), EditOf(ex));
        if (*c.typed) {
            SendMessageA(EditOf(ex), EM_SETSEL, 0, -1);
            user::TypeText(c.typed);
            Pump();
            EXPECT_TRUE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
        }
        if (c.endKey)
            user::PressKey(c.endKey);
        else
            SetFocus(other);
        Pump();
        ASSERT_EQ(m_endEdits.size(), 1u);
        EXPECT_EQ(m_endEdits[0].changed, c.changed);
        EXPECT_EQ(m_endEdits[0].why, c.why);
        EXPECT_EQ(m_endEdits[0].newSelection, c.newSelection);
        // The notice carries the text as it was when the edit ended, before Escape restored it.
        EXPECT_EQ(m_endEdits[0].text, *c.typed ? c.typed : "alpha");
        EXPECT_EQ(Text(EditOf(ex)), c.textAfter);
        EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), c.selectionAfter);
        EXPECT_FALSE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
        auto codes = CodesFrom(kId);
        ASSERT_FALSE(codes.empty());
        EXPECT_EQ(codes.front(), static_cast<UINT>(CBN_SETFOCUS));
        // Exactly one CBEN_BEGINEDIT is expected per row, even for the row where nothing was
        // typed.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(CBEN_BEGINEDIT)), 1) << Describe(s_notices);
        DestroyWindow(ex);
        DestroyWindow(other);
        // The rows share one fixture, so the records are cleared before the next row.
        s_notices.clear();
    }
}

// Filled leaves nothing selected, so the edit starts empty and "b" becomes its whole text. Return
// ends the first edit. Typing "x" begins a second edit, and moving the focus ends it with "bx".
TEST_F(ComboBoxExTest, AnEditEndsOnceAndTypingBeginsTheNext) {
    HWND ex = Filled(CBS_DROPDOWN);
    HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 2);
    RecordNotifications();
    SetFocus(ex);
    user::TypeText("b");
    user::PressKey(VK_RETURN);
    Pump();
    user::TypeText("x");
    Pump();
    SetFocus(other);
    Pump();
    ASSERT_EQ(m_endEdits.size(), 2u);
    EXPECT_EQ(m_endEdits[0].why, CBENF_RETURN);
    EXPECT_EQ(m_endEdits[1].why, CBENF_KILLFOCUS);
    EXPECT_EQ(m_endEdits[1].text, "bx");
    auto codes = CodesFrom(kId);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(CBEN_BEGINEDIT)), 2) << Describe(s_notices);
}

// Typing "gam" begins an edit, and F4 ends it with CBENF_DROPDOWN before dropping the list. The
// Escape that closes the list afterwards adds no further end.
TEST_F(ComboBoxExTest, DroppingTheListEndsTheEdit) {
    HWND ex = Filled(CBS_DROPDOWN);
    RecordNotifications();
    SetFocus(ex);
    user::TypeText("gam");
    Pump();
    user::PressKey(VK_F4);
    Pump();
    ASSERT_EQ(m_endEdits.size(), 1u);
    EXPECT_EQ(m_endEdits[0].why, CBENF_DROPDOWN);
    EXPECT_TRUE(m_endEdits[0].changed);
    EXPECT_EQ(m_endEdits[0].text, "gam");
    EXPECT_TRUE(SendMessageA(ex, CB_GETDROPPEDSTATE, 0, 0));
    user::PressKey(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(SendMessageA(ex, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(m_endEdits.size(), 1u) << "Escape closing the list is no end of an edit";
}

// The handler answers TRUE to CBEN_ENDEDITA, and the control takes that as a refused end. The
// typed text stays in the edit, and the selection remains at alpha instead of moving to beta.
TEST_F(ComboBoxExTest, AParentRefusingTheEndKeepsTheTypedText) {
    HWND ex = Filled(CBS_DROPDOWN);
    SendMessageA(ex, CB_SETCURSEL, 0, 0);
    s_handler = [](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CBEN_ENDEDITA) {
            *result = TRUE;
            return true;
        }
        return false;
    };
    SetFocus(ex);
    SendMessageA(EditOf(ex), EM_SETSEL, 0, -1);
    user::TypeText("beta");
    user::PressKey(VK_RETURN);
    Pump();
    EXPECT_EQ(Text(EditOf(ex)), "beta");
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 0) << "a refused end selects nothing";
}

// Item 1 is selected, so it shows its selected image (blue) on the highlight colour. Each image
// starts 2 pixels in plus the item's indent: for item 2 that is r.left + 2 + 2 ×
// kComboExIndentWidth. Pixels are sampled one pixel either side of that edge, and in the top row
// of the text area.
TEST_F(ComboBoxExTest, ItemsInTheListDrawImageIndentThenText) {
    HWND ex = Filled(CBS_DROPDOWNLIST);
    SendMessageA(ex, CB_SETCURSEL, 1, 0);
    SendMessageA(ex, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(ex);
    ASSERT_NE(list, nullptr);
    UpdateWindow(list);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // Items must be at least as tall as a 16-pixel image.
        EXPECT_GE(r.bottom - r.top, kImageSize) << "items are as high as their images";
        int imageLeft = r.left + 2 + index * kComboExIndentWidth;
        int middle = (r.top + r.bottom) / 2;
        COLORREF expected = index == 1 ? kBlue : (index == 2 ? kGreen : kRed);
        EXPECT_EQ(PixelOf(list, imageLeft + 1, middle), expected) << "the image after the indent";
        EXPECT_EQ(PixelOf(list, imageLeft - 1, middle), GetSysColor(COLOR_WINDOW)) << "the indent stays blank";
        COLORREF label = PixelOf(list, imageLeft + kImageSize + 3, r.top + 1);
        EXPECT_EQ(label, GetSysColor(index == 1 ? COLOR_HIGHLIGHT : COLOR_WINDOW)) << "the text right of the image";
    }
    SendMessageA(ex, CB_SHOWDROPDOWN, FALSE, 0);
}

// The field shows gamma's green image with no indent. The edit rectangle is mapped into the inner
// combo's client coordinates so the image can be sampled 4 pixels left of it.
TEST_F(ComboBoxExTest, TheFieldShowsTheSelectedItemsImageLeftOfItsText) {
    HWND ex = Filled(CBS_DROPDOWN);
    SendMessageA(ex, CB_SETCURSEL, 2, 0);
    HWND inner = Inner(ex);
    UpdateWindow(inner);
    RECT edit{};
    GetWindowRect(EditOf(ex), &edit);
    MapWindowPoints(nullptr, inner, reinterpret_cast<POINT*>(&edit), 2);
    EXPECT_GE(edit.left, kImageSize + 2) << "the edit stands right of the image";
    int middle = (edit.top + edit.bottom) / 2;
    EXPECT_EQ(PixelOf(inner, edit.left - 4, middle), kGreen) << "the selected item's image, no indent";

    // The zero mask replaces the style, so only NOEDITIMAGE is set: the image goes but the edit
    // keeps its place.
    SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, 0, CBES_EX_NOEDITIMAGE);
    UpdateWindow(inner);
    RECT kept{};
    GetWindowRect(EditOf(ex), &kept);
    MapWindowPoints(nullptr, inner, reinterpret_cast<POINT*>(&kept), 2);
    EXPECT_EQ(kept.left, edit.left) << "without the image its room stays";
    EXPECT_NE(PixelOf(inner, edit.left - 4, middle), kGreen);

    // This set replaces NOEDITIMAGE with NOEDITIMAGEINDENT. The edit then moves into the image's
    // room, which the check reads without a repaint.
    SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, 0, CBES_EX_NOEDITIMAGEINDENT);
    RECT moved{};
    GetWindowRect(EditOf(ex), &moved);
    MapWindowPoints(nullptr, inner, reinterpret_cast<POINT*>(&moved), 2);
    EXPECT_LT(moved.left, kImageSize) << "without the indent the edit takes the room";
}

TEST_F(ComboBoxExTest, AListOnlyFieldDrawsTheImageBesideTheText) {
    HWND ex = Filled(CBS_DROPDOWNLIST);
    SendMessageA(ex, CB_SETCURSEL, 2, 0);
    HWND inner = Inner(ex);
    UpdateWindow(inner);
    RECT client{};
    GetClientRect(inner, &client);
    int middle = client.bottom / 2;
    bool sawImage = false;
    // The first 30 pixels of the middle row are searched for green, so the exact offset of the
    // image does not matter.
    for (int x = 0; x < 30 && !sawImage; ++x)
        sawImage = PixelOf(inner, x, middle) == kGreen;
    EXPECT_TRUE(sawImage) << "the field shows the item's image at its left";
}

TEST_F(ComboBoxExTest, WideItemsConvertTheirText) {
    HWND ex = ComboEx(CBS_DROPDOWN);
    // A six-character wide string containing U+00DF.
    std::u16string name = u"Stra\u00DFe";
    COMBOBOXEXITEMW in{};
    in.mask = CBEIF_TEXT | CBEIF_LPARAM;
    in.iItem = -1;
    in.pszText = name.data();
    in.lParam = 3;
    EXPECT_EQ(SendMessageA(ex, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)), 0);
    char narrow[32] = {};
    SendMessageA(ex, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(narrow));
    // The narrow text comes back as UTF-8, two bytes for U+00DF. The literal is split because a
    // hex escape would otherwise swallow the following 'e'.
    EXPECT_STREQ(narrow, "Stra\xC3\x9F" "e");
    std::u16string replaced = u"Gr\u00FC\u00DF";
    in.iItem = 0;
    in.mask = CBEIF_TEXT;
    in.pszText = replaced.data();
    EXPECT_TRUE(SendMessageA(ex, CBEM_SETITEMW, 0, reinterpret_cast<LPARAM>(&in)));
    char16_t wide[8];
    // The 8-character buffer is filled with 'x' so the u16string built from it proves that a
    // terminator was written after the four characters of "Grüß".
    std::fill(std::begin(wide), std::end(wide), u'x');  // no text and no end yet
    COMBOBOXEXITEMW out{};
    out.mask = CBEIF_TEXT | CBEIF_LPARAM;
    out.iItem = 0;
    out.pszText = wide;
    out.cchTextMax = 8;
    ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMW, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_EQ(std::u16string(wide), replaced);
    // The control writes into the caller's buffer and leaves pszText pointing at it.
    EXPECT_EQ(out.pszText, wide);
    EXPECT_EQ(out.lParam, 3);
}

TEST_F(ComboBoxExTest, TheEditItemIsTheEditsText) {
    HWND ex = Filled(CBS_DROPDOWN);
    SendMessageA(ex, CB_SETCURSEL, 1, 0);
    COMBOBOXEXITEMA in{};
    in.mask = CBEIF_TEXT;
    in.iItem = -1;
    in.pszText = const_cast<LPSTR>("typed by the program");
    // Setting item -1 writes the edit's text without marking the edit as changed.
    EXPECT_TRUE(SendMessageA(ex, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&in)));
    EXPECT_EQ(Text(EditOf(ex)), "typed by the program");
    EXPECT_FALSE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
    char text[32] = {};
    COMBOBOXEXITEMA out{};
    out.mask = CBEIF_TEXT | CBEIF_LPARAM;
    out.iItem = -1;
    out.pszText = text;
    out.cchTextMax = sizeof(text);
    // Reading item -1 gives the edit's text together with the lParam of the selected item, beta's
    // 101.
    ASSERT_TRUE(SendMessageA(ex, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&out)));
    EXPECT_STREQ(text, "typed by the program");
    EXPECT_EQ(out.lParam, 101) << "beside the selected item";
    HWND listOnly = Filled(CBS_DROPDOWNLIST);
    // A list-only control has no edit item, so the set is refused.
    EXPECT_FALSE(SendMessageA(listOnly, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&in)));
}

TEST_F(ComboBoxExTest, DraggingTheFieldImageStartsADrag) {
    HWND ex = Filled(CBS_DROPDOWN);
    SendMessageA(ex, CB_SETCURSEL, 2, 0);
    // Starts at -2 so that a drag notification that never arrives cannot match the expected 2.
    int dragged = -2;
    std::string text;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CBEN_DRAGBEGINA) {
            auto* info = reinterpret_cast<NMCBEDRAGBEGINA*>(lParam);
            dragged = info->iItemid;
            text = info->szText;
        }
        return false;
    };
    HWND inner = Inner(ex);
    RECT edit{};
    GetWindowRect(EditOf(ex), &edit);
    MapWindowPoints(nullptr, inner, reinterpret_cast<POINT*>(&edit), 2);
    // 8 pixels left of the edit, inside the selected item's image, in inner client coordinates.
    // The drag moves 30 pixels right and 20 down.
    POINT from{edit.left - 8, (edit.top + edit.bottom) / 2};
    user::DragFromTo(inner, from, POINT{from.x + 30, from.y + 20});
    Pump();
    EXPECT_EQ(dragged, 2);
    EXPECT_EQ(text, "gamma");
}

// In a list-only combo, a letter selects the next item starting with it, ignoring case. "G" finds
// gamma. "a" searches on from gamma and wraps round to alpha. "q" matches nothing and leaves the
// selection. The notices are cleared after the focus arrives, so only the two selection changes
// are counted.
TEST_F(ComboBoxExTest, TypingALetterSelectsInAListOnlyCombo) {
    HWND ex = Filled(CBS_DROPDOWNLIST);
    SetFocus(ex);
    Pump();
    s_notices.clear();
    user::TypeText("G");
    Pump();
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(Text(ex), "gamma");
    user::TypeText("a");
    Pump();
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 0) << "the search goes on from the selection and wraps";
    user::TypeText("q");
    Pump();
    EXPECT_EQ(SendMessageA(ex, CB_GETCURSEL, 0, 0), 0);
    std::vector<UINT> expected{CBN_SELCHANGE, CBN_SELCHANGE};
    EXPECT_EQ(CodesFrom(kId), expected) << Describe(s_notices);
}

// Text set on the edit from outside, with no focus, marks the edit as changed and raises one
// CBN_EDITCHANGE, but begins no edit.
TEST_F(ComboBoxExTest, TextPutInTheEditWithoutTheFocusBeginsNoEdit) {
    HWND ex = Filled(CBS_DROPDOWN);
    SetWindowTextA(EditOf(ex), "from the program");
    EXPECT_TRUE(SendMessageA(ex, CBEM_HASEDITCHANGED, 0, 0));
    auto codes = CodesFrom(kId);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(CBEN_BEGINEDIT)), 0) << Describe(s_notices);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), static_cast<UINT>(CBN_EDITCHANGE)), 1) << Describe(s_notices);
}

TEST_F(ComboBoxExTest, MovingTheControlKeepsItAsHighAsItsField) {
    // Created with zero width and 300 height. The control still ends up as high as its field,
    // which is read from the inner combo.
    HWND ex = Create(WC_COMBOBOXEX, "", CBS_DROPDOWNLIST, RECT{0, 0, 0, 300}, kId);
    HWND inner = Inner(ex);
    RECT field{};
    GetWindowRect(inner, &field);
    int fieldHeight = field.bottom - field.top;
    struct Case {
        DWORD exStyle;
        int askedHeight;
        int expectedHeight;
    };
    // Without NOSIZELIMIT, any height becomes the field height. With it, a smaller height such as
    // 5 is kept and clips the field, while a larger one is still cut to the field height.
    const Case cases[] = {
        {0, 300, fieldHeight},
        {0, 5, fieldHeight},
        {CBES_EX_NOSIZELIMIT, 5, 5},  // clipped, as asked
        {CBES_EX_NOSIZELIMIT, 300, fieldHeight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.askedHeight);
        SendMessageA(ex, CBEM_SETEXTENDEDSTYLE, 0, c.exStyle);
        MoveWindow(ex, 10, 20, 180, c.askedHeight, TRUE);
        RECT outer{};
        GetWindowRect(ex, &outer);
        EXPECT_EQ(outer.bottom - outer.top, c.expectedHeight);
        GetWindowRect(inner, &field);
        // The inner combo follows the control's width, 180, and keeps its own height in every
        // case.
        EXPECT_EQ(field.right - field.left, 180) << "the combo takes the control's width";
        EXPECT_EQ(field.bottom - field.top, fieldHeight);
    }
}

TEST_F(ComboBoxExTest, AnOverlayIsDrawnOverTheItemsImage) {
    // Image 2 (green) becomes overlay 1. An item with image 0 and overlay 1 is then drawn green
    // over red at the image's centre, while the plain item stays red.
    ImageList_SetOverlayImage(m_images, 2, 1);
    HWND ex = ComboEx(CBS_DROPDOWNLIST);
    SendMessageA(ex, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_images));
    Insert(ex, -1, "plain", 0, 0);
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_OVERLAY;
    item.iItem = -1;
    item.pszText = const_cast<LPSTR>("marked");
    item.iImage = 0;
    item.iOverlay = 1;
    SendMessageA(ex, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    SendMessageA(ex, CB_SHOWDROPDOWN, TRUE, 0);
    HWND list = DroppedList(ex);
    ASSERT_NE(list, nullptr);
    UpdateWindow(list);
    const COLORREF expected[] = {kRed, kGreen};
    for (int index = 0; index < 2; ++index) {
        RECT r{};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
        // Neither item has an indent, so the image's centre lies at r.left + 2 + 8 for both.
        EXPECT_EQ(PixelOf(list, r.left + 2 + kImageSize / 2, (r.top + r.bottom) / 2), expected[index]) << index;
    }
    SendMessageA(ex, CB_SHOWDROPDOWN, FALSE, 0);
}

}  // namespace
}  // namespace corvale::controls::testing
