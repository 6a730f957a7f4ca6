/*
 * Checks DestroyCursor on two kinds of cursor. A cursor made from a mask bitmap is ended for good,
 * so later calls on it find nothing. The shared system cursors are reported destroyed yet stay
 * loadable under the same handle. A null handle is refused.
 */
#include "platform/user/cursor.h"

#include <gtest/gtest.h>

#include "platform/gdi/icon.h"
#include "platform/gdi/objects.h"

namespace corvale::user {
namespace {

HCURSOR MakeCursor() {
    // With no color bitmap the mask holds the AND and XOR halves stacked, so a 16 x 32 mask makes
    // a 16 x 16 cursor.
    HBITMAP mask = CreateBitmap(16, 32, 1, 1, nullptr);
    ICONINFO info{};
    info.fIcon = FALSE;
    info.xHotspot = 3;
    info.yHotspot = 4;
    info.hbmMask = mask;
    HCURSOR cursor = CreateIconIndirect(&info);
    DeleteObject(mask);
    return cursor;
}

TEST(CursorTest, DestroyCursorEndsAMadeCursorOnce) {
    HCURSOR cursor = MakeCursor();
    ASSERT_NE(cursor, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cursor, &info));
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);

    EXPECT_TRUE(DestroyCursor(cursor));
    EXPECT_FALSE(GetIconInfo(cursor, &info)) << "the icon object is gone";
    EXPECT_FALSE(DestroyCursor(cursor)) << "a second destroy finds nothing";
}

TEST(CursorTest, DestroyCursorLeavesSystemCursorsShared) {
    for (LPCSTR id : {IDC_ARROW, IDC_IBEAM, IDC_WAIT, IDC_SIZEWE, IDC_HAND, IDC_HELP}) {
        HCURSOR shared = LoadCursorA(nullptr, id);
        ASSERT_NE(shared, nullptr);
        EXPECT_TRUE(DestroyCursor(shared));
        EXPECT_EQ(LoadCursorA(nullptr, id), shared);
        EXPECT_NE(SystemCursorId(shared), 0u);
    }
}

TEST(CursorTest, DestroyCursorRefusesNothing) { EXPECT_FALSE(DestroyCursor(nullptr)); }

}  // namespace
}  // namespace corvale::user
