// The pickers' in-memory template read back by the dialog manager's own reader: what
// was written is what a dialog is made from.
#include "platform/mfc/dialog_template_builder.h"

#include <gtest/gtest.h>

#include "platform/controls/api.h"
#include "platform/user/dialog_template.h"

namespace corvale::mfc {
namespace {

TEST(DialogTemplateBuilderTest, DialogAndItemsReadBackAsWritten) {
    // A non-ASCII title checks that text comes back from the reader unchanged.
    DialogTemplateBuilder t("Cölor", WS_POPUP | WS_CAPTION, 152, 96);
    struct Item {
        const char* cls;
        const char* text;
        WORD id;
        DWORD style;
        short x, y, cx, cy;
    } const items[] = {
        {"Static", "&Basic colors:", 0xFFFF, WS_VISIBLE | SS_LEFT, 4, 4, 140, 9},
        {"Button", "OK", IDOK, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, 4, 70, 44, 14},
        {"CorvaleColorDialogPart", "", 720, WS_TABSTOP, 4, 14, 140, 50},
    };
    // Items are added in array order, and the reader must return them in that same order.
    for (const Item& item : items)
        t.Add(item.cls, item.text, item.id, item.style, item.x, item.y, item.cx, item.cy);

    std::optional<corvale::user::DialogTemplate> read =
        corvale::user::ParseDialogTemplate(t.Bytes().data(), t.Bytes().size());
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->title, "Cölor");
    // The builder adds DS_SETFONT to the given style, together with an 8-point MS Shell Dlg font
    // that the next checks read back.
    EXPECT_EQ(read->style, static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(read->cx, 152);
    EXPECT_EQ(read->cy, 96);
    EXPECT_TRUE(read->hasFont);
    EXPECT_EQ(read->pointSize, 8);
    EXPECT_EQ(read->face, "MS Shell Dlg");
    ASSERT_EQ(read->items.size(), std::size(items));
    for (size_t i = 0; i < std::size(items); ++i) {
        const corvale::user::DialogItemTemplate& got = read->items[i];
        EXPECT_EQ(got.windowClass.text, items[i].cls) << i;
        EXPECT_EQ(got.title.text, items[i].text) << i;
        EXPECT_EQ(got.id, items[i].id) << i;
        // Each item gains WS_CHILD on top of the style it was given, and the builder writes no
        // creation data for it.
        EXPECT_EQ(got.style, items[i].style | WS_CHILD) << i;
        EXPECT_EQ(got.x, items[i].x) << i;
        EXPECT_EQ(got.cy, items[i].cy) << i;
        EXPECT_TRUE(got.creationData.empty()) << i;
    }
}

}  // namespace
}  // namespace corvale::mfc
