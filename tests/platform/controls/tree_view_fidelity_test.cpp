// The tree view against documented Windows behaviour: label editing and its answers,
// expanding by program, the check-box state images and the label tip.
#include "platform/controls/tree_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/controls/edit.h"
#include "platform/controls/tooltip.h"
#include "platform/core/clock.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

// SetUp answers the tree's notifications through AnswerNotices, using the fields below as the
// answers and recording what each notification carried; each test sets those fields before it
// acts.
class TreeFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        // The lambda captures this, so the answers and records are per-test fields rather than
        // statics.
        AnswerNotices([this](const NMHDR* header, LPARAM lParam, LRESULT* result) {
            if (header->code == TVN_BEGINLABELEDIT) {
                *result = refuseEdit;
                return true;
            }
            if (header->code == TVN_ENDLABELEDIT) {
                const char* text = reinterpret_cast<const NMTVDISPINFO*>(lParam)->item.pszText;
                // A null text is recorded as "(null)", so an edit cancelled with Escape is told
                // apart from one ending with an empty label.
                endTexts.push_back(text ? text : "(null)");
                *result = acceptEdit;
                return true;
            }
            if (header->code == TVN_GETDISPINFO) {
                NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
                asked.push_back(info->item);
                // The answer is "asked N", N being the number of requests so far, so each read
                // shows whether the tree asked again; the copy is bounded by the buffer size the
                // tree gave.
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "asked %zu", asked.size());
                // TVIF_DI_SETITEM asks the tree to keep the text, after which it stops asking.
                if (keepCallbackText)
                    info->item.mask |= TVIF_DI_SETITEM;
                return true;
            }
            if (header->code == TVN_SINGLEEXPAND) {
                singleExpands.push_back(*reinterpret_cast<const NMTREEVIEW*>(lParam));
                *result = singleExpandAnswer;
                return true;
            }
            // Records the item's state at TVN_ITEMEXPANDED; the notification is not answered and
            // falls through to return false.
            if (header->code == TVN_ITEMEXPANDED)
                expandedStates.push_back(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.state);
            if (header->code == TVN_ITEMCHANGING) {
                changes.push_back(*reinterpret_cast<const NMTVITEMCHANGE*>(lParam));
                // The Notice is added here so TVN_ITEMCHANGING shows up among the codes
                // CodesFrom(1016) reads, in order with NM_CLICK and TVN_ITEMCHANGED.
                s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(header->idFrom), header->code});
                *result = refuseChange;
                return true;
            }
            return false;
        });
    }
    // Every tree gets WS_BORDER, a 200 by 200 area at (10,10) and id 1016, the id CodesFrom
    // filters on.
    HWND Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) {
        return Create(WC_TREEVIEW, "", style | WS_BORDER, RECT{10, 10, 210, 210}, 1016);
    }
    // Appends a text-only item at the end of the parent's children and returns its handle, or 0 on
    // failure.
    HTREEITEM Add(HWND tree, HTREEITEM parent, const char* text) {
        TVINSERTSTRUCT in{};
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // Reads the state-image bits only: INDEXTOSTATEIMAGEMASK(1) is unchecked and (2) checked in
    // these tests.
    UINT Check(HWND tree, HTREEITEM item) {
        return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
    }
    // Answer to TVN_BEGINLABELEDIT; FALSE lets the edit begin.
    LRESULT refuseEdit = FALSE;
    // Answer to TVN_ENDLABELEDIT; TRUE accepts the new text.
    LRESULT acceptEdit = TRUE;
    LRESULT refuseChange = FALSE;
    bool keepCallbackText = false;
    // Answer to TVN_SINGLEEXPAND; TVNRET_SKIPOLD and TVNRET_SKIPNEW keep the old or new item as it
    // is.
    LRESULT singleExpandAnswer = TVNRET_DEFAULT;
    // Each TVN_GETDISPINFO request's item, in order; its size gives the count written into the
    // callback text.
    std::vector<TVITEM> asked;
    std::vector<NMTREEVIEW> singleExpands;
    std::vector<std::string> endTexts;
    std::vector<UINT> expandedStates;
    // Each TVN_ITEMCHANGING request, for the old and new state bits.
    std::vector<NMTVITEMCHANGE> changes;
};

struct EditCase {
    const char* what;
    LRESULT refuseBegin;
    LRESULT acceptEnd;
    // A code of 0 ends the edit by moving the focus to another window instead of pressing a key.
    BYTE endKey;  // VK_RETURN, VK_ESCAPE, or 0 for the focus moving away
    bool editorMade;
    std::vector<std::string> endTexts;
    std::string textAfter;
};

// Each case renames "old" to "renamed" in the editor and ends the edit; the owner's answers decide
// what text the end notification carries and whether the label keeps it.
TEST_F(TreeFidelityTest, LabelEditsEndAsTheOwnerAnswers) {
    const EditCase cases[] = {
        {"Enter, accepted", FALSE, TRUE, VK_RETURN, true, {"renamed"}, "renamed"},
        {"Enter, refused", FALSE, FALSE, VK_RETURN, true, {"renamed"}, "old"},
        {"Escape: no text, answer ignored", FALSE, TRUE, VK_ESCAPE, true, {"(null)"}, "old"},
        {"focus lost keeps the text", FALSE, TRUE, 0, true, {"renamed"}, "renamed"},
        {"begin refused: no editor", TRUE, TRUE, VK_RETURN, false, {}, "old"},
    };
    for (const EditCase& c : cases) {
        HWND tree = Tree(TVS_EDITLABELS);
        // The second window exists only to take the focus in the focus-lost case; each pass
        // destroys both windows.
        HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 77);
        HTREEITEM item = Add(tree, TVI_ROOT, "old");
        SetFocus(tree);
        refuseEdit = c.refuseBegin;
        acceptEdit = c.acceptEnd;
        endTexts.clear();
        // TVM_EDITLABEL answers the editor's handle, or 0 when the begin was refused.
        HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
        EXPECT_EQ(edit != nullptr, c.editorMade) << c.what;
        if (edit) {
            EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit)) << c.what;
            // The text is set straight into the editor before the edit ends.
            SetWindowTextA(edit, "renamed");
            if (c.endKey)
                user::PressKey(c.endKey);
            else
                SetFocus(other);
            Pump();
            // However the edit ends, the editor window is destroyed.
            EXPECT_FALSE(IsWindow(edit)) << c.what;
        }
        EXPECT_EQ(endTexts, c.endTexts) << c.what;
        EXPECT_EQ(TreeItemText(tree, item), c.textAfter) << c.what;
        DestroyWindow(tree);
        DestroyWindow(other);
    }
}

TEST_F(TreeFidelityTest, TheLabelEditorTakesAtMost259Characters) {
    HWND tree = Tree(TVS_EDITLABELS);
    HTREEITEM item = Add(tree, TVI_ROOT, "old");
    SetFocus(tree);
    HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
    ASSERT_NE(edit, nullptr);
    // The label editor is limited to 259 characters.
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 259);
    // 12345 is no item of this tree, so no editor is made.
    EXPECT_EQ(SendMessageA(tree, TVM_EDITLABEL, 0, 12345), 0) << "no such item";
}

struct ExpandCase {
    const char* what;
    UINT action;
    LRESULT answer;
    std::vector<UINT> codes;
    // Only these two bits are read back, so other state bits do not disturb the comparison.
    UINT stateAfter;  // TVIS_EXPANDED | TVIS_EXPANDEDONCE
};

// The rows run in order on one item: TVM_EXPAND sends TVN_ITEMEXPANDING and TVN_ITEMEXPANDED only
// on the first expansion, before TVIS_EXPANDEDONCE is set; later changes are silent.
TEST_F(TreeFidelityTest, TvmExpandTellsTheOwnerOnlyUntilTheItemWasExpandedOnce) {
    const ExpandCase cases[] = {
        {"first expand", TVE_EXPAND, TRUE, {TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"expand again", TVE_EXPAND, TRUE, {}, TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"collapse after the first", TVE_COLLAPSE, TRUE, {}, TVIS_EXPANDEDONCE},
        {"collapse again", TVE_COLLAPSE, FALSE, {}, TVIS_EXPANDEDONCE},
        {"toggle", TVE_TOGGLE, TRUE, {}, TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"collapse and reset", TVE_COLLAPSE | TVE_COLLAPSERESET, TRUE, {}, 0},
    };
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    for (const ExpandCase& c : cases) {
        s_notices.clear();
        EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, c.action, reinterpret_cast<LPARAM>(site)), c.answer) << c.what;
        std::vector<UINT> codes;
        // Keeps only the expansion codes from the notices of id 1016, ignoring any others the tree
        // sent.
        for (UINT code : CodesFrom(1016))
            if (code == TVN_ITEMEXPANDING || code == TVN_ITEMEXPANDED)
                codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.what;
        EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED | TVIS_EXPANDEDONCE),
                  static_cast<LRESULT>(c.stateAfter))
            << c.what;
    }
    EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(site)), 0)
        << "the reset dropped the children";
    // With the children gone there is nothing to open, so the expansion answers FALSE.
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site))) << "nothing to expand";
}

// At TVN_ITEMEXPANDED on the first expansion the state has TVIS_EXPANDED but not yet
// TVIS_EXPANDEDONCE.
TEST_F(TreeFidelityTest, ExpandedOnceIsSetAfterTheExpandedNotification) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
    ASSERT_EQ(expandedStates.size(), 1u);
    EXPECT_EQ(expandedStates[0] & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), static_cast<UINT>(TVIS_EXPANDED));
}

// Unlike TVM_EXPAND, the minus and plus keys tell the owner both expansion notifications even
// after the item was expanded once.
TEST_F(TreeFidelityTest, TheUsersClicksAlwaysTellTheOwner) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(site));
    s_notices.clear();
    // Keys are sent straight to the tree, so no focus or message queue is involved.
    SendMessageA(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    std::vector<UINT> codes;
    for (UINT code : CodesFrom(1016))
        if (code == TVN_ITEMEXPANDING || code == TVN_ITEMEXPANDED)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
}

// The check boxes' state images are made when the tree first paints.
TEST_F(TreeFidelityTest, CheckBoxesMakeTheStateImageList) {
    // A tree without TVS_CHECKBOXES has no state image list.
    HWND plain = Tree();
    EXPECT_EQ(SendMessageA(plain, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    HWND tree = Tree(TVS_CHECKBOXES);
    // The list for the boxes is made at the first paint, not at creation.
    EXPECT_EQ(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0) << "not before the tree paints";
    UpdateWindow(tree);
    HIMAGELIST states = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
    ASSERT_NE(states, nullptr);
    // Three images: an empty one at index 0, unchecked at 1 and checked at 2.
    EXPECT_EQ(ImageList_GetImageCount(states), 3) << "none, unchecked, checked";
    // Turned on after creation, as Windows programs usually do, the boxes come too.
    HTREEITEM early = Add(plain, TVI_ROOT, "early");
    // The style is added after an item exists; the repaint makes the list and gives that item the
    // unchecked image.
    SetWindowLongA(plain, GWL_STYLE, GetWindowLongA(plain, GWL_STYLE) | TVS_CHECKBOXES);
    InvalidateRect(plain, nullptr, TRUE);
    UpdateWindow(plain);
    EXPECT_NE(SendMessageA(plain, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    EXPECT_EQ(Check(plain, early), INDEXTOSTATEIMAGEMASK(1));
}

// A click on an item's check box toggles it without moving the selection and tells the owner
// NM_CLICK, TVN_ITEMCHANGING and TVN_ITEMCHANGED, in that order.
TEST_F(TreeFidelityTest, AClickOnTheCheckBoxTogglesItAndTellsTheOwner) {
    HWND tree = Tree(TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM first = Add(tree, TVI_ROOT, "Pages");
    HTREEITEM second = Add(tree, TVI_ROOT, "Images");
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    RECT label = TreeItemRect(tree, second, true);
    // The point is 8 pixels, half of a 16-pixel box, left of the label and at its vertical centre;
    // the hit test confirms it lands on the state icon.
    POINT box{label.left - 16 / 2, (label.top + label.bottom) / 2};
    TVHITTESTINFO hit{};
    hit.pt = box;
    SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.hItem, second);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));

    // Only this click's notices are counted.
    s_notices.clear();
    user::ClickAt(tree, box);
    Pump();
    EXPECT_EQ(Check(tree, second), INDEXTOSTATEIMAGEMASK(2));
    EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(first))
        << "the selection stays";
    std::vector<UINT> codes;
    for (UINT code : CodesFrom(1016))
        if (code == NM_CLICK || code == TVN_ITEMCHANGING || code == TVN_ITEMCHANGED)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<UINT>{NM_CLICK, TVN_ITEMCHANGING, TVN_ITEMCHANGED}));
    // One TVN_ITEMCHANGING, carrying only TVIF_STATE and the state image going from 1 to 2.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].hItem, second);
    EXPECT_EQ(changes[0].uChanged, static_cast<UINT>(TVIF_STATE));
    EXPECT_EQ(changes[0].uStateOld & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[0].uStateNew & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    // The owner may keep the box as it is; Space goes the same way.
    refuseChange = TRUE;
    // With the change refused the box stays checked.
    user::ClickAt(tree, box);
    Pump();
    EXPECT_EQ(Check(tree, second), INDEXTOSTATEIMAGEMASK(2));
    refuseChange = FALSE;
    // Accepted again, the click unchecks it.
    user::ClickAt(tree, box);
    Pump();
    EXPECT_EQ(Check(tree, second), INDEXTOSTATEIMAGEMASK(1));
    SetFocus(tree);
    // Space toggles the selected item, "Pages", from 1 to 2.
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Check(tree, first), INDEXTOSTATEIMAGEMASK(2));
}

// The tree makes its own tooltip window at creation unless TVS_NOTOOLTIPS is given.
TEST_F(TreeFidelityTest, TheTreeMakesATipForCutOffLabels) {
    HWND tree = Tree();
    HWND tips = reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    char cls[64] = {};
    GetClassNameA(tips, cls, sizeof(cls));
    EXPECT_STREQ(cls, TOOLTIPS_CLASS);
    EXPECT_EQ(SendMessageA(Tree(TVS_NOTOOLTIPS), TVM_GETTOOLTIPS, 0, 0), 0);

    const char* longText = "A label far too long to be shown whole in this narrow tree";
    HTREEITEM cut = Add(tree, TVI_ROOT, longText);
    HTREEITEM whole = Add(tree, TVI_ROOT, "short");
    // Reads the tip's text for the tool with id 1 on the tree; the buffer size goes in wParam.
    auto tipText = [&]() {
        char text[128] = {};
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = tree;
        tool.uId = 1;
        tool.lpszText = text;
        SendMessageA(tips, TTM_GETTEXTA, sizeof(text), reinterpret_cast<LPARAM>(&tool));
        return std::string(text);
    };
    RECT label = TreeItemRect(tree, cut, true);
    // Moving over a label whose text is cut off by the narrow tree puts the whole label in the
    // tip.
    SendMessageA(tree, WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
    EXPECT_EQ(tipText(), longText);
    label = TreeItemRect(tree, whole, true);
    SendMessageA(tree, WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
    // A label shown whole leaves the tip text empty.
    EXPECT_EQ(tipText(), "") << "a label shown whole needs no tip";
    DestroyWindow(tree);
    // The tree's own tooltip window is destroyed with it.
    EXPECT_FALSE(IsWindow(tips));
}

// An item with LPSTR_TEXTCALLBACK text is asked for it at each read until the owner answers with
// TVIF_DI_SETITEM.
TEST_F(TreeFidelityTest, CallbackTextIsAskedEachTimeUntilTheOwnerSaysKeepIt) {
    HWND tree = Tree();
    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    // The lParam and bold state are set so the request can be checked to carry them.
    in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    in.item.pszText = LPSTR_TEXTCALLBACK;
    in.item.lParam = 42;
    in.item.state = TVIS_BOLD;
    in.item.stateMask = TVIS_BOLD;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    // Cleared after the insert so only the reads below are counted.
    asked.clear();
    EXPECT_EQ(TreeItemText(tree, item), "asked 1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hItem, item);
    // The request asks for the text alone.
    EXPECT_EQ(asked[0].mask, static_cast<UINT>(TVIF_TEXT));
    EXPECT_EQ(asked[0].lParam, 42);
    EXPECT_EQ(asked[0].state & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD)) << "the owner is told the item's state";
    EXPECT_GT(asked[0].cchTextMax, 0);
    EXPECT_EQ(TreeItemText(tree, item), "asked 2") << "asked again";
    keepCallbackText = true;
    // The third answer, made with TVIF_DI_SETITEM, is stored; the fourth read gives it back
    // without asking, so three requests in all.
    EXPECT_EQ(TreeItemText(tree, item), "asked 3");
    EXPECT_EQ(TreeItemText(tree, item), "asked 3") << "TVIF_DI_SETITEM: the tree keeps the text";
    EXPECT_EQ(asked.size(), 3u);
}

// The selection moves TVIS_SELECTED alone; TVIS_FOCUSED is a mark the program sets itself.
TEST_F(TreeFidelityTest, TheSelectionMovesTheSelectedMarkAndTheProgramSetsTheFocusMark) {
    // Selecting moves TVIS_SELECTED from item to item; TVIS_FOCUSED, set by the program, stays
    // where it was set and is not moved by the selection.
    HWND tree = Tree();
    HTREEITEM first = Add(tree, TVI_ROOT, "first");
    HTREEITEM second = Add(tree, TVI_ROOT, "second");
    auto state = [&](HTREEITEM item) {
        return static_cast<UINT>(
            SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_FOCUSED | TVIS_SELECTED));
    };
    EXPECT_EQ(state(first), 0u);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(state(first), static_cast<UINT>(TVIS_SELECTED));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(state(first), 0u);
    EXPECT_EQ(state(second), static_cast<UINT>(TVIS_SELECTED));
    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = first;
    set.state = TVIS_FOCUSED;
    set.stateMask = TVIS_FOCUSED;
    // The focus mark goes on the first item while the second stays selected; each keeps only its
    // own mark.
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(state(first), static_cast<UINT>(TVIS_FOCUSED));
    EXPECT_EQ(state(second), static_cast<UINT>(TVIS_SELECTED));
}

struct ExpandFlagCase {
    const char* what;
    UINT action;
    LRESULT answer;
    // Only these two bits are compared.
    UINT stateAfter;  // TVIS_EXPANDED | TVIS_EXPANDPARTIAL
    bool childrenKept;
};

// Each row acts on the item the row before left. Open points: an action of 0 fails and
// changes nothing; TVE_COLLAPSERESET beside anything but TVE_COLLAPSE is ignored, as is
// TVE_EXPANDPARTIAL beside anything but TVE_EXPAND.
TEST_F(TreeFidelityTest, TvmExpandAnswersEachActionAndFlag) {
    // Each row acts on the state the row before left, starting from a closed item with one child.
    const ExpandFlagCase cases[] = {
        {"no action on a closed item", 0, FALSE, 0, true},
        {"partial expansion", TVE_EXPAND | TVE_EXPANDPARTIAL, TRUE, TVIS_EXPANDED | TVIS_EXPANDPARTIAL, true},
        {"a plain expansion completes it", TVE_EXPAND, TRUE, TVIS_EXPANDED, true},
        {"no action on an open item", 0, FALSE, TVIS_EXPANDED, true},
        {"toggle closes", TVE_TOGGLE, TRUE, 0, true},
        {"toggle opens", TVE_TOGGLE, TRUE, TVIS_EXPANDED, true},
        {"reset beside an expansion is ignored", TVE_EXPAND | TVE_COLLAPSERESET, TRUE, TVIS_EXPANDED, true},
        {"partial beside a collapse is ignored", TVE_COLLAPSE | TVE_EXPANDPARTIAL, TRUE, 0, true},
        {"partial again", TVE_EXPAND | TVE_EXPANDPARTIAL, TRUE, TVIS_EXPANDED | TVIS_EXPANDPARTIAL, true},
        {"a collapse clears the partial mark", TVE_COLLAPSE, TRUE, 0, true},
        {"collapse and reset", TVE_COLLAPSE | TVE_COLLAPSERESET, TRUE, 0, false},
        {"nothing left to expand", TVE_EXPAND, FALSE, 0, false},
    };
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    // The answer, the two state bits and whether a child remains are checked after every row.
    for (const ExpandFlagCase& c : cases) {
        EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, c.action, reinterpret_cast<LPARAM>(site)), c.answer) << c.what;
        EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED | TVIS_EXPANDPARTIAL),
                  static_cast<LRESULT>(c.stateAfter))
            << c.what;
        EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(site)) != 0, c.childrenKept)
            << c.what;
    }
}

// Setting TVS_NOTOOLTIPS after creation destroys the tree's tooltip window; clearing it makes a
// new one, which goes with the tree.
TEST_F(TreeFidelityTest, TheLabelTipComesAndGoesWithTheStyle) {
    HWND tree = Tree();
    HWND tips = reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_NOTOOLTIPS);
    EXPECT_EQ(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0), 0);
    EXPECT_FALSE(IsWindow(tips));
    SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) & ~TVS_NOTOOLTIPS);
    HWND again = reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsWindow(again));
    DestroyWindow(tree);
    EXPECT_FALSE(IsWindow(again));
}

struct KeyOrderCase {
    const char* what;
    BYTE key;
    std::vector<UINT> codes;
};

// TVN_KEYDOWN comes before the selection or expansion notifications the key causes.
TEST_F(TreeFidelityTest, TheKeyIsToldBeforeWhatItDoes) {
    // In order from "site" selected and closed: Down goes to "images" past the closed site, Up
    // comes back, Right opens site, Left closes it, and Home on the first item changes nothing.
    const KeyOrderCase cases[] = {
        {"Down moves the selection", VK_DOWN, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
        {"Up moves it back", VK_UP, {TVN_KEYDOWN, TVN_SELCHANGING, TVN_SELCHANGED}},
        {"Right opens", VK_RIGHT, {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}},
        {"Left closes", VK_LEFT, {TVN_KEYDOWN, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}},
        {"Home on the first item", VK_HOME, {TVN_KEYDOWN}},
    };
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    Add(tree, TVI_ROOT, "images");
    // The selection is set before the focus, so each key starts from site.
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(site));
    SetFocus(tree);
    for (const KeyOrderCase& c : cases) {
        s_notices.clear();
        SendMessageA(tree, WM_KEYDOWN, c.key, 0);
        std::vector<UINT> codes;
        // Keeps only the key, selection and expansion codes from this key's notices.
        for (UINT code : CodesFrom(1016))
            if (code == TVN_KEYDOWN || code == TVN_SELCHANGING || code == TVN_SELCHANGED || code == TVN_ITEMEXPANDING ||
                code == TVN_ITEMEXPANDED)
                codes.push_back(code);
        EXPECT_EQ(codes, c.codes) << c.what;
    }
}

struct SingleExpandCase {
    const char* what;
    LRESULT answer;
    bool ctrl;
    bool oldOpen;
    bool newOpen;
};

// With TVS_SINGLEEXPAND a click on "images" while "pages" is open sends one TVN_SINGLEEXPAND, and
// the owner's answer bits decide which of the two items open or close.
TEST_F(TreeFidelityTest, ASingleExpandClickOpensTheNewItemAndClosesTheOldAsTheOwnerAnswers) {
    const SingleExpandCase cases[] = {
        {"default", TVNRET_DEFAULT, false, false, true},
        {"skip the old", TVNRET_SKIPOLD, false, true, true},
        {"skip the new", TVNRET_SKIPNEW, false, false, false},
        {"skip both", TVNRET_SKIPOLD | TVNRET_SKIPNEW, false, true, false},
        {"Ctrl keeps the old one open", TVNRET_DEFAULT, true, true, true},
    };
    // Each case builds a fresh tree so the expansions of one case do not carry over.
    for (const SingleExpandCase& c : cases) {
        HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SINGLEEXPAND);
        HTREEITEM pages = Add(tree, TVI_ROOT, "pages");
        Add(tree, pages, "index");
        HTREEITEM images = Add(tree, TVI_ROOT, "images");
        Add(tree, images, "logo");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pages));
        // "pages" is open and selected before the click, so it is the old item.
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(pages));
        singleExpands.clear();
        singleExpandAnswer = c.answer;
        RECT label = TreeItemRect(tree, images, true);
        if (c.ctrl)
            user::InjectKey(VK_CONTROL, true);
        user::ClickAt(tree, POINT{label.left + 4, (label.top + label.bottom) / 2});
        Pump();
        if (c.ctrl)
            user::InjectKey(VK_CONTROL, false);
        Pump();
        EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(images)) << c.what;
        // Exactly one TVN_SINGLEEXPAND, naming "pages" as old and "images" as new.
        ASSERT_EQ(singleExpands.size(), 1u) << c.what;
        EXPECT_EQ(singleExpands[0].itemOld.hItem, pages) << c.what;
        EXPECT_EQ(singleExpands[0].itemNew.hItem, images) << c.what;
        auto open = [&](HTREEITEM item) {
            return SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) != 0;
        };
        EXPECT_EQ(open(pages), c.oldOpen) << c.what;
        EXPECT_EQ(open(images), c.newOpen) << c.what;
        DestroyWindow(tree);
    }
}

// A click on the selected item while it is closed opens it; the notification has no old item.
TEST_F(TreeFidelityTest, ASingleExpandClickOnTheSelectedClosedItemOpensIt) {
    HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SINGLEEXPAND);
    HTREEITEM pages = Add(tree, TVI_ROOT, "pages");
    Add(tree, pages, "index");
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pages));
    // Selecting "pages" in a single-expand tree opened it, so it is closed here to give a
    // selected, closed item.
    SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(pages));  // selecting opened it
    singleExpands.clear();
    RECT label = TreeItemRect(tree, pages, true);
    user::ClickAt(tree, POINT{label.left + 4, (label.top + label.bottom) / 2});
    Pump();
    EXPECT_NE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(pages), TVIS_EXPANDED), 0);
    ASSERT_EQ(singleExpands.size(), 1u);
    EXPECT_EQ(singleExpands[0].itemOld.hItem, nullptr);
}

// A disabled tree looks it: the button face behind the rows and grey labels, as long as the
// program gave it no colours of its own; enabled again it is the window colour and text.
TEST_F(TreeFidelityTest, ADisabledTreeDrawsItsRowsGreyOnTheFace) {
    // Disabled, the tree fills behind its rows with the button face and draws labels in grey text;
    // enabled again, it uses the window colour and window text.
    HWND tree = Tree();
    HTREEITEM item = Add(tree, TVI_ROOT, "HHHH");
    struct Look {
        const char* what;
        BOOL enabled;
        COLORREF back;
        COLORREF ink;
        COLORREF otherInk;
    };
    // Each look checks its own ink and forbids the other state's.
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT), black = GetSysColor(COLOR_WINDOWTEXT);
    const Look looks[] = {
        {"disabled", FALSE, GetSysColor(COLOR_BTNFACE), grey, black},
        {"enabled again", TRUE, GetSysColor(COLOR_WINDOW), black, grey},
    };
    // Both looks run on the same tree, so the second also checks that enabling undoes the disabled
    // colours.
    for (const Look& look : looks) {
        EnableWindow(tree, look.enabled);
        UpdateWindow(tree);
        RECT label = TreeItemRect(tree, item, true);
        HDC dc = GetDC(tree);
        // (150,150) is well below the single row, so it shows the background only.
        EXPECT_EQ(GetPixel(dc, 150, 150), look.back) << look.what << ": below the rows";
        ReleaseDC(tree, dc);
        const InkCount inked = CountInk(tree, label, look.ink, look.otherInk);
        // More than 10 pixels of the label in the expected ink, and none in the other.
        EXPECT_GT(inked.ink, 10) << look.what << ": the label's letters in the expected ink";
        EXPECT_EQ(inked.otherInk, 0) << look.what << ": label pixels in the other state's ink";
    }
}

// Lines at the root join the roots to each other: nothing is above the first root, whose
// line starts at its own button; every later root's line comes down from the row above.
TEST_F(TreeFidelityTest, NoLineRunsAboveTheFirstRoot) {
    // With lines at the root, nothing is drawn above the first root's button; a later root's line
    // comes down from the row above.
    HWND tree = Tree();
    HTREEITEM roots[] = {Add(tree, TVI_ROOT, "One"), Add(tree, TVI_ROOT, "Two"), Add(tree, TVI_ROOT, "Three")};
    // The first root gets a child so that it has a button.
    Add(tree, roots[0], "Kid");
    UpdateWindow(tree);
    // The vertical line runs at half the indent from the left.
    const int x = static_cast<int>(SendMessageA(tree, TVM_GETINDENT, 0, 0)) / 2;
    const COLORREF line = GetSysColor(COLOR_GRAYTEXT);
    HDC dc = GetDC(tree);
    // Only the first two roots are checked.
    for (int i = 0; i < 2; ++i) {
        RECT row = TreeItemRect(tree, roots[i], false);
        int dots = 0;
        // From the row's top to just above the button (a box 9 pixels high round the middle).
        for (int y = row.top; y < (row.top + row.bottom) / 2 - 4; ++y)
            dots += GetPixel(dc, x, y) == line;
        if (i == 0) {
            EXPECT_EQ(dots, 0) << "no line above the first root";
        }
        else
            EXPECT_GT(dots, 0) << "the line comes down to root " << i;
    }
    ReleaseDC(tree, dc);
}

// What the parent heard, with the item's state and fields where the notification has them.
struct Heard {
    // The notification code, or WM_CONTEXTMENU for that message.
    UINT code;
    // TVN_ITEMEXPANDING, TVN_ITEMEXPANDED and the selection notifications put itemNew's state
    // here; NM_RCLICK puts 1 when Child is the caret and 0 otherwise.
    UINT state = 0;
    UINT newMask = 0;
    UINT oldMask = 0;
    // How the change came: TVC_BYKEYBOARD, TVC_BYMOUSE or TVC_UNKNOWN for selections, the
    // expansion action for expansions.
    UINT action = 0;
    HTREEITEM newItem = nullptr;
    // For TVN_DELETEITEM this holds the deleted item.
    HTREEITEM oldItem = nullptr;
};

// The tree as the documented cases make it: 120 by 100 with a client edge, lines and buttons
// at the root, label editing, the focus; "Root" with "Child", collapsed.
class TreeBehaviourTest : public ControlTest {
protected:
    // The id every tree in this fixture is created with.
    static constexpr int kId = 100;
    void SetUp() override {
        ControlTest::SetUp();
        // Unlike the fixture above, this handler answers every WM_NOTIFY itself, writing *result
        // and returning true; each code goes into heard except custom draw and display info, which
        // have their own records.
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg == WM_NOTIFYFORMAT) {
                *result = 0;  // an answer that is no format: the tree stays ANSI
                return true;
            }
            if (msg == WM_CONTEXTMENU) {
                // The context menu request is recorded as if it were a notification, so its order
                // after NM_RCLICK can be checked.
                heard.push_back(Heard{WM_CONTEXTMENU});
                return true;
            }
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            // Every field but the code starts at 0 and is filled only for the notifications that
            // carry it.
            Heard h{header->code};
            if (header->code == TVN_ITEMEXPANDING || header->code == TVN_ITEMEXPANDED ||
                header->code == TVN_SELCHANGING || header->code == TVN_SELCHANGED) {
                const NMTREEVIEW* info = reinterpret_cast<const NMTREEVIEW*>(lParam);
                h.state = info->itemNew.state;
                h.newMask = info->itemNew.mask;
                h.oldMask = info->itemOld.mask;
            }
            if (header->code == TVN_ITEMEXPANDING || header->code == TVN_ITEMEXPANDED ||
                header->code == TVN_SELCHANGING || header->code == TVN_SELCHANGED || header->code == TVN_DELETEITEM) {
                const NMTREEVIEW* info = reinterpret_cast<const NMTREEVIEW*>(lParam);
                h.action = info->action;
                h.newItem = info->itemNew.hItem;
                h.oldItem = info->itemOld.hItem;
            }
            // A refused selection or expansion answers TRUE, after recording the request.
            if ((header->code == TVN_SELCHANGING && refuseSelection) ||
                (header->code == TVN_ITEMEXPANDING && refuseExpansion)) {
                heard.push_back(h);
                *result = TRUE;
                return true;
            }
            if (header->code == NM_RCLICK)
                h.state = static_cast<UINT>(SendMessageA(header->hwndFrom, TVM_GETNEXTITEM, TVGN_CARET, 0) ==
                                            reinterpret_cast<LRESULT>(child));
            // The stage is recorded and answered; other stages get CDRF_DODEFAULT.
            if (header->code == NM_CUSTOMDRAW) {
                const NMTVCUSTOMDRAW* draw = reinterpret_cast<const NMTVCUSTOMDRAW*>(lParam);
                stages.push_back(draw->nmcd.dwDrawStage);
                *result = draw->nmcd.dwDrawStage == CDDS_PREPAINT       ? prePaintAnswer
                          : draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT ? itemPrePaintAnswer
                                                                        : CDRF_DODEFAULT;
                return true;
            }
            if (header->code == TVN_GETDISPINFO) {
                NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
                ++dispInfos;
                // Image 5 answers every callback image request.
                info->item.iImage = 5;
                if (answerState) {
                    info->item.mask |= TVIF_STATE;
                    // With answerState the owner also answers a state: selected, state image 2 and
                    // overlay 3.
                    info->item.state = TVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2) | INDEXTOOVERLAYMASK(3);
                }
                return true;
            }
            // The editor already exists when TVN_BEGINLABELEDIT is sent, so its text can be
            // replaced here; the notification then falls through to be recorded and answered 0,
            // which lets the edit begin.
            if (header->code == TVN_BEGINLABELEDIT && beginText) {
                HWND edit = reinterpret_cast<HWND>(SendMessageA(header->hwndFrom, TVM_GETEDITCONTROL, 0, 0));
                SetWindowTextA(edit, beginText);
            }
            // TRUE accepts the edited text.
            if (header->code == TVN_ENDLABELEDIT) {
                heard.push_back(h);
                *result = TRUE;
                return true;
            }
            heard.push_back(h);
            *result = 0;
            return true;
        };
    }
    HWND Tree(DWORD extra = 0, DWORD base = TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS | TVS_EDITLABELS) {
        // 120 by 100 with a client edge, at the corner of the parent.
        HWND tree = Create(WC_TREEVIEW, "", base | extra, RECT{0, 0, 120, 100}, kId, WS_EX_CLIENTEDGE);
        // Each tree takes the focus, which keyboard and announcement tests rely on.
        SetFocus(tree);
        return tree;
    }
    HTREEITEM Insert(HWND tree, HTREEITEM parent, const char* text, HTREEITEM after = TVI_LAST) {
        TVINSERTSTRUCT in{};
        in.hParent = parent;
        in.hInsertAfter = after;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    // Root with one Child, both collapsed; notifications from the inserts are dropped so each test
    // starts with an empty record.
    HWND Filled(DWORD extra = 0) {
        HWND tree = Tree(extra);
        root = Insert(tree, TVI_ROOT, "Root");
        child = Insert(tree, root, "Child", TVI_FIRST);
        heard.clear();
        return tree;
    }
    // The default mask reads every state bit in the low 16.
    UINT State(HWND tree, HTREEITEM item, UINT mask = 0xFFFF) {
        return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
    }
    LRESULT SelectItem(HWND tree, HTREEITEM item) {
        return SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Heard& h : heard)
            codes.push_back(h.code);
        return codes;
    }
    // Whether the item's label is drawn in the highlight colour, once the tree has painted.
    static bool Highlighted(HWND tree, HTREEITEM item) {
        // Paints first so the pixels reflect the current state.
        UpdateWindow(tree);
        RECT label = TreeItemRect(tree, item, true);
        HDC dc = GetDC(tree);
        int count = 0;
        // Counts pixels along the label's middle row in the highlight colour.
        for (int x = label.left; x < label.right; ++x)
            count += GetPixel(dc, x, (label.top + label.bottom) / 2) == GetSysColor(COLOR_HIGHLIGHT);
        ReleaseDC(tree, dc);
        // More than three, so a stray pixel does not count as a highlighted label.
        return count > 3;
    }
    std::vector<std::string> Order(HWND tree) {
        std::vector<std::string> order;
        // Depth first, in the tree's order.
        std::function<void(HTREEITEM)> walk = [&](HTREEITEM item) {
            // Walks each sibling in turn and recurses into its first child before moving on.
            for (; item; item = TreeNext(tree, TVGN_NEXT, item)) {
                order.push_back(TreeItemText(tree, item));
                walk(TreeNext(tree, TVGN_CHILD, item));
            }
        };
        walk(TreeNext(tree, TVGN_ROOT));
        return order;
    }

    HTREEITEM root = nullptr;
    HTREEITEM child = nullptr;
    std::vector<Heard> heard;
    std::vector<DWORD> stages;
    LRESULT prePaintAnswer = CDRF_DODEFAULT;
    LRESULT itemPrePaintAnswer = CDRF_DODEFAULT;
    // Counts TVN_GETDISPINFO requests.
    int dispInfos = 0;
    bool answerState = false;
    const char* beginText = nullptr;
    bool refuseSelection = false;
    bool refuseExpansion = false;
};

// Short names for the expansion codes in the step tables.
constexpr UINT kExpanding = TVN_ITEMEXPANDING;
constexpr UINT kExpanded = TVN_ITEMEXPANDED;

// Inserting two items sends the tree nothing but the two TVM_INSERTITEM messages, painting and
// font queries aside.
TEST_F(TreeBehaviourTest, InsertingSendsTheTreeNothingButTheInserts) {
    HWND tree = Tree();
    user::MessageSpy spy;
    spy.Watch(tree);
    for (UINT noise : {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETFONT})
        spy.Ignore(noise);
    HTREEITEM first = Insert(tree, TVI_ROOT, "Root");
    HTREEITEM second = Insert(tree, first, "Child", TVI_FIRST);
    EXPECT_NE(first, nullptr);
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TVM_INSERTITEM}, {TVM_INSERTITEM}}), "");
    // Deleting everything from a tree with no items still succeeds.
    EXPECT_EQ(SendMessageA(Tree(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)), TRUE) << "an empty tree";
}

// Item texts, states and child counts read back as set.
TEST_F(TreeBehaviourTest, ItemTextsStatesAndChildrenReadBack) {
    HWND tree = Filled();
    // No text is a callback text: the owner is asked for it.
    TVITEM set{};
    set.mask = TVIF_TEXT;
    set.hItem = child;
    // Setting a null text makes the text a callback, so the next read asks the owner once.
    set.pszText = nullptr;
    EXPECT_EQ(SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)), TRUE);
    dispInfos = 0;
    TreeItemText(tree, child);
    EXPECT_EQ(dispInfos, 1) << "asked for the text";

    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    // An item inserted with an empty mask has no text.
    HTREEITEM bare = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    // The buffer starts as "Blah" so the test can see the read overwrite it with an empty string.
    char text[16] = "Blah";
    TVITEM query{};
    query.mask = TVIF_TEXT;
    query.hItem = bare;
    query.pszText = text;
    query.cchTextMax = sizeof(text);
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, "") << "an item made with no fields has no text";

    set = TVITEM{};
    set.mask = TVIF_STATE;
    set.hItem = root;
    set.state = TVIS_FOCUSED;
    set.stateMask = TVIS_FOCUSED;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    query = TVITEM{};
    query.mask = TVIF_TEXT;
    query.hItem = root;
    query.pszText = text;
    query.cchTextMax = sizeof(text);
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)), TRUE);
    EXPECT_STREQ(text, "Root");
    // The read asked only for the text, but the item's state comes back too.
    EXPECT_EQ(query.state, static_cast<UINT>(TVIS_FOCUSED)) << "the state comes back unasked";

    // Another tree reads an item through its handle all the same.
    HWND other = Tree();
    Insert(other, TVI_ROOT, "Other");
    query = TVITEM{};
    query.mask = TVIF_STATE;
    query.hItem = root;
    query.stateMask = 0xFFFF;
    // A TVM_GETITEM sent to another tree with Root's handle still reads Root's state.
    EXPECT_EQ(SendMessageA(other, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query)), TRUE);
    EXPECT_EQ(query.state, static_cast<UINT>(TVIS_FOCUSED));

    // A child count read and written back stops following the children.
    query = TVITEM{};
    query.mask = TVIF_CHILDREN;
    query.hItem = root;
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_EQ(query.cChildren, 1);
    // Writing back the count just read fixes it at 1, so deleting the only child leaves it at 1;
    // the 7 makes sure the second read really fills the field.
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&query));
    SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
    query.cChildren = 7;
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_EQ(query.cChildren, 1);

    // WM_SETREDRAW answers 0 either way, and deleting while redraw is off succeeds.
    EXPECT_EQ(SendMessageA(tree, WM_SETREDRAW, FALSE, 0), 0);
    EXPECT_EQ(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root)), TRUE);
    EXPECT_EQ(SendMessageA(tree, WM_SETREDRAW, TRUE, 0), 0);
}

// TVGN_CHILD from no item or from TVI_ROOT gives the first top item; from Root it gives Child.
TEST_F(TreeBehaviourTest, GetNextChildOfNothingOrTheRootIsTheFirstItem) {
    HWND tree = Filled();
    struct Case {
        LPARAM from;
        HTREEITEM want;
    };
    const Case cases[] = {{0, root}, {reinterpret_cast<LPARAM>(root), child}, {reinterpret_cast<LPARAM>(TVI_ROOT), root}};
    for (const Case& c : cases)
        EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, c.from), reinterpret_cast<LRESULT>(c.want)) << c.from;
}

// An image the owner gives is asked once; the state comes back with it, merged with the
// owner's state answer; the check boxes' state image is never asked.
TEST_F(TreeBehaviourTest, CallbackImagesAreAskedOnceAndTheStateComesWithThem) {
    // An owner-given image is asked for at each read together with the state; the check-box state
    // image is never asked for.
    HWND tree = Filled();
    // Check boxes are turned on after the items exist, and the items read back the unchecked
    // image.
    SetWindowLongA(tree, GWL_STYLE, GetWindowLongA(tree, GWL_STYLE) | TVS_CHECKBOXES);
    TVITEM set{};
    set.mask = TVIF_IMAGE;
    set.hItem = root;
    set.iImage = I_IMAGECALLBACK;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    // No selection, so TVIS_SELECTED does not show in the state read below.
    SelectItem(tree, nullptr);
    TVITEM query{};
    query.mask = TVIF_STATE;
    query.hItem = root;
    query.stateMask = 0xFFFF;
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
    EXPECT_EQ(query.state, INDEXTOSTATEIMAGEMASK(1));
    // The state read alone does not ask the owner, although the image is a callback.
    EXPECT_EQ(dispInfos, 0) << "no callback for the state";

    set.mask = TVIF_STATE;
    set.state = TVIS_FOCUSED;
    set.stateMask = TVIS_FOCUSED;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    // First without and then with a state in the owner's answer.
    for (bool merged : {false, true}) {
        answerState = merged;
        dispInfos = 0;
        query = TVITEM{};
        query.mask = TVIF_IMAGE;
        query.hItem = root;
        SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
        EXPECT_EQ(dispInfos, 1);
        EXPECT_EQ(query.iImage, 5);
        // The owner's bits join the focus mark set by the program, and its image 2 replaces the
        // item's image 1.
        UINT want = merged ? (TVIS_FOCUSED | TVIS_SELECTED | INDEXTOSTATEIMAGEMASK(2) | INDEXTOOVERLAYMASK(3))
                           : (TVIS_FOCUSED | INDEXTOSTATEIMAGEMASK(1));
        EXPECT_EQ(query.state, want) << merged;
    }
}

struct SelectExpandStep {
    const char* what;
    enum Kind { SelectRoot, SelectChild, Expand } kind;
    UINT action;
    LRESULT answer;
    std::vector<UINT> codes;
};

// Each step selects or expands Root or Child and checks the answer and the notifications:
// repeating a selection or collapsing a closed item tells nothing, and collapse with reset tells
// only the deletion of Child.
TEST_F(TreeBehaviourTest, SelectingAndExpandingTellTheParentAsDocumented) {
    const SelectExpandStep steps[] = {
        {"select Root", SelectExpandStep::SelectRoot, 0, TRUE, {TVN_SELCHANGING, TVN_SELCHANGED}},
        {"select Root again", SelectExpandStep::SelectRoot, 0, TRUE, {}},
        {"collapse the collapsed Root", SelectExpandStep::Expand, TVE_COLLAPSE, FALSE, {}},
        {"expand Root", SelectExpandStep::Expand, TVE_EXPAND, TRUE, {kExpanding, kExpanded}},
        {"select Child", SelectExpandStep::SelectChild, 0, TRUE, {TVN_SELCHANGING, TVN_SELCHANGED}},
        {"select Child again", SelectExpandStep::SelectChild, 0, TRUE, {}},
        {"back to Root", SelectExpandStep::SelectRoot, 0, TRUE, {TVN_SELCHANGING, TVN_SELCHANGED}},
        {"collapse and reset", SelectExpandStep::Expand, TVE_COLLAPSE | TVE_COLLAPSERESET, TRUE,
         {static_cast<UINT>(TVN_DELETEITEM)}},
    };
    // The same tree runs through all steps, so each step starts from the state the one before
    // left.
    HWND tree = Filled();
    for (const SelectExpandStep& step : steps) {
        heard.clear();
        LRESULT answer = step.kind == SelectExpandStep::Expand
                             ? SendMessageA(tree, TVM_EXPAND, step.action, reinterpret_cast<LPARAM>(root))
                             : SelectItem(tree, step.kind == SelectExpandStep::SelectRoot ? root : child);
        EXPECT_EQ(answer, step.answer) << step.what;
        EXPECT_EQ(Codes(), step.codes) << step.what;
        // Only the first expansion tells both notifications; the state and masks are checked
        // there.
        if (step.action == TVE_EXPAND) {
            ASSERT_EQ(heard.size(), 2u);
            // TVN_ITEMEXPANDING carries Root still unexpanded, selected from the first step.
            EXPECT_EQ(heard[0].state, static_cast<UINT>(TVIS_SELECTED)) << "not yet expanded";
            // The low byte is taken so that state-image and overlay bits are ignored.
            EXPECT_EQ(heard[1].state & 0xFF, static_cast<UINT>(TVIS_SELECTED | TVIS_EXPANDED));
            // TVIF_CHILDREN may or may not be in the new item's mask; the old item carries no
            // fields.
            EXPECT_EQ(heard[0].newMask & ~static_cast<UINT>(TVIF_CHILDREN),
                      static_cast<UINT>(TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE));
            EXPECT_EQ(heard[0].oldMask, 0u);
        }
    }
    // The reset step left Root closed.
    EXPECT_EQ(State(tree, root, TVIS_EXPANDED), 0u);
    // Selecting, the tree itself hears nothing but the requests.
    HWND fresh = Filled();
    user::MessageSpy spy;
    spy.Watch(fresh);
    for (UINT noise : {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_GETFONT})
        spy.Ignore(noise);
    // The second call selects the item already selected.
    SelectItem(fresh, child);
    SelectItem(fresh, child);
    SelectItem(fresh, root);
    EXPECT_EQ(user::CompareMessages(spy.Messages(), {{TVM_SELECTITEM}, {TVM_SELECTITEM}, {TVM_SELECTITEM}}), "");
}

// Toggling an item without children answers FALSE and tells nothing; toggling Root tells the first
// time only, when it opens.
TEST_F(TreeBehaviourTest, ToggleTellsOnlyTheFirstTimeAndNothingOnALeaf) {
    HWND tree = Filled();
    EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(child)), FALSE);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(root)), TRUE);
    EXPECT_EQ(Codes(), (std::vector<UINT>{kExpanding, kExpanded}));
    heard.clear();
    EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, TVE_TOGGLE, reinterpret_cast<LPARAM>(root)), TRUE);
    EXPECT_TRUE(heard.empty());
}

struct KeyStep {
    const char* what;
    WPARAM key;
    std::vector<UINT> codes;
    // When non-zero, the low state byte every expansion notification of the step must carry.
    UINT states;  // the item's state in the expansion notifications (0: none)
};

// The keyboard always tells: an expansion of an open item is told as done, a collapse of a
// closed one only asked, and an item without children hears nothing but the key.
TEST_F(TreeBehaviourTest, KeysTellTheParentEvenWhenNothingChanges) {
    // Steps in order on the selected Root: each key sends TVN_KEYDOWN and then the expansion
    // notifications, even when the state does not change.
    const KeyStep steps[] = {
        {"+ opens", VK_ADD, {TVN_KEYDOWN, kExpanding, kExpanded}, 0},
        {"+ again", VK_ADD, {TVN_KEYDOWN, kExpanding, kExpanded}, TVIS_SELECTED | TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"- closes", VK_SUBTRACT, {TVN_KEYDOWN, kExpanding, kExpanded}, 0},
        {"- again", VK_SUBTRACT, {TVN_KEYDOWN, kExpanding}, 0},
    };
    HWND tree = Filled();
    SelectItem(tree, root);
    for (const KeyStep& step : steps) {
        heard.clear();
        // WM_KEYDOWN answers 0 for each of these keys.
        EXPECT_EQ(SendMessageA(tree, WM_KEYDOWN, step.key, 0), 0) << step.what;
        EXPECT_EQ(Codes(), step.codes) << step.what;
        for (const Heard& h : heard)
            if (step.states && h.code != TVN_KEYDOWN) {
                EXPECT_EQ(h.state & 0xFF, step.states) << step.what;
            }
    }
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    // Right on the open Root moves the selection to Child.
    EXPECT_EQ(SendMessageA(tree, WM_KEYDOWN, VK_RIGHT, 0), 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(child));
    heard.clear();
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    // Child has no children, so Plus sends only the key.
    EXPECT_EQ(Codes(), std::vector<UINT>{TVN_KEYDOWN}) << "no children";
    TVITEM set{};
    set.mask = TVIF_CHILDREN;
    set.hItem = child;
    set.cChildren = 1;
    // Child is promised children it does not have; Plus then asks with TVN_ITEMEXPANDING but does
    // not open it.
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    heard.clear();
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN, kExpanding})) << "children promised, none given";
    EXPECT_EQ(State(tree, child, TVIS_EXPANDED), 0u);
}

// Selecting the first of many items after the view was scrolled to the last brings it to the top
// of the view.
TEST_F(TreeBehaviourTest, SelectingTheFirstOfManyScrollsItToTheTop) {
    HWND tree = Tree();
    std::vector<HTREEITEM> items;
    for (int i = 0; i < 102; ++i)
        items.push_back(Insert(tree, TVI_ROOT, ("item " + std::to_string(i)).c_str()));
    // Item 1 gets a child so that expanding it changes the rows above the end.
    Insert(tree, items[1], "below");
    SelectItem(tree, items.back());
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(items[1]));
    SelectItem(tree, items[0]);
    RECT r{};
    // TVM_GETITEMRECT takes the item handle in the first bytes of the RECT it fills.
    std::memcpy(&r, &items[0], sizeof(HTREEITEM));
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)), TRUE);
    // The whole row is read (FALSE), so the left edge is the client's left.
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
}

struct SingleExpandStep {
    const char* what;
    const char* select;
    std::vector<UINT> codes;
};

// In a single-expand tree the new selection opens, then the old one closes with those of its
// parents that do not hold the new one; an item inside a closed one is revealed first.
TEST_F(TreeBehaviourTest, SingleExpandOpensTheNewThenClosesTheOld) {
    // In a single-expand tree each selection tells TVN_SINGLEEXPAND after TVN_SELCHANGED, opens
    // the new item and closes the old one together with those of its parents that do not hold the
    // new one.
    constexpr UINT kChanging = TVN_SELCHANGING;
    constexpr UINT kChanged = TVN_SELCHANGED;
    constexpr UINT kSingle = TVN_SINGLEEXPAND;
    // Steps in order: bravo opens under the open alpha; delta opens and bravo closes, two pairs;
    // alpha again only closes delta; golf first opens its closed parent foxtrot between the
    // selection notifications, then golf opens and alpha closes.
    const SingleExpandStep steps[] = {
        {"alpha", "alpha", {kChanging, kChanged, kSingle, kExpanding, kExpanded}},
        {"bravo", "bravo", {kChanging, kChanged, kSingle, kExpanding, kExpanded}},
        {"delta, bravo closes", "delta",
         {kChanging, kChanged, kSingle, kExpanding, kExpanded, kExpanding, kExpanded}},
        {"alpha again", "alpha", {kChanging, kChanged, kSingle, kExpanding, kExpanded}},
        {"golf inside foxtrot", "golf",
         {kChanging, kExpanding, kExpanded, kChanged, kSingle, kExpanding, kExpanded, kExpanding, kExpanded}},
    };
    // Made without lines, buttons or visibility, and without the focus that Tree() gives.
    HWND tree = CreateWindowExA(0, WC_TREEVIEW, "", WS_CHILD | TVS_SINGLEEXPAND, 0, 0, 120, 100, m_parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(kId)), nullptr, nullptr);
    std::map<std::string, HTREEITEM> items;
    // Items are named by their text, and a child's parent is looked up by name.
    auto add = [&](const char* parent, const char* text) {
        items[text] = Insert(tree, parent ? items[parent] : TVI_ROOT, text);
    };
    add(nullptr, "alpha");
    add("alpha", "bravo");
    add("bravo", "charlie");
    add("alpha", "delta");
    add("delta", "echo");
    add(nullptr, "foxtrot");
    add("foxtrot", "golf");
    add("golf", "hotel");
    add("golf", "india");
    add("foxtrot", "juliet");
    for (const SingleExpandStep& step : steps) {
        heard.clear();
        SelectItem(tree, items[step.select]);
        EXPECT_EQ(Codes(), step.codes) << step.what;
    }
    // Selecting golf closed alpha, which does not hold golf.
    EXPECT_EQ(State(tree, items["alpha"], TVIS_EXPANDED), 0u) << "alpha closed for golf";
    EXPECT_NE(State(tree, items["golf"], TVIS_EXPANDED), 0u);
    DestroyWindow(tree);
}

// A right click runs to its release with the mouse captured, asks the parent, then asks for
// the context menu; the selection stays where it was.
TEST_F(TreeBehaviourTest, ARightClickLeavesTheSelectionAndAsksForTheContextMenu) {
    // A right click on Root while Child is selected runs to its release with the mouse captured,
    // tells NM_RCLICK and then asks for the context menu, and leaves the selection on Child.
    HWND tree = Filled();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SelectItem(tree, child);
    Pump();
    heard.clear();
    RECT r{};
    std::memcpy(&r, &root, sizeof(HTREEITEM));
    SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    // Two pixels inside Root's label.
    LPARAM at = MAKELPARAM(r.left + 2, (r.top + r.bottom) / 2);
    user::MessageSpy spy;
    spy.Watch(tree);
    for (UINT noise : {WM_PAINT, WM_ERASEBKGND, WM_NCPAINT, WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEACTIVATE, WM_GETFONT,
                       WM_NOTIFYFORMAT, WM_IME_SETCONTEXT, WM_IME_NOTIFY})
        spy.Ignore(noise);
    // Both buttons are posted so the tree meets the release while it is tracking.
    PostMessageA(tree, WM_RBUTTONDOWN, MK_RBUTTON, at);
    PostMessageA(tree, WM_RBUTTONUP, 0, at);
    Pump();
    ASSERT_GE(spy.Messages().size(), 2u);
    EXPECT_EQ(spy.Messages()[0].message, static_cast<UINT>(WM_RBUTTONDOWN));
    // The second message the tree sees is the loss of capture, not the release.
    EXPECT_EQ(spy.Messages()[1].message, static_cast<UINT>(WM_CAPTURECHANGED));
    ASSERT_EQ(Codes(), (std::vector<UINT>{static_cast<UINT>(NM_RCLICK), WM_CONTEXTMENU}));
    // Child was still the caret during NM_RCLICK.
    EXPECT_EQ(heard[0].state, 1u) << "Child still selected during NM_RCLICK";
    EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(child));
    // The capture ends with the click.
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeBehaviourTest, ColoursImageListsAndFormatReadBack) {
    HWND tree = Tree();
    // The background and text colours read -1 until set; the line and insert-mark colours read
    // CLR_DEFAULT.
    EXPECT_EQ(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0), -1);
    EXPECT_EQ(SendMessageA(tree, TVM_GETTEXTCOLOR, 0, 0), -1);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tree, TVM_GETLINECOLOR, 0, 0)), CLR_DEFAULT);
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(tree, TVM_GETINSERTMARKCOLOR, 0, 0)), CLR_DEFAULT);
    // A null normal image list reads back as null.
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_NORMAL, 0), 0);
    struct Step {
        UINT msg;
        WPARAM wParam;
        LRESULT answer;
    };
    // The handler's 0 answer to WM_NOTIFYFORMAT leaves the tree ANSI; each TVM_SETUNICODEFORMAT
    // answers the previous format.
    const Step steps[] = {{TVM_GETUNICODEFORMAT, 0, FALSE}, {TVM_SETUNICODEFORMAT, 1, FALSE},
                          {TVM_GETUNICODEFORMAT, 0, TRUE},  {TVM_SETUNICODEFORMAT, 0, TRUE},
                          {TVM_GETUNICODEFORMAT, 0, FALSE}};
    for (const Step& step : steps)
        EXPECT_EQ(SendMessageA(tree, step.msg, step.wParam, 0), step.answer) << step.msg << " " << step.wParam;
    // The tree asks for characters and arrow keys, not for the Tab it was asked about.
    EXPECT_EQ(SendMessageA(tree, WM_GETDLGCODE, VK_TAB, 0), DLGC_WANTCHARS | DLGC_WANTARROWS);
}

// Without TVS_NONEVENHEIGHT the item height is kept even: -1 goes back to the default h, 9 becomes
// 8.
TEST_F(TreeBehaviourTest, ItemHeightsAreEvenUnlessTheTreeAllowsOdd) {
    HWND tree = Tree();
    const int h = static_cast<int>(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0));
    struct Step {
        int set;
        int get;
    };
    const Step steps[] = {{-1, h}, {2 * h, 2 * h}, {9, 8}};
    for (const Step& step : steps) {
        SendMessageA(tree, TVM_SETITEMHEIGHT, static_cast<WPARAM>(step.set), 0);
        EXPECT_EQ(SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0), step.get) << step.set;
    }
    HWND odd = Tree(TVS_NONEVENHEIGHT);
    // With TVS_NONEVENHEIGHT the odd 3 is kept; each set answers the height before it.
    SendMessageA(odd, TVM_SETITEMHEIGHT, 4, 0);
    EXPECT_EQ(SendMessageA(odd, TVM_SETITEMHEIGHT, 3, 0), 4);
    EXPECT_EQ(SendMessageA(odd, TVM_GETITEMHEIGHT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(odd, TVM_SETITEMHEIGHT, 10, 0), 3);
    EXPECT_EQ(SendMessageA(odd, TVM_GETITEMHEIGHT, 0, 0), 10);
}

HWND Tips(HWND tree) { return reinterpret_cast<HWND>(SendMessageA(tree, TVM_GETTOOLTIPS, 0, 0)); }
// Sets or clears one style bit, keeping the others.
void SetStyleBit(HWND hwnd, DWORD bit, bool on) {
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(on ? style | bit : style & ~bit));
}

// The tooltip window follows TVS_NOTOOLTIPS: losing the style makes the tree a new one of its
// own, gaining it destroys that one; the window in use goes with the tree.
TEST_F(TreeBehaviourTest, TheTooltipWindowFollowsTheStyle) {
    // A tree made with TVS_NOTOOLTIPS has no tooltip window; clearing the style makes it one of
    // its own and setting the style destroys that one.
    HWND tree = Tree(TVS_NOTOOLTIPS);
    EXPECT_EQ(Tips(tree), nullptr);
    EXPECT_EQ(SendMessageA(tree, TVM_SETTOOLTIPS, 0, 0), 0);
    HWND w = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    // TVM_SETTOOLTIPS answers the previous window, none here, and the window given is used from
    // then on.
    EXPECT_EQ(SendMessageA(tree, TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(w), 0), 0);
    EXPECT_EQ(Tips(tree), w);
    SetStyleBit(tree, TVS_NOTOOLTIPS, false);
    HWND made = Tips(tree);
    EXPECT_NE(made, nullptr);
    // Clearing the style makes a new window rather than using the one given.
    EXPECT_NE(made, w) << "a new window of the tree's own";
    SetStyleBit(tree, TVS_NOTOOLTIPS, true);
    EXPECT_EQ(Tips(tree), nullptr);
    EXPECT_FALSE(IsWindow(made));
    DestroyWindow(tree);
    // w was replaced by the made window, so destroying the tree leaves it alone.
    EXPECT_TRUE(IsWindow(w)) << "not the tree's window any more";

    HWND other = Tree();
    SendMessageA(other, TVM_SETTOOLTIPS, reinterpret_cast<WPARAM>(w), 0);
    DestroyWindow(other);
    // A window set on a tree and still in use is destroyed with that tree.
    EXPECT_FALSE(IsWindow(w)) << "the window in use goes with the tree";
    // No step of the test tells NM_TOOLTIPSCREATED.
    for (UINT code : Codes())
        EXPECT_NE(code, static_cast<UINT>(NM_TOOLTIPSCREATED));
}

// TVM_EDITLABEL does not select the item; the editor ends on EN_KILLFOCUS; the owner can replace
// the editor's text during TVN_BEGINLABELEDIT; the saved label is cut to 259 characters.
TEST_F(TreeBehaviourTest, LabelEditingLeavesTheSelectionAndKeepsTheOwnersText) {
    HWND tree = Filled();
    HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(root)));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(State(tree, root, TVIS_SELECTED), 0u) << "editing does not select";
    // EN_KILLFOCUS from the editor ends the edit and destroys the editor; with no editor the
    // message answers 0.
    EXPECT_EQ(SendMessageA(tree, WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS), reinterpret_cast<LPARAM>(edit)), 0);
    EXPECT_FALSE(IsWindow(edit));
    EXPECT_EQ(SendMessageA(tree, WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS), 0), 0) << "no editor";

    // The handler writes this into the editor while TVN_BEGINLABELEDIT is sent.
    beginText = "Owner's";
    edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(root)));
    ASSERT_NE(edit, nullptr);
    char text[32] = {};
    GetWindowTextA(edit, text, sizeof(text));
    EXPECT_STREQ(text, "Owner's");
    beginText = nullptr;

    std::string long499(499, 'a');
    // The editor's limit is raised so it holds all 499 characters.
    SendMessageA(edit, EM_SETLIMITTEXT, 499, 0);
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(long499.c_str()));
    // FALSE keeps the edit, so the text is saved and cut to 259.
    SendMessageA(tree, TVM_ENDEDITLABELNOW, FALSE, 0);
    EXPECT_EQ(TreeItemText(tree, root).size(), 259u);
}

// The class is registered globally, with double clicks and no background brush.
TEST_F(TreeBehaviourTest, TheClassIsGlobalWithDoubleClicksAndNoBackground) {
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, WC_TREEVIEW, &info));
    EXPECT_EQ(info.style, static_cast<UINT>(CS_GLOBALCLASS | CS_DBLCLKS));
    EXPECT_EQ(info.hbrBackground, nullptr);
    EXPECT_EQ(info.cbClsExtra, 0);
}

// With item notifications and post-paint asked for, the tree tells a pre-paint and a post-paint
// for each of the two shown rows between the whole paint's stages, and no erase stage although
// CDRF_NOTIFYITEMERASE was asked.
TEST_F(TreeBehaviourTest, CustomDrawAsksEachRowWithoutEraseStages) {
    HWND tree = Filled();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    prePaintAnswer = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYITEMERASE | CDRF_NOTIFYPOSTPAINT;
    itemPrePaintAnswer = CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
    // A first paint clears any pending invalidation, so only the forced repaint below is recorded.
    UpdateWindow(tree);
    stages.clear();
    InvalidateRect(tree, nullptr, TRUE);
    UpdateWindow(tree);
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPOSTPAINT, CDDS_ITEMPREPAINT,
                                          CDDS_ITEMPOSTPAINT, CDDS_POSTPAINT}));
}

// One pixel left of Root's label is Root's button.
TEST_F(TreeBehaviourTest, JustLeftOfTheLabelIsTheButton) {
    HWND tree = Filled();
    RECT r{};
    std::memcpy(&r, &root, sizeof(HTREEITEM));
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r)));
    TVHITTESTINFO hit{};
    hit.pt = POINT{r.left - 1, (r.top + r.bottom) / 2};
    EXPECT_EQ(SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), reinterpret_cast<LRESULT>(root));
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMBUTTON));
}

// A plain tree has no state images; with TVS_CHECKBOXES each item reads the unchecked image 1 at
// insertion, before the list is made, and reads back an image set through TVM_SETITEM.
TEST_F(TreeBehaviourTest, StateImagesComeWithCheckBoxesAndTheirFirstPaint) {
    HWND plain = Filled();
    EXPECT_EQ(SendMessageA(plain, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    EXPECT_EQ(State(plain, root, TVIS_STATEIMAGEMASK), 0u);
    HWND boxes = Tree(TVS_CHECKBOXES);
    HTREEITEM first = Insert(boxes, TVI_ROOT, "Root");
    HTREEITEM second = Insert(boxes, first, "Child");
    EXPECT_EQ(SendMessageA(boxes, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0) << "made lazily";
    EXPECT_EQ(State(boxes, first, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(State(boxes, second, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = second;
    set.state = INDEXTOSTATEIMAGEMASK(2);
    set.stateMask = TVIS_STATEIMAGEMASK;
    SendMessageA(boxes, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(State(boxes, second, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
}

// TVM_SORTCHILDREN orders only the given item's direct children, leaving grandchildren in
// insertion order even when asked to recurse, and keeps the order of labels that compare equal.
TEST_F(TreeBehaviourTest, SortingOrdersOnlyTheDirectChildrenStably) {
    HWND empty = Tree();
    // An empty tree has nothing to sort, given no item or TVI_ROOT.
    EXPECT_EQ(SendMessageA(empty, TVM_SORTCHILDREN, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(empty, TVM_SORTCHILDREN, 0, reinterpret_cast<LPARAM>(TVI_ROOT)), FALSE);
    for (WPARAM recurse : {WPARAM{0}, WPARAM{TRUE}}) {
        HWND tree = Tree();
        HTREEITEM top = Insert(tree, TVI_ROOT, "root");
        HTREEITEM wasp = Insert(tree, top, "Wasp");
        Insert(tree, wasp, "Vacuum");
        Insert(tree, wasp, "Ocelot");
        HTREEITEM caribou = Insert(tree, top, "Caribou");
        Insert(tree, caribou, "Newspaper");
        Insert(tree, caribou, "Litter bin");
        EXPECT_EQ(SendMessageA(tree, TVM_SORTCHILDREN, recurse, reinterpret_cast<LPARAM>(top)), TRUE);
        // Caribou comes before Wasp; Newspaper stays before Litter bin and Vacuum before Ocelot as
        // inserted.
        EXPECT_EQ(Order(tree), (std::vector<std::string>{"root", "Caribou", "Newspaper", "Litter bin", "Wasp", "Vacuum",
                                                         "Ocelot"}))
            << recurse;
        DestroyWindow(tree);
    }
    HWND cased = Tree();
    HTREEITEM top = Insert(cased, TVI_ROOT, "root");
    Insert(cased, top, "I1");
    Insert(cased, top, "i1");
    SendMessageA(cased, TVM_SORTCHILDREN, TRUE, reinterpret_cast<LPARAM>(top));
    // "I1" and "i1" keep their inserted order, so case is ignored and equal labels do not swap.
    EXPECT_EQ(Order(cased), (std::vector<std::string>{"root", "I1", "i1"}));
}

enum class Named { None, Root, Child, Second };

struct Relation {
    const char* what;
    UINT flag;
    Named from;
    Named expected;
};

// TVM_GETNEXTITEM walks each relation; what lies past the ends, under a closed item or is not
// set (the selection, the drop target) is NULL. Root{Child} and Second are the top items.
TEST_F(TreeBehaviourTest, GetNextItemWalksEachRelation) {
    // Root, Child and Second with Root closed: a relation past either end, below a leaf or under a
    // closed item gives NULL, as do no selection and no drop target.
    const Relation closed[] = {
        {"root", TVGN_ROOT, Named::None, Named::Root},
        {"Root's child", TVGN_CHILD, Named::Root, Named::Child},
        {"Child's child", TVGN_CHILD, Named::Child, Named::None},
        {"Child's parent", TVGN_PARENT, Named::Child, Named::Root},
        {"Root's parent", TVGN_PARENT, Named::Root, Named::None},
        {"after Root", TVGN_NEXT, Named::Root, Named::Second},
        {"after Second", TVGN_NEXT, Named::Second, Named::None},
        {"before Second", TVGN_PREVIOUS, Named::Second, Named::Root},
        {"before Root", TVGN_PREVIOUS, Named::Root, Named::None},
        {"first visible", TVGN_FIRSTVISIBLE, Named::None, Named::Root},
        {"visible after the closed Root", TVGN_NEXTVISIBLE, Named::Root, Named::Second},
        {"last visible", TVGN_LASTVISIBLE, Named::None, Named::Second},
        {"no selection", TVGN_CARET, Named::None, Named::None},
        {"no drop target", TVGN_DROPHILITE, Named::None, Named::None},
    };
    // With Root open, Child appears between Root and Second among the visible items.
    const Relation open[] = {
        {"visible after the open Root", TVGN_NEXTVISIBLE, Named::Root, Named::Child},
        {"visible after Child", TVGN_NEXTVISIBLE, Named::Child, Named::Second},
        {"visible after Second", TVGN_NEXTVISIBLE, Named::Second, Named::None},
        {"visible before Second", TVGN_PREVIOUSVISIBLE, Named::Second, Named::Child},
        {"visible before Child", TVGN_PREVIOUSVISIBLE, Named::Child, Named::Root},
        {"visible before Root", TVGN_PREVIOUSVISIBLE, Named::Root, Named::None},
        {"last visible", TVGN_LASTVISIBLE, Named::None, Named::Second},
    };
    HWND tree = Filled();
    // Second is a top item after Root.
    HTREEITEM second = Insert(tree, TVI_ROOT, "Second");
    // Maps each name to its handle, None to NULL.
    auto item = [&](Named n) {
        return n == Named::Root ? root : n == Named::Child ? child : n == Named::Second ? second : nullptr;
    };
    for (const Relation& r : closed)
        EXPECT_EQ(TreeNext(tree, r.flag, item(r.from)), item(r.expected)) << r.what;
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    for (const Relation& r : open)
        EXPECT_EQ(TreeNext(tree, r.flag, item(r.from)), item(r.expected)) << r.what << " (Root open)";
    SelectItem(tree, child);
    // Once selected, Child is what TVGN_CARET gives.
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), child) << "the selection";
}

// Every colour Set answers the colour before and its Get reads the new one back; -1 gives
// the system colour back. The indent and the item height read back as set.
TEST_F(TreeBehaviourTest, ColourAndMetricSetsAnswerThePreviousValue) {
    // Each colour pair: the value before any set, then each set answers the previous colour and
    // the get reads the new one.
    struct Pair {
        const char* what;
        UINT set;
        UINT get;
        LRESULT first;
    };
    // -1 stands for the system colour in the background and text pairs.
    const LRESULT systemColour = -1;
    const Pair pairs[] = {
        {"background", TVM_SETBKCOLOR, TVM_GETBKCOLOR, systemColour},
        {"text", TVM_SETTEXTCOLOR, TVM_GETTEXTCOLOR, systemColour},
        {"lines", TVM_SETLINECOLOR, TVM_GETLINECOLOR, static_cast<LRESULT>(CLR_DEFAULT)},
        {"insert mark", TVM_SETINSERTMARKCOLOR, TVM_GETINSERTMARKCOLOR, static_cast<LRESULT>(CLR_DEFAULT)},
    };
    HWND tree = Filled();
    for (const Pair& p : pairs) {
        EXPECT_EQ(SendMessageA(tree, p.get, 0, 0), p.first) << p.what;
        EXPECT_EQ(SendMessageA(tree, p.set, 0, RGB(1, 2, 3)), p.first) << p.what;
        EXPECT_EQ(SendMessageA(tree, p.get, 0, 0), static_cast<LRESULT>(RGB(1, 2, 3))) << p.what;
        EXPECT_EQ(SendMessageA(tree, p.set, 0, RGB(4, 5, 6)), static_cast<LRESULT>(RGB(1, 2, 3))) << p.what;
    }
    for (UINT set : {static_cast<UINT>(TVM_SETBKCOLOR), static_cast<UINT>(TVM_SETTEXTCOLOR)}) {
        // Setting -1 answers the last colour set and returns to the system colour.
        EXPECT_EQ(SendMessageA(tree, set, 0, -1), static_cast<LRESULT>(RGB(4, 5, 6)));
    }
    EXPECT_EQ(SendMessageA(tree, TVM_GETBKCOLOR, 0, 0), systemColour) << "back to the system colour";
    EXPECT_EQ(SendMessageA(tree, TVM_GETTEXTCOLOR, 0, 0), systemColour);

    // TVM_SETINDENT answers 0 here.
    EXPECT_EQ(SendMessageA(tree, TVM_SETINDENT, 30, 0), 0);
    EXPECT_EQ(SendMessageA(tree, TVM_GETINDENT, 0, 0), 30);
    const LRESULT height = SendMessageA(tree, TVM_GETITEMHEIGHT, 0, 0);
    // TVM_SETITEMHEIGHT answers the previous height: first the default, then 20.
    EXPECT_EQ(SendMessageA(tree, TVM_SETITEMHEIGHT, 20, 0), height);
    EXPECT_EQ(SendMessageA(tree, TVM_SETITEMHEIGHT, 24, 0), 20);
    // The client edge leaves 100 - 4 = 96 pixels, which hold 96 / 24 = 4 whole rows of 24.
    EXPECT_EQ(SendMessageA(tree, TVM_GETVISIBLECOUNT, 0, 0), (100 - 4) / 24) << "whole rows in the client area";
}

// Deleting an item deletes its children first and tells the owner of each, the item last;
// an item that lost its children counts none.
TEST_F(TreeBehaviourTest, DeletingTellsOfTheChildrenBeforeTheItem) {
    // Deleting tells TVN_DELETEITEM for each deleted item, the children before their parent, and a
    // parent left without children counts none.
    HWND tree = Filled();
    HTREEITEM grandchild = Insert(tree, child, "Grandchild");
    heard.clear();
    // Root, Child and Grandchild.
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(grandchild)), TRUE);
    ASSERT_EQ(Codes(), std::vector<UINT>{TVN_DELETEITEM});
    EXPECT_EQ(heard[0].oldItem, grandchild);
    TVITEM read{};
    read.mask = TVIF_CHILDREN;
    read.hItem = child;
    SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&read));
    EXPECT_EQ(read.cChildren, 0) << "Child lost its only child";
    heard.clear();
    // Deleting Root deletes Child too: two notifications, Child's first.
    EXPECT_EQ(SendMessageA(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(root)), TRUE);
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_DELETEITEM, TVN_DELETEITEM}));
    EXPECT_EQ(heard[0].oldItem, child) << "the child first";
    EXPECT_EQ(heard[1].oldItem, root);
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(TreeNext(tree, TVGN_ROOT), nullptr);
}

// An owner that answers TRUE to TVN_SELCHANGING keeps the selection where it was, and one
// that answers TRUE to TVN_ITEMEXPANDING keeps the item as it was; neither hears the "done"
// notification.
TEST_F(TreeBehaviourTest, TheOwnerMayRefuseASelectionOrAnExpansion) {
    // An owner answering TRUE to TVN_SELCHANGING keeps the selection, and one answering TRUE to
    // TVN_ITEMEXPANDING keeps the item closed; neither hears the matching "done" notification.
    HWND tree = Filled();
    SelectItem(tree, root);
    heard.clear();
    refuseSelection = true;
    // Root is opened while only selections are refused, so Child is visible for the selection
    // attempts below.
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    heard.clear();
    SelectItem(tree, child);
    EXPECT_EQ(Codes(), std::vector<UINT>{TVN_SELCHANGING});
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), root) << "the selection stayed";
    EXPECT_EQ(State(tree, child, TVIS_SELECTED), 0u);
    heard.clear();
    // Down from Root is refused the same way: the key and the request, nothing else.
    SendMessageA(tree, WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_KEYDOWN, TVN_SELCHANGING})) << "by the keyboard";
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), root);
    refuseSelection = false;

    // A second tree, so the expansion refusal starts from a closed Root never expanded.
    HWND other = Filled();
    refuseExpansion = true;
    heard.clear();
    SendMessageA(other, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    EXPECT_EQ(Codes(), std::vector<UINT>{kExpanding});
    EXPECT_EQ(State(other, root, TVIS_EXPANDED), 0u) << "still closed";
    // Root stayed closed, so nothing is visible after it.
    EXPECT_EQ(TreeNext(other, TVGN_NEXTVISIBLE, root), nullptr);
}

struct NavigationKey {
    const char* what;
    WPARAM key;
    bool toChild;      // where the selection is afterwards: Child, else Root
    UINT rootExpanded;  // Root's TVIS_EXPANDED afterwards
};

// The arrow keys and Home/End move the selection among the visible items (the owner hears
// TVC_BYKEYBOARD); Left closes an open item or goes to the parent, Right opens a closed one
// or goes to its first child.
TEST_F(TreeBehaviourTest, ArrowKeysMoveTheSelectionAndOpenOrCloseItems) {
    // Steps in order from Root selected and closed; each checks where the selection is, whether
    // Root is open, and that selection notifications say TVC_BYKEYBOARD.
    const NavigationKey keys[] = {
        {"Right opens Root", VK_RIGHT, false, TVIS_EXPANDED},
        {"Down goes to Child", VK_DOWN, true, TVIS_EXPANDED},
        {"Down at the end stays", VK_DOWN, true, TVIS_EXPANDED},
        {"Up goes back to Root", VK_UP, false, TVIS_EXPANDED},
        {"End goes to the last", VK_END, true, TVIS_EXPANDED},
        {"Home goes to the first", VK_HOME, false, TVIS_EXPANDED},
        {"Right on the open Root goes to Child", VK_RIGHT, true, TVIS_EXPANDED},
        {"Left on Child goes to Root", VK_LEFT, false, TVIS_EXPANDED},
        {"Left on the open Root closes it", VK_LEFT, false, 0},
        {"Down on the closed Root stays", VK_DOWN, false, 0},
    };
    HWND tree = Filled();
    SelectItem(tree, root);
    for (const NavigationKey& k : keys) {
        heard.clear();
        EXPECT_EQ(SendMessageA(tree, WM_KEYDOWN, k.key, 0), 0) << k.what;
        EXPECT_EQ(TreeNext(tree, TVGN_CARET), k.toChild ? child : root) << k.what;
        EXPECT_EQ(State(tree, root, TVIS_EXPANDED), k.rootExpanded) << k.what;
        for (const Heard& h : heard)
            if (h.code == TVN_SELCHANGED || h.code == TVN_SELCHANGING) {
                EXPECT_EQ(h.action, static_cast<UINT>(TVC_BYKEYBOARD)) << k.what;
            }
    }
}

// The selection notifications carry the old and new items and how the change came: by the
// program (TVC_UNKNOWN), by the mouse (TVC_BYMOUSE).
TEST_F(TreeBehaviourTest, SelectionNotificationsSayHowAndFromWhere) {
    // The selection notifications name the old and new items and say how the change came:
    // TVC_UNKNOWN for TVM_SELECTITEM, TVC_BYMOUSE for a click.
    HWND tree = Filled();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SelectItem(tree, root);
    heard.clear();
    SelectItem(tree, child);
    ASSERT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED}));
    for (const Heard& h : heard) {
        EXPECT_EQ(h.action, static_cast<UINT>(TVC_UNKNOWN));
        EXPECT_EQ(h.oldItem, root);
        EXPECT_EQ(h.newItem, child);
    }
    RECT label{};
    std::memcpy(&label, &root, sizeof(root));
    ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
    heard.clear();
    POINT centre = CentreOf(label);
    // The click is sent straight to the tree at the centre of Root's label.
    SendMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
    SendMessageA(tree, WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), root);
    bool sawChange = false;
    for (const Heard& h : heard) {
        if (h.code != TVN_SELCHANGED)
            continue;
        sawChange = true;
        EXPECT_EQ(h.action, static_cast<UINT>(TVC_BYMOUSE));
        EXPECT_EQ(h.oldItem, child);
        EXPECT_EQ(h.newItem, root);
    }
    // The click must have sent TVN_SELCHANGED at least once.
    EXPECT_TRUE(sawChange);
}

// An item under a closed parent has no rectangle; a shown item's label lies inside its row,
// which spans the client width.
TEST_F(TreeBehaviourTest, OnlyAShownItemHasARectangle) {
    // An item under a closed parent has no rectangle; a shown item's row spans the client width
    // and holds its label.
    HWND tree = Filled();
    RECT r{};
    std::memcpy(&r, &child, sizeof(child));
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)), FALSE) << "Root is closed";
    RECT row{};
    std::memcpy(&row, &root, sizeof(root));
    ASSERT_EQ(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&row)), TRUE);
    RECT label{};
    std::memcpy(&label, &root, sizeof(root));
    ASSERT_EQ(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)), TRUE);
    RECT client{};
    GetClientRect(tree, &client);
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.right, client.right);
    EXPECT_GT(label.left, row.left);
    EXPECT_GE(label.top, row.top);
    EXPECT_LE(label.bottom, row.bottom);
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    std::memcpy(&r, &child, sizeof(child));
    // Once Root is open, Child's row starts where Root's ends.
    EXPECT_EQ(SendMessageA(tree, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&r)), TRUE) << "Root is open";
    EXPECT_EQ(r.top, row.bottom) << "the next row";
}

// A key press with check boxes: Space toggles the selected item's check once, whether the
// key comes alone or with the character it makes.
TEST_F(TreeBehaviourTest, SpaceTogglesTheSelectedItemsCheckOnce) {
    // Space toggles the selected item's check box once per press, though the key is followed by
    // the character it makes.
    HWND tree = Filled(TVS_CHECKBOXES);
    SelectItem(tree, root);
    EXPECT_EQ(State(tree, root, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1)));
    // Down, character and up make one press: unchecked 1 becomes checked 2.
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(tree, WM_CHAR, ' ', 0);
    SendMessageA(tree, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(State(tree, root, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(2))) << "checked";
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(tree, WM_CHAR, ' ', 0);
    SendMessageA(tree, WM_KEYUP, VK_SPACE, 0);
    EXPECT_EQ(State(tree, root, TVIS_STATEIMAGEMASK), static_cast<UINT>(INDEXTOSTATEIMAGEMASK(1))) << "unchecked";
}

// Selecting an item under a closed parent opens the parent to show it, between the two
// selection notifications; TVM_ENSUREVISIBLE opens it the same way; selecting nothing
// leaves no selection.
TEST_F(TreeBehaviourTest, SelectingAHiddenItemOpensItsParentToShowIt) {
    // Selecting an item under a closed parent opens the parent between TVN_SELCHANGING and
    // TVN_SELCHANGED; selecting NULL leaves nothing selected.
    HWND tree = Filled();
    SelectItem(tree, root);
    heard.clear();
    EXPECT_EQ(SelectItem(tree, child), TRUE);
    EXPECT_EQ(Codes(), (std::vector<UINT>{TVN_SELCHANGING, kExpanding, kExpanded, TVN_SELCHANGED}));
    EXPECT_EQ(State(tree, root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), child);
    // Selecting NULL answers TRUE and takes the selected mark from Child.
    EXPECT_EQ(SelectItem(tree, nullptr), TRUE);
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), nullptr) << "nothing selected";
    EXPECT_EQ(State(tree, child, TVIS_SELECTED), 0u);

    HWND other = Filled();
    // TVM_ENSUREVISIBLE opens Root with both expansion notifications and changes no selection.
    SendMessageA(other, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(Codes(), (std::vector<UINT>{kExpanding, kExpanded}));
    EXPECT_EQ(State(other, root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
}

// TVI_SORT puts a new item in its place among its siblings by text, TVI_FIRST before them
// and TVI_LAST or an item after that item.
TEST_F(TreeBehaviourTest, InsertedItemsGoWhereTheInsertAfterSays) {
    // TVI_SORT inserts by text among the siblings, TVI_FIRST before them, TVI_LAST after them and
    // an item handle right after that item.
    HWND tree = Tree();
    HTREEITEM parent = Insert(tree, TVI_ROOT, "Parent");
    Insert(tree, parent, "delta");
    // delta then bravo first gives bravo, delta; the sorted inserts place charlie between them,
    // alpha first and echo last.
    HTREEITEM bravo = Insert(tree, parent, "bravo", TVI_FIRST);
    Insert(tree, parent, "charlie", TVI_SORT);
    Insert(tree, parent, "alpha", TVI_SORT);
    Insert(tree, parent, "echo", TVI_SORT);
    // bravo 2 goes right after bravo, before charlie.
    Insert(tree, parent, "bravo 2", bravo);
    Insert(tree, parent, "zulu", TVI_LAST);
    EXPECT_EQ(Order(tree), (std::vector<std::string>{"Parent", "alpha", "bravo", "bravo 2", "charlie", "delta", "echo",
                                                     "zulu"}));
}

// A double click on an item opens or closes it after telling the owner with NM_DBLCLK; an
// owner that answers non-zero has dealt with the click and the item stays as it is.
TEST_F(TreeBehaviourTest, ADoubleClickTogglesTheItemUnlessTheOwnerTookIt) {
    // The fixture's handler is kept so NM_DBLCLK can be answered per pass and the rest passed on;
    // it is put back at the end of each pass.
    const auto answers = s_handler;
    // First an owner that leaves the double click to the tree, then one that takes it.
    for (bool taken : {false, true}) {
        HWND tree = Filled();
        RECT label{};
        std::memcpy(&label, &root, sizeof(root));
        ASSERT_TRUE(SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label)));
        POINT centre = CentreOf(label);
        // The wrapper captures taken by reference and is replaced before the loop variable
        // changes.
        s_handler = [&](HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT* result) {
            if (msg == WM_NOTIFY && reinterpret_cast<const NMHDR*>(lp)->code == NM_DBLCLK) {
                heard.push_back(Heard{NM_DBLCLK});
                *result = taken ? TRUE : FALSE;
                return true;
            }
            return answers(w, msg, wp, lp, result);
        };
        heard.clear();
        // Sent straight to the tree at the centre of Root's closed label.
        SendMessageA(tree, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        if (taken) {
            EXPECT_EQ(Codes(), std::vector<UINT>{static_cast<UINT>(NM_DBLCLK)});
            EXPECT_EQ(State(tree, root, TVIS_EXPANDED), 0u) << "the owner took the double click";
        } else {
            EXPECT_EQ(Codes(), (std::vector<UINT>{static_cast<UINT>(NM_DBLCLK), kExpanding, kExpanded}));
            EXPECT_EQ(State(tree, root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
        }
        s_handler = answers;
    }
}

// An item's accessibility id maps to its handle and back; an unknown one maps to nothing.
// Selecting announces the new caret as the focus (the tree has the focus) and the selection,
// opening or closing an item and flipping its check box announce its state change, each
// with the item's accessibility id.
TEST_F(TreeBehaviourTest, ChangesAreAnnouncedWithTheItemsAccessibilityId) {
    // Each item maps to a distinct non-zero accessibility id and back; then each step's WinEvents
    // are recorded and compared with the events it should raise.
    HWND tree = Filled(TVS_CHECKBOXES);
    auto idOf = [&](HTREEITEM item) {
        return static_cast<LONG>(SendMessageA(tree, TVM_MAPHTREEITEMTOACCID, reinterpret_cast<WPARAM>(item), 0));
    };
    const LONG rootId = idOf(root);
    const LONG childId = idOf(child);
    EXPECT_NE(rootId, 0);
    EXPECT_NE(childId, 0);
    EXPECT_NE(rootId, childId);
    EXPECT_EQ(SendMessageA(tree, TVM_MAPACCIDTOHTREEITEM, static_cast<WPARAM>(rootId), 0),
              reinterpret_cast<LRESULT>(root));
    EXPECT_EQ(SendMessageA(tree, TVM_MAPACCIDTOHTREEITEM, static_cast<WPARAM>(childId), 0),
              reinterpret_cast<LRESULT>(child));
    // An id no item has maps to NULL.
    EXPECT_EQ(SendMessageA(tree, TVM_MAPACCIDTOHTREEITEM, 0x7FFF0000, 0), 0) << "no such id";

    struct Step {
        const char* what;
        std::function<void()> action;
        std::vector<user::ExpectedMessage> events;
    };
    // Builds an expected WinEvent for the tree's client object with the item's id.
    auto item = [](DWORD event, LONG id) { return user::ExpectedWinEvent(event, OBJID_CLIENT, id); };
    // Steps in order: a selection raises focus then selection for the new caret, since the tree
    // has the focus; an expansion, a collapse or a check raises a state change; repeating a
    // selection or collapsing a closed item raises nothing.
    const Step steps[] = {
        {"select Root", [&] { SelectItem(tree, root); },
         {item(EVENT_OBJECT_FOCUS, rootId), item(EVENT_OBJECT_SELECTION, rootId)}},
        {"select Root again", [&] { SelectItem(tree, root); }, {}},
        {"expand Root", [&] { SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root)); },
         {item(EVENT_OBJECT_STATECHANGE, rootId)}},
        {"Down to Child", [&] { SendMessageA(tree, WM_KEYDOWN, VK_DOWN, 0); },
         {item(EVENT_OBJECT_FOCUS, childId), item(EVENT_OBJECT_SELECTION, childId)}},
        {"Space checks Child", [&] { SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0); },
         {item(EVENT_OBJECT_STATECHANGE, childId)}},
        {"Up to Root", [&] { SendMessageA(tree, WM_KEYDOWN, VK_UP, 0); },
         {item(EVENT_OBJECT_FOCUS, rootId), item(EVENT_OBJECT_SELECTION, rootId)}},
        {"collapse Root", [&] { SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root)); },
         {item(EVENT_OBJECT_STATECHANGE, rootId)}},
        {"collapse the closed Root", [&] { SendMessageA(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(root)); },
         {}},
    };
    // A fresh spy per step, so each step's events stand alone.
    for (const Step& step : steps) {
        user::MessageSpy spy;
        spy.Watch(tree);
        spy.RecordWinEvents();
        step.action();
        std::vector<user::SpyMessage> events;
        // Only WinEvents are compared, not the messages the spy also saw.
        for (const user::SpyMessage& m : spy.Messages())
            if (m.flags & user::kSpyWinEvent)
                events.push_back(m);
        EXPECT_EQ(user::CompareMessages(events, step.events), "") << step.what;
    }
}

// Closing the branch that holds the selection moves the selection to the closed item, and
// the owner hears of it as of any selection change; the item is not opened again.
TEST_F(TreeBehaviourTest, ClosingTheBranchOfTheSelectionSelectsTheClosedItemAndSaysSo) {
    // Both a plain collapse and a collapse with reset of Root, while Child is selected, move the
    // selection to Root with both selection notifications and leave Root closed.
    for (UINT action : {static_cast<UINT>(TVE_COLLAPSE), static_cast<UINT>(TVE_COLLAPSE | TVE_COLLAPSERESET)}) {
        HWND tree = Filled();
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
        SelectItem(tree, child);
        heard.clear();
        EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, action, reinterpret_cast<LPARAM>(root)), TRUE) << action;
        EXPECT_EQ(TreeNext(tree, TVGN_CARET), root) << action;
        // Root is selected and not open again.
        EXPECT_EQ(State(tree, root, TVIS_SELECTED | TVIS_EXPANDED), static_cast<UINT>(TVIS_SELECTED)) << action;
        std::vector<UINT> selection;
        for (const Heard& h : heard) {
            if (h.code != TVN_SELCHANGING && h.code != TVN_SELCHANGED)
                continue;
            selection.push_back(h.code);
            // Every selection notification names Root as the new item.
            EXPECT_EQ(h.newItem, root) << action;
        }
        EXPECT_EQ(selection, (std::vector<UINT>{TVN_SELCHANGING, TVN_SELCHANGED})) << action;
    }
}

// TVM_SETITEM may mark an item selected (or not) besides the caret: the item reads back
// selected and is drawn so, while the caret, the notifications and the focus stay as they were.
TEST_F(TreeBehaviourTest, AProgramMayMarkMoreItemsSelectedThanTheCaret) {
    // TVM_SETITEM can mark an item selected besides the caret: it reads back and is drawn
    // selected, while the caret stays and nobody is told.
    HWND tree = Filled();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    SelectItem(tree, root);
    heard.clear();
    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = child;
    set.stateMask = TVIS_SELECTED;
    set.state = TVIS_SELECTED;
    // Child gets the mark while Root stays the caret.
    EXPECT_EQ(SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set)), TRUE);
    EXPECT_EQ(State(tree, child, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    EXPECT_EQ(State(tree, root, TVIS_SELECTED), static_cast<UINT>(TVIS_SELECTED));
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), root) << "the caret stays";
    EXPECT_TRUE(heard.empty()) << "nobody is told";
    UpdateWindow(tree);
    auto highlighted = [&](HTREEITEM item) { return Highlighted(tree, item); };
    EXPECT_TRUE(highlighted(child)) << "drawn selected";
    EXPECT_TRUE(highlighted(root));
    // Moving the caret takes the mark from the old caret only.
    SelectItem(tree, child);
    EXPECT_EQ(State(tree, root, TVIS_SELECTED), 0u);
    // Root is marked again, and Child unmarked while remaining the caret.
    set.hItem = root;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    set.hItem = child;
    set.state = 0;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(State(tree, child, TVIS_SELECTED), 0u) << "unmarked";
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), child) << "still the caret";
    UpdateWindow(tree);
    // The unmarked caret is not drawn highlighted; the marked Root is.
    EXPECT_FALSE(highlighted(child));
    EXPECT_TRUE(highlighted(root));
}

// The drop target set with TVGN_DROPHILITE carries TVIS_DROPHILITED and hands it on; the
// state set with TVM_SETITEM is drawn highlighted as well.
TEST_F(TreeBehaviourTest, TheDropTargetCarriesItsStateAndIsDrawnHighlighted) {
    // The drop target set with TVGN_DROPHILITE carries TVIS_DROPHILITED and is drawn highlighted;
    // setting another target moves the state, and NULL removes it.
    HWND tree = Filled();
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(root));
    auto highlighted = [&](HTREEITEM item) { return Highlighted(tree, item); };
    EXPECT_EQ(SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(root)), TRUE);
    EXPECT_EQ(State(tree, root, TVIS_DROPHILITED), static_cast<UINT>(TVIS_DROPHILITED));
    EXPECT_TRUE(highlighted(root));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(child));
    EXPECT_EQ(State(tree, root, TVIS_DROPHILITED), 0u) << "handed on";
    EXPECT_EQ(State(tree, child, TVIS_DROPHILITED), static_cast<UINT>(TVIS_DROPHILITED));
    EXPECT_EQ(TreeNext(tree, TVGN_DROPHILITE), child);
    EXPECT_FALSE(highlighted(root));
    EXPECT_TRUE(highlighted(child));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    EXPECT_EQ(State(tree, child, TVIS_DROPHILITED), 0u);
    EXPECT_FALSE(highlighted(child));

    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = root;
    set.stateMask = TVIS_DROPHILITED;
    set.state = TVIS_DROPHILITED;
    // The same state set through TVM_SETITEM is drawn highlighted too.
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_TRUE(highlighted(root)) << "the state set by the program";
}

// The keypad's star opens the selected item and everything below it, each opening told;
// Backspace selects the parent.
TEST_F(TreeBehaviourTest, StarOpensTheWholeBranchAndBackspaceGoesToTheParent) {
    // Star on the keypad opens the selected item and all below it, telling each opening; Backspace
    // selects the parent.
    HWND tree = Filled();
    HTREEITEM grandchild = Insert(tree, child, "Grandchild");
    HTREEITEM second = Insert(tree, TVI_ROOT, "Second");
    Insert(tree, second, "Other");
    SelectItem(tree, root);
    heard.clear();
    EXPECT_EQ(SendMessageA(tree, WM_KEYDOWN, VK_MULTIPLY, 0), 0);
    EXPECT_EQ(State(tree, root, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(State(tree, child, TVIS_EXPANDED), static_cast<UINT>(TVIS_EXPANDED));
    EXPECT_EQ(State(tree, second, TVIS_EXPANDED), 0u) << "outside the branch";
    const std::vector<UINT> codes = Codes();
    // Two openings: Root and Child; Grandchild has no children and Second lies outside the branch.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), kExpanded), 2);
    SelectItem(tree, grandchild);
    heard.clear();
    // Backspace from Grandchild selects Child, by the keyboard.
    SendMessageA(tree, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), child);
    for (const Heard& h : heard)
        if (h.code == TVN_SELCHANGED) {
            EXPECT_EQ(h.action, static_cast<UINT>(TVC_BYKEYBOARD));
        }
    SelectItem(tree, root);
    // Root has no parent, so the selection stays.
    SendMessageA(tree, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(TreeNext(tree, TVGN_CARET), root) << "a top item has no parent to go to";
}

// Typing selects the next shown item whose label starts with the letters typed in quick
// succession (in any case); a pause starts a new search, TVM_GETISEARCHSTRING reads the
// letters while the search lasts, one letter typed again goes round its items, and a letter
// no label starts with leaves the selection.
TEST_F(TreeBehaviourTest, TypingSelectsTheNextItemStartingWithTheLetters) {
    // Typing searches the shown items after the selection for a label starting with the typed
    // letters, ignoring case; a pause starts a new search.
    HWND tree = Tree();
    std::map<std::string, HTREEITEM> items;
    for (const char* text : {"alpha", "Beta", "bravo", "charlie"})
        items[text] = Insert(tree, TVI_ROOT, text);
    SelectItem(tree, items["alpha"]);
    struct Typed {
        char letter;
        UINT pauseMs;
        const char* selected;
        const char* search;
    };
    // From alpha: b finds Beta, r within 10 ms makes "br" and finds bravo; after pauses c finds
    // charlie and b wraps round to Beta; b typed again moves to the next b item, bravo, then back
    // to Beta with the search string still "b"; z matches nothing and leaves Beta.
    const Typed steps[] = {
        {'b', 5000, "Beta", "b"},   {'r', 10, "bravo", "br"}, {'c', 5000, "charlie", "c"},
        {'b', 5000, "Beta", "b"},   {'b', 10, "bravo", "b"},  {'b', 10, "Beta", "b"},
        {'z', 5000, "Beta", nullptr},
    };
    for (const Typed& step : steps) {
        // The clock moves by the pause before each letter, so 5000 ms starts a new search and 10
        // ms continues it.
        clock::Advance(step.pauseMs);
        heard.clear();
        SendMessageA(tree, WM_CHAR, static_cast<WPARAM>(step.letter), 0);
        EXPECT_EQ(TreeItemText(tree, TreeNext(tree, TVGN_CARET)), step.selected) << step.letter << " after "
                                                                                 << step.pauseMs;
        char search[16] = {};
        // For z the search string is not checked.
        if (step.search) {
            // TVM_GETISEARCHSTRINGA answers the length of the search string and copies it into the
            // buffer.
            EXPECT_EQ(SendMessageA(tree, TVM_GETISEARCHSTRINGA, 0, reinterpret_cast<LPARAM>(search)),
                      static_cast<LRESULT>(std::strlen(step.search)));
            EXPECT_STREQ(search, step.search);
        }
        for (const Heard& h : heard)
            if (h.code == TVN_SELCHANGED) {
                EXPECT_EQ(h.action, static_cast<UINT>(TVC_BYKEYBOARD));
            }
    }
    clock::Advance(5000);
    // After a further pause no search is running and the length is 0.
    EXPECT_EQ(SendMessageA(tree, TVM_GETISEARCHSTRINGA, 0, 0), 0) << "no search after a pause";
}

}  // namespace
}  // namespace corvale::controls::testing
