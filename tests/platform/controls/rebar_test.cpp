/*
 * These tests check the rebar: which band record sizes are accepted, ideal sizes carried by a
 * record of the stated size, band children being placed and setting the bar's height, chevron hit
 * testing and its notification, and row breaks. Bar makes a rebar with an empty rectangle, so its
 * height comes only from its bands. BandWith fills a full-size REBARBANDINFO that tests then
 * narrow by mask or size. Notifications reach the fixture's parent, where CodesFrom and s_handler
 * read them.
 */
#include "platform/controls/rebar.h"

#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class RebarTest : public ControlTest {
protected:
    // The empty rectangle means any height the bar reports comes from its bands. The control id is
    // the one CodesFrom filters notifications by.
    HWND Bar() {
        return Create(REBARCLASSNAME, "", RBS_VERTICALGRIPPER | RBS_AUTOSIZE | RBS_BANDBORDERS, RECT{0, 0, 0, 0},
                      0xE804);
    }
    // The band is recorded with the chevron style and a 20x22 minimum child size. Its mask names
    // every field set here, and cbSize is the full structure size.
    REBARBANDINFO BandWith(HWND child, UINT id, UINT cx, UINT ideal) {
        REBARBANDINFO band{};
        band.cbSize = sizeof(band);
        band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE | RBBIM_STYLE;
        band.fStyle = RBBS_USECHEVRON;
        band.hwndChild = child;
        band.cxMinChild = 20;
        band.cyMinChild = 22;
        band.cx = cx;
        band.wID = id;
        band.cxIdeal = ideal;
        return band;
    }
};

TEST_F(RebarTest, BandRecordsOfTheSizesProgramsStateAreAcceptedAndShorterOnesRefused) {
    HWND bar = Bar();
    struct Case {
        UINT cbSize;
        bool accepted;
    } cases[] = {
        {kRebarBandInfoStoredSize, true},  // what a 32-bit program puts in cbSize
        {kRebarBandInfoV3Size, true},
        {static_cast<UINT>(sizeof(REBARBANDINFO)), true},
        {kRebarBandInfoV3Size - 1, false},
        {0, false},
    };
    // Each case gets its own child and id, so a read-back can tell which band it found.
    UINT id = 100;
    for (const Case& c : cases) {
        HWND child = Create(WC_STATIC, "x", 0, RECT{0, 0, 10, 10}, static_cast<int>(id));
        REBARBANDINFO band = BandWith(child, id, 100, 0);
        // Only the child, child size and id are supplied, so every record size is judged on the
        // same fields.
        band.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_ID;
        band.cbSize = c.cbSize;
        const LRESULT before = SendMessageA(bar, RB_GETBANDCOUNT, 0, 0);
        EXPECT_EQ(SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)) != 0,
                  c.accepted)
            << c.cbSize;
        // The band count grows by exactly one for an accepted record and stays the same for a
        // refused one.
        EXPECT_EQ(SendMessageA(bar, RB_GETBANDCOUNT, 0, 0), before + (c.accepted ? 1 : 0)) << c.cbSize;
        if (c.accepted) {
            REBARBANDINFO got{};
            // The read-back uses the same cbSize as the insert. The new band's index is the old
            // count, because inserting at -1 adds it at the end.
            got.cbSize = c.cbSize;
            got.fMask = RBBIM_ID | RBBIM_CHILD;
            ASSERT_TRUE(SendMessageA(bar, RB_GETBANDINFO, static_cast<WPARAM>(before), reinterpret_cast<LPARAM>(&got)));
            EXPECT_EQ(got.wID, id) << c.cbSize;
            EXPECT_EQ(got.hwndChild, child) << c.cbSize;
        }
        ++id;
    }
}

TEST_F(RebarTest, ARecordOfTheStatedSizeCarriesItsIdealSizeBothWays) {
    HWND bar = Bar();
    HWND child = Create(WC_STATIC, "tools", 0, RECT{0, 0, 100, 22}, 5);
    REBARBANDINFO band = BandWith(child, 59392, 300, 100);
    band.cbSize = kRebarBandInfoStoredSize;
    ASSERT_TRUE(SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)));
    REBARBANDINFO change{};
    change.cbSize = kRebarBandInfoStoredSize;
    // The mask names only the ideal size, so the id given at insert must survive the change.
    change.fMask = RBBIM_IDEALSIZE;
    change.cxIdeal = 230;
    ASSERT_TRUE(SendMessageA(bar, RB_SETBANDINFO, 0, reinterpret_cast<LPARAM>(&change)));
    REBARBANDINFO got{};
    got.cbSize = kRebarBandInfoStoredSize;
    got.fMask = RBBIM_IDEALSIZE | RBBIM_ID;
    ASSERT_TRUE(SendMessageA(bar, RB_GETBANDINFO, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.cxIdeal, 230u);
    EXPECT_EQ(got.wID, 59392u);
}

TEST_F(RebarTest, BandsPlaceTheirChildrenAndTheBarTakesTheirHeight) {
    HWND bar = Bar();
    HWND child = Create(WC_STATIC, "tools", 0, RECT{0, 0, 100, 22}, 5);
    REBARBANDINFO band = BandWith(child, 59392, 300, 100);
    ASSERT_TRUE(SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&band)));
    // Inserting a band makes the bar the child's parent.
    EXPECT_EQ(GetParent(child), bar);
    EXPECT_EQ(SendMessageA(bar, RB_GETBANDCOUNT, 0, 0), 1);
    EXPECT_EQ(SendMessageA(bar, RB_IDTOINDEX, 59392, 0), 0);
    RECT childRect{};
    GetWindowRect(child, &childRect);
    EXPECT_EQ(childRect.bottom - childRect.top, 22);
    // The bar is 26 high for one band whose child is 22 high. Exactly one RBN_HEIGHTCHANGE must
    // come from the bar's id.
    EXPECT_EQ(SendMessageA(bar, RB_GETBARHEIGHT, 0, 0), 26);
    EXPECT_EQ(CodesFrom(0xE804), std::vector<UINT>{RBN_HEIGHTCHANGE});
    REBARBANDINFO got{};
    got.cbSize = sizeof(got);
    got.fMask = RBBIM_ID | RBBIM_CHILD | RBBIM_IDEALSIZE;
    ASSERT_TRUE(SendMessageA(bar, RB_GETBANDINFO, 0, reinterpret_cast<LPARAM>(&got)));
    EXPECT_EQ(got.wID, 59392u);
    EXPECT_EQ(got.hwndChild, child);
    EXPECT_EQ(got.cxIdeal, 100u);
}

TEST_F(RebarTest, NarrowBandShowsAChevronThatReportsItsPush) {
    HWND bar = Bar();
    HWND first = Create(WC_STATIC, "a", 0, RECT{0, 0, 10, 10}, 5);
    HWND second = Create(WC_STATIC, "b", 0, RECT{0, 0, 10, 10}, 6);
    // The first band, 560 wide, takes most of the row. The second is 40 wide but has an ideal
    // width of 400, and that is the band this test expects to show a chevron.
    REBARBANDINFO wide = BandWith(first, 1, 560, 0);
    REBARBANDINFO narrow = BandWith(second, 2, 40, 400);
    SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&wide));
    SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&narrow));
    RECT bandRect{};
    SendMessageA(bar, RB_GETRECT, 1, reinterpret_cast<LPARAM>(&bandRect));
    RBHITTESTINFO hit{};
    // The hit point is 3 pixels in from band 1's right edge, at mid-height. It must hit band index
    // 1 in the chevron part.
    hit.pt = POINT{bandRect.right - 3, (bandRect.top + bandRect.bottom) / 2};
    EXPECT_EQ(SendMessageA(bar, RB_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(RBHT_CHEVRON));
    UINT pushedId = 0;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
        if (msg != WM_NOTIFY || reinterpret_cast<const NMHDR*>(lParam)->code != RBN_CHEVRONPUSHED)
            return false;
        // The notification carries the band's id, 2, not its index, 1.
        pushedId = reinterpret_cast<const NMREBARCHEVRON*>(lParam)->wID;
        *result = 0;
        return true;
    };
    user::ClickAt(bar, hit.pt);
    Pump();
    EXPECT_EQ(pushedId, 2u);
}

TEST_F(RebarTest, BreakStartsANewRow) {
    HWND bar = Bar();
    HWND first = Create(WC_STATIC, "a", 0, RECT{0, 0, 10, 10}, 5);
    HWND second = Create(WC_STATIC, "b", 0, RECT{0, 0, 10, 10}, 6);
    REBARBANDINFO one = BandWith(first, 1, 100, 0);
    REBARBANDINFO two = BandWith(second, 2, 100, 0);
    // With RBBS_BREAK the second band starts a second row, so the bar is two rows of 26, making
    // 52.
    two.fStyle |= RBBS_BREAK;
    SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&one));
    SendMessageA(bar, RB_INSERTBAND, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&two));
    EXPECT_EQ(SendMessageA(bar, RB_GETROWCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageA(bar, RB_GETBARHEIGHT, 0, 0), 52);
}

}  // namespace
}  // namespace corvale::controls::testing
