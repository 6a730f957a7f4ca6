// The extended combo box as the system documents it: the indexes its item messages answer,
// its fixed height, what its edit is sent when the edit item is set, a choice made with the
// mouse in the dropped list, and callback fields asked of the parent.
#include <string>
#include <vector>

#include "platform/controls/combo_box_ex.h"
#include "platform/user/message_spy.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// Control id given to Create for every combo in this file; the parent's notification records carry
// it.
constexpr int kId = 1041;

// Adds helpers on top of ControlTest (which supplies Create, Text, s_handler and m_parent) to
// build an extended combo and reach its inner combo, its edit and the geometry of its drop button.
class ComboBoxExFidelityTest : public ControlTest {
protected:
    // The default style is CBS_DROPDOWN, so the control has an edit. The 300-pixel height asked
    // for is not kept: the control settles on its own fixed height, which ItsHeightIsFixed reads
    // back.
    HWND ComboEx(RECT r = RECT{0, 0, 300, 300}) {
        return Create(WC_COMBOBOXEXA, "", WS_BORDER | CBS_DROPDOWN, r, kId);
    }
    // Only CBEIF_TEXT is in the mask, so the control reads just the text. It returns the index the
    // item landed at, or -1 when the index is refused.
    static LRESULT Insert(HWND combo, INT_PTR at, const char* text) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = at;
        item.pszText = const_cast<char*>(text);
        return SendMessageA(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    // Inner is the combo box the control wraps. Edit is that combo's edit, which is null for a
    // list-only control.
    static HWND Inner(HWND combo) { return reinterpret_cast<HWND>(SendMessageA(combo, CBEM_GETCOMBOCONTROL, 0, 0)); }
    static HWND Edit(HWND combo) { return reinterpret_cast<HWND>(SendMessageA(combo, CBEM_GETEDITCONTROL, 0, 0)); }
    // cbSize must be filled in before CB_GETCOMBOBOXINFO. The rcButton and hwndList it returns are
    // used to aim mouse messages at the drop button and at the dropped list.
    static COMBOBOXINFO Info(HWND inner) {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        SendMessageA(inner, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
};

// Insert indexes may equal the count, which appends. Get and set indexes must name an existing
// item; -1 is the edit item, so it is not among the bad ones. Deletes answer the count left, or
// CB_ERR once nothing is at the index.
TEST_F(ComboBoxExFidelityTest, ItemMessagesAnswerIndexesAndRefuseItemsThatAreNot) {
    HWND combo = ComboEx();
    // Trace: First goes to 0, Second to 1, Third at 2 (equal to the count) to 2, and Middle at 1
    // to 1, pushing the rest down. The order is First, Middle, Second, Third, four items in all.
    const std::pair<INT_PTR, const char*> inserts[] = {{-1, "First"}, {-1, "Second"}, {2, "Third"}, {1, "Middle"}};
    const LRESULT placed[] = {0, 1, 2, 1};
    for (size_t i = 0; i < std::size(inserts); ++i)
        EXPECT_EQ(Insert(combo, inserts[i].first, inserts[i].second), placed[i]) << inserts[i].second;
    char buffer[32] = {};
    // 4 equals the count after the inserts. That is valid as an insert position, but it is not an
    // item to get or set.
    for (INT_PTR bad : {INT_PTR{99}, INT_PTR{4}, INT_PTR{-2}}) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = bad;
        item.pszText = buffer;
        item.cchTextMax = sizeof(buffer);
        EXPECT_EQ(SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0) << bad;
        // The same bad index must also be refused when the item carries text to write.
        item.pszText = const_cast<char*>("x");
        EXPECT_EQ(SendMessageA(combo, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0) << bad;
    }
    // 0 and 3 are the first and last of the four items.
    for (INT_PTR good : {INT_PTR{0}, INT_PTR{3}}) {
        COMBOBOXEXITEMA item{};
        item.mask = CBEIF_TEXT;
        item.iItem = good;
        item.pszText = const_cast<char*>("set");
        EXPECT_NE(SendMessageA(combo, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0) << good;
    }
    // Each pair is the index to delete and the count expected afterwards. Four deletes empty the
    // control, and the fifth, on an empty control, answers CB_ERR.
    const std::pair<WPARAM, LRESULT> deletes[] = {{3, 3}, {0, 2}, {0, 1}, {0, 0}, {0, CB_ERR}};
    for (const auto& [index, left] : deletes)
        EXPECT_EQ(SendMessageA(combo, CBEM_DELETEITEM, index, 0), left) << index;
}

// WM_WINDOWPOSCHANGING is sent straight to the control, and the control must rewrite pos.cy to its
// current height. The message must answer 0.
TEST_F(ComboBoxExFidelityTest, ItsHeightIsFixed) {
    HWND combo = ComboEx();
    RECT r{};
    GetWindowRect(combo, &r);
    int height = r.bottom - r.top;
    // One request is twice the current height and one is half of it. Both must come back clamped
    // to the current height.
    for (int asked : {height * 2, height / 2}) {
        WINDOWPOS pos{};
        pos.hwnd = combo;
        // The width is left as it is, so only cy is in question.
        pos.cx = r.right - r.left;
        pos.cy = asked;
        pos.flags = SWP_NOMOVE | SWP_NOZORDER;
        EXPECT_EQ(SendMessageA(combo, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos)), 0) << asked;
        EXPECT_EQ(pos.cy, height) << asked;
    }
}

// Setting item -1 must give the edit a WM_SETTEXT and then two EM_SETSEL messages: first 0..0,
// then 0..-1, which selects all of the text.
TEST_F(ComboBoxExFidelityTest, SettingTheEditItemSetsTheTextThenSelectsIt) {
    HWND combo = ComboEx();
    HWND edit = Edit(combo);
    ASSERT_NE(edit, nullptr);
    user::MessageSpy spy;
    spy.Watch(edit);
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT;
    item.iItem = -1;
    item.pszText = const_cast<char*>("test");
    EXPECT_EQ(SendMessageA(combo, CBEM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item)), 1);
    std::vector<user::SpyMessage> got;
    // Only these two message kinds are kept, so any other traffic the edit receives does not
    // affect the order being compared.
    for (const user::SpyMessage& m : spy.Messages())
        if (m.message == WM_SETTEXT || m.message == EM_SETSEL)
            got.push_back(m);
    // CompareMessages answers an empty string when the sequences match, and a description of the
    // difference otherwise.
    EXPECT_EQ(user::CompareMessages(got, {{WM_SETTEXT, user::kSpySent},
                                          {EM_SETSEL, user::kSpySent, WPARAM{0}, LPARAM{0}},
                                          {EM_SETSEL, user::kSpySent, WPARAM{0}, LPARAM{-1}}}),
              "");
}

// A press on the drop button takes the focus and drops the list; a release over an item
// chooses it, ends the edit as a drop-down choice and leaves the focus in the edit.
TEST_F(ComboBoxExFidelityTest, ChoosingWithTheMouseInTheDroppedList) {
    // The 16 items are more than a 150-pixel-high control is likely to show at once, which makes
    // the top-index check at the press meaningful.
    HWND combo = ComboEx(RECT{0, 0, 200, 150});
    for (int i = 0; i < 16; ++i)
        Insert(combo, -1, ("item " + std::to_string(i)).c_str());
    std::vector<int> endedWhy;
    // Records the iWhy of every CBEN_ENDEDITA notification. Returning false leaves the parent's
    // own handling in place.
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg == WM_NOTIFY && reinterpret_cast<NMHDR*>(lParam)->code == CBEN_ENDEDITA)
            endedWhy.push_back(reinterpret_cast<NMCBEENDEDITA*>(lParam)->iWhy);
        return false;
    };
    // The focus starts on the parent, so the press on the button must take the focus itself.
    SetFocus(m_parent);
    HWND inner = Inner(combo);
    RECT button = Info(inner).rcButton;
    // The middle of rcButton, in the inner combo's client coordinates. That is why the press and
    // release go to inner rather than to combo.
    LPARAM at = MAKELPARAM((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    EXPECT_NE(SendMessageA(inner, WM_LBUTTONDOWN, MK_LBUTTON, at), 0);
    // The focus may land on the inner combo or on its edit child; either counts.
    EXPECT_TRUE(GetFocus() == inner || IsChild(inner, GetFocus())) << "the focus went to the combo";
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETTOPINDEX, 0, 0), 0);
    EXPECT_NE(SendMessageA(inner, WM_LBUTTONUP, 0, at), 0);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "a release on the button leaves the list down";

    HWND list = Info(inner).hwndList;
    RECT item{};
    // The item rectangle is in the list's own client coordinates. Its middle is used for the move,
    // the press and the release alike.
    SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    LPARAM over = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    // The move comes first so the list tracks item 4 before the button goes down.
    EXPECT_EQ(SendMessageA(list, WM_MOUSEMOVE, 0, over), 0);
    EXPECT_EQ(SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, over), 0);
    EXPECT_TRUE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) << "still down after the press";
    EXPECT_EQ(SendMessageA(list, WM_LBUTTONUP, 0, over), 0);
    EXPECT_FALSE(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 4);
    // Exactly one end of edit is expected, and it is reported as caused by the drop-down.
    EXPECT_EQ(endedWhy, std::vector<int>{CBENF_DROPDOWN});
    EXPECT_EQ(GetFocus(), Edit(combo));
    // The handler captures locals by reference, so it is cleared before they go out of scope.
    s_handler = nullptr;
}

// The item stores a callback marker in every field. Each CBEM_GETITEMA, whatever mix of bits its
// mask holds, must raise exactly one CBEN_GETDISPINFOA notification.
TEST_F(ComboBoxExFidelityTest, EveryCallbackFieldIsAskedOfTheParentOnce) {
    HWND combo = ComboEx();
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY | CBEIF_INDENT;
    item.iItem = 0;
    item.pszText = LPSTR_TEXTCALLBACKA;
    item.iImage = I_IMAGECALLBACK;
    item.iSelectedImage = I_IMAGECALLBACK;
    item.iOverlay = I_IMAGECALLBACK;
    item.iIndent = I_INDENTCALLBACK;
    // Inserting at 0 into an empty control places the item at 0.
    EXPECT_EQ(SendMessageA(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)), 0);
    // A copy of the fields seen in one notification. buffer is true when pszText is a real pointer
    // and not the callback marker.
    struct Asked {
        UINT mask;
        int image;
        int selected;
        int overlay;
        int indent;
        int cchTextMax;
        bool buffer;
    };
    std::vector<Asked> asked;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY || reinterpret_cast<NMHDR*>(lParam)->code != CBEN_GETDISPINFOA)
            return false;
        // The item is read only while the notification is being sent, so its fields are copied
        // into Asked.
        const COMBOBOXEXITEMA& i = reinterpret_cast<NMCOMBOBOXEXA*>(lParam)->ceItem;
        asked.push_back({i.mask, i.iImage, i.iSelectedImage, i.iOverlay, i.iIndent, i.cchTextMax,
                         i.pszText != nullptr && i.pszText != LPSTR_TEXTCALLBACKA});
        return false;
    };
    // The last mask combines two fields, to show that they are still asked in a single
    // notification.
    const UINT masks[] = {CBEIF_TEXT, CBEIF_IMAGE, CBEIF_INDENT, CBEIF_OVERLAY, CBEIF_SELECTEDIMAGE,
                          CBEIF_IMAGE | CBEIF_INDENT};
    for (UINT mask : masks) {
        asked.clear();
        char buffer[16] = {};
        COMBOBOXEXITEMA get{};
        get.mask = mask;
        get.iItem = 0;
        get.pszText = buffer;
        // A zero size is passed on so the test can check that the parent receives the caller's
        // cchTextMax unchanged.
        get.cchTextMax = 0;
        EXPECT_EQ(SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&get)), 1) << mask;
        ASSERT_EQ(asked.size(), 1u) << mask;
        // When any image bit is asked, all three image fields reach the parent holding
        // I_IMAGECALLBACK.
        if (mask & (CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_OVERLAY)) {
            EXPECT_EQ(asked[0].image, I_IMAGECALLBACK) << mask;
            EXPECT_EQ(asked[0].selected, I_IMAGECALLBACK) << mask;
            EXPECT_EQ(asked[0].overlay, I_IMAGECALLBACK) << mask;
        }
        // The indent reaches the parent as 0, not as the stored I_INDENTCALLBACK.
        if (mask & CBEIF_INDENT) {
            EXPECT_EQ(asked[0].indent, 0) << mask;
        }
        // For text, the parent gets the caller's buffer pointer together with the zero size.
        if (mask & CBEIF_TEXT) {
            EXPECT_TRUE(asked[0].buffer) << mask;
            EXPECT_EQ(asked[0].cchTextMax, 0) << mask;
        }
    }
    s_handler = nullptr;
}

// Each item the control gains or loses is told to the parent with its index.
TEST_F(ComboBoxExFidelityTest, InsertsAndDeletesAreToldWithTheirIndex) {
    HWND combo = ComboEx();
    std::vector<std::pair<UINT, INT_PTR>> told;
    s_handler = [&](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT*) {
        if (msg != WM_NOTIFY)
            return false;
        auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == CBEN_INSERTITEM || header->code == CBEN_DELETEITEM)
            told.emplace_back(header->code, reinterpret_cast<const NMCOMBOBOXEXA*>(lParam)->ceItem.iItem);
        return false;
    };
    // Trace: First at 0 goes to 0. Index 2 with only one item is refused. Index 1 equals the
    // count, so it appends. -1 appends at 2. Deleting 1 leaves 2 items, and 5 names no item.
    EXPECT_EQ(Insert(combo, 0, "First"), 0);
    EXPECT_EQ(Insert(combo, 2, "Past the end"), -1) << "an index past the end is refused";
    EXPECT_EQ(Insert(combo, 1, "Second"), 1) << "the count is the end";
    EXPECT_EQ(Insert(combo, -1, "Third"), 2);
    EXPECT_EQ(SendMessageA(combo, CBEM_DELETEITEM, 1, 0), 2);
    EXPECT_EQ(SendMessageA(combo, CBEM_DELETEITEM, 5, 0), CB_ERR);
    // The refused insert and the failed delete send nothing, so only four notices are expected.
    const std::vector<std::pair<UINT, INT_PTR>> expected = {
        {CBEN_INSERTITEM, 0}, {CBEN_INSERTITEM, 1}, {CBEN_INSERTITEM, 2}, {CBEN_DELETEITEM, 1}};
    EXPECT_EQ(told, expected);
    s_handler = nullptr;
}

TEST_F(ComboBoxExFidelityTest, ItemsAndSettingsReadBackWhatWasSet) {
    HWND combo = ComboEx();
    COMBOBOXEXITEMA item{};
    item.mask = CBEIF_TEXT | CBEIF_LPARAM | CBEIF_INDENT;
    item.iItem = 0;
    item.pszText = const_cast<char*>("First");
    // Both the lParam and the indent 2 are stored, so each can be read back through both sets of
    // messages.
    item.lParam = 0x77;
    item.iIndent = 2;
    SendMessageA(combo, CBEM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    Insert(combo, -1, "Second");
    char buffer[32] = {};
    COMBOBOXEXITEMA read{};
    read.mask = CBEIF_TEXT | CBEIF_LPARAM | CBEIF_INDENT;
    read.iItem = 0;
    read.pszText = buffer;
    read.cchTextMax = sizeof(buffer);
    EXPECT_EQ(SendMessageA(combo, CBEM_GETITEMA, 0, reinterpret_cast<LPARAM>(&read)), TRUE);
    EXPECT_STREQ(buffer, "First");
    EXPECT_EQ(read.lParam, 0x77);
    EXPECT_EQ(read.iIndent, 2);
    // The combo's item data and the extended item's lParam are the same value.
    EXPECT_EQ(SendMessageA(combo, CB_GETITEMDATA, 0, 0), 0x77) << "the item's lParam is its data";
    EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
    // CB_GETLBTEXT answers the length without the terminator: 6 for "Second".
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(buffer)), 6);
    EXPECT_STREQ(buffer, "Second");
    // With two items, index 2 is past the end.
    EXPECT_EQ(SendMessageA(combo, CB_GETLBTEXT, 2, reinterpret_cast<LPARAM>(buffer)), CB_ERR);
    EXPECT_EQ(SendMessageA(combo, CB_SETCURSEL, 1, 0), 1);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    // Selecting an item writes its text into both the control's own text and its edit.
    EXPECT_EQ(Text(combo), "Second") << "the selection shows in the field";
    EXPECT_EQ(Text(Edit(combo)), "Second");

    EXPECT_EQ(SendMessageA(combo, CBEM_GETEXTENDEDSTYLE, 0, 0), 0);
    // A zero mask replaces every style bit. The answer is the style as it was before, which here
    // is 0.
    EXPECT_EQ(SendMessageA(combo, CBEM_SETEXTENDEDSTYLE, 0, CBES_EX_CASESENSITIVE), 0) << "the styles replaced";
    // With a mask, only NOSIZELIMIT is touched, so CASESENSITIVE survives; the answer is the old
    // style.
    EXPECT_EQ(SendMessageA(combo, CBEM_SETEXTENDEDSTYLE, CBES_EX_NOSIZELIMIT, CBES_EX_NOSIZELIMIT),
              CBES_EX_CASESENSITIVE);
    EXPECT_EQ(SendMessageA(combo, CBEM_GETEXTENDEDSTYLE, 0, 0), CBES_EX_CASESENSITIVE | CBES_EX_NOSIZELIMIT)
        << "a mask changes only its bits";
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    // Each set answers the previous list: null the first time, then the list that was set. Passing
    // null hands back that list.
    EXPECT_EQ(SendMessageA(combo, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images)), 0);
    EXPECT_EQ(SendMessageA(combo, CBEM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(images));
    EXPECT_EQ(SendMessageA(combo, CBEM_SETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(images));
    // The test created the list, so it frees it here.
    ImageList_Destroy(images);
}

// A list-only control has no edit to hand out; its field shows the selected item.
TEST_F(ComboBoxExFidelityTest, AListOnlyControlHasNoEdit) {
    HWND combo = Create(WC_COMBOBOXEXA, "", WS_BORDER | CBS_DROPDOWNLIST, RECT{0, 0, 300, 300}, kId);
    EXPECT_EQ(Edit(combo), nullptr);
    HWND inner = Inner(combo);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(GetParent(inner), combo);
    Insert(combo, -1, "Only");
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(Text(combo), "Only");
    EXPECT_FALSE(SendMessageA(combo, CBEM_HASEDITCHANGED, 0, 0));
}

}  // namespace
}  // namespace corvale::controls::testing
