// The tree view against documented Windows behaviour: label editing and its answers,
// expanding by program, the check-box state images and the label tip.
#include "platform/controls/tree_view.h"

#include <cstdio>
#include <cstring>

#include "platform/controls/edit.h"
#include "platform/controls/later_messages.h"
#include "platform/controls/tooltip.h"
#include "tests/platform/controls/control_test_support.h"

namespace corvale::controls::testing {
namespace {

class TreeFidelityTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        s_handler = [this](HWND, UINT msg, WPARAM, LPARAM lParam, LRESULT* result) {
            if (msg != WM_NOTIFY)
                return false;
            const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->code == TVN_BEGINLABELEDIT) {
                *result = refuseEdit;
                return true;
            }
            if (header->code == TVN_ENDLABELEDIT) {
                const char* text = reinterpret_cast<const NMTVDISPINFO*>(lParam)->item.pszText;
                endTexts.push_back(text ? text : "(null)");
                *result = acceptEdit;
                return true;
            }
            if (header->code == TVN_GETDISPINFO) {
                NMTVDISPINFO* info = reinterpret_cast<NMTVDISPINFO*>(lParam);
                asked.push_back(info->item);
                std::snprintf(info->item.pszText, static_cast<size_t>(info->item.cchTextMax), "asked %zu", asked.size());
                if (keepCallbackText)
                    info->item.mask |= TVIF_DI_SETITEM;
                return true;
            }
            if (header->code == TVN_SINGLEEXPAND) {
                singleExpands.push_back(*reinterpret_cast<const NMTREEVIEW*>(lParam));
                *result = singleExpandAnswer;
                return true;
            }
            if (header->code == TVN_ITEMEXPANDED)
                expandedStates.push_back(reinterpret_cast<const NMTREEVIEW*>(lParam)->itemNew.state);
            if (header->code == TVN_ITEMCHANGING) {
                changes.push_back(*reinterpret_cast<const NMTVITEMCHANGE*>(lParam));
                s_notices.push_back(Notice{WM_NOTIFY, static_cast<int>(header->idFrom), header->code});
                *result = refuseChange;
                return true;
            }
            return false;
        };
    }
    HWND Tree(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT) {
        return Create(WC_TREEVIEW, "", style | WS_BORDER, RECT{10, 10, 210, 210}, 1016);
    }
    HTREEITEM Add(HWND tree, HTREEITEM parent, const char* text) {
        TVINSERTSTRUCT in{};
        in.hParent = parent;
        in.hInsertAfter = TVI_LAST;
        in.item.mask = TVIF_TEXT;
        in.item.pszText = const_cast<LPSTR>(text);
        return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    }
    std::string TextOf(HWND tree, HTREEITEM item) {
        char text[300] = {};
        TVITEM query{};
        query.mask = TVIF_TEXT;
        query.hItem = item;
        query.pszText = text;
        query.cchTextMax = sizeof(text);
        SendMessageA(tree, TVM_GETITEM, 0, reinterpret_cast<LPARAM>(&query));
        return text;
    }
    UINT Check(HWND tree, HTREEITEM item) {
        return static_cast<UINT>(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK));
    }
    RECT ItemRect(HWND tree, HTREEITEM item, bool textOnly) {
        RECT r{};
        std::memcpy(&r, &item, sizeof(item));
        SendMessageA(tree, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&r));
        return r;
    }
    LRESULT refuseEdit = FALSE;
    LRESULT acceptEdit = TRUE;
    LRESULT refuseChange = FALSE;
    bool keepCallbackText = false;
    LRESULT singleExpandAnswer = TVNRET_DEFAULT;
    std::vector<TVITEM> asked;
    std::vector<NMTREEVIEW> singleExpands;
    std::vector<std::string> endTexts;
    std::vector<UINT> expandedStates;
    std::vector<NMTVITEMCHANGE> changes;
};

struct EditCase {
    const char* what;
    LRESULT refuseBegin;
    LRESULT acceptEnd;
    BYTE endKey;  // VK_RETURN, VK_ESCAPE, or 0 for the focus moving away
    bool editorMade;
    std::vector<std::string> endTexts;
    std::string textAfter;
};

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
        HWND other = Create(WC_EDIT, "", 0, RECT{300, 10, 400, 30}, 77);
        HTREEITEM item = Add(tree, TVI_ROOT, "old");
        SetFocus(tree);
        refuseEdit = c.refuseBegin;
        acceptEdit = c.acceptEnd;
        endTexts.clear();
        HWND edit = reinterpret_cast<HWND>(SendMessageA(tree, TVM_EDITLABEL, 0, reinterpret_cast<LPARAM>(item)));
        EXPECT_EQ(edit != nullptr, c.editorMade) << c.what;
        if (edit) {
            EXPECT_EQ(SendMessageA(tree, TVM_GETEDITCONTROL, 0, 0), reinterpret_cast<LRESULT>(edit)) << c.what;
            SetWindowTextA(edit, "renamed");
            if (c.endKey)
                user::PressKey(c.endKey);
            else
                SetFocus(other);
            Pump();
            EXPECT_FALSE(IsWindow(edit)) << c.what;
        }
        EXPECT_EQ(endTexts, c.endTexts) << c.what;
        EXPECT_EQ(TextOf(tree, item), c.textAfter) << c.what;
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
    EXPECT_EQ(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0), 259);
    EXPECT_EQ(SendMessageA(tree, TVM_EDITLABEL, 0, 12345), 0) << "no such item";
}

struct ExpandCase {
    const char* what;
    UINT action;
    LRESULT answer;
    std::vector<UINT> codes;
    UINT stateAfter;  // TVIS_EXPANDED | TVIS_EXPANDEDONCE
};

TEST_F(TreeFidelityTest, TvmExpandTellsTheOwnerOnlyUntilTheItemWasExpandedOnce) {
    const ExpandCase cases[] = {
        {"first expand", TVE_EXPAND, TRUE, {TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}, TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"expand again", TVE_EXPAND, TRUE, {}, TVIS_EXPANDED | TVIS_EXPANDEDONCE},
        {"collapse after the first", TVE_COLLAPSE, TRUE, {}, TVIS_EXPANDEDONCE},
        {"collapse again", TVE_COLLAPSE, TRUE, {}, TVIS_EXPANDEDONCE},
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
    EXPECT_FALSE(SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site))) << "nothing to expand";
}

TEST_F(TreeFidelityTest, ExpandedOnceIsSetAfterTheExpandedNotification) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
    ASSERT_EQ(expandedStates.size(), 1u);
    EXPECT_EQ(expandedStates[0] & (TVIS_EXPANDED | TVIS_EXPANDEDONCE), static_cast<UINT>(TVIS_EXPANDED));
}

TEST_F(TreeFidelityTest, TheUsersClicksAlwaysTellTheOwner) {
    HWND tree = Tree();
    HTREEITEM site = Add(tree, TVI_ROOT, "site");
    Add(tree, site, "docs");
    SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(site));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(site));
    s_notices.clear();
    SendMessageA(tree, WM_KEYDOWN, VK_SUBTRACT, 0);
    SendMessageA(tree, WM_KEYDOWN, VK_ADD, 0);
    std::vector<UINT> codes;
    for (UINT code : CodesFrom(1016))
        if (code == TVN_ITEMEXPANDING || code == TVN_ITEMEXPANDED)
            codes.push_back(code);
    EXPECT_EQ(codes, (std::vector<UINT>{TVN_ITEMEXPANDING, TVN_ITEMEXPANDED, TVN_ITEMEXPANDING, TVN_ITEMEXPANDED}));
}

TEST_F(TreeFidelityTest, CheckBoxesMakeTheStateImageList) {
    HWND plain = Tree();
    EXPECT_EQ(SendMessageA(plain, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    HWND tree = Tree(TVS_CHECKBOXES);
    HIMAGELIST states = reinterpret_cast<HIMAGELIST>(SendMessageA(tree, TVM_GETIMAGELIST, TVSIL_STATE, 0));
    ASSERT_NE(states, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(states), 3) << "none, unchecked, checked";
    // Turned on after creation, as Windows programs usually do, the boxes come too.
    HTREEITEM early = Add(plain, TVI_ROOT, "early");
    SetWindowLongA(plain, GWL_STYLE, GetWindowLongA(plain, GWL_STYLE) | TVS_CHECKBOXES);
    EXPECT_NE(SendMessageA(plain, TVM_GETIMAGELIST, TVSIL_STATE, 0), 0);
    EXPECT_EQ(Check(plain, early), INDEXTOSTATEIMAGEMASK(1));
}

TEST_F(TreeFidelityTest, AClickOnTheCheckBoxTogglesItAndTellsTheOwner) {
    HWND tree = Tree(TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_LINESATROOT);
    HTREEITEM first = Add(tree, TVI_ROOT, "Pages");
    HTREEITEM second = Add(tree, TVI_ROOT, "Images");
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    RECT label = ItemRect(tree, second, true);
    POINT box{label.left - 16 / 2, (label.top + label.bottom) / 2};
    TVHITTESTINFO hit{};
    hit.pt = box;
    SendMessageA(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    EXPECT_EQ(hit.hItem, second);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TVHT_ONITEMSTATEICON));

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
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].hItem, second);
    EXPECT_EQ(changes[0].uChanged, static_cast<UINT>(TVIF_STATE));
    EXPECT_EQ(changes[0].uStateOld & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(1));
    EXPECT_EQ(changes[0].uStateNew & TVIS_STATEIMAGEMASK, INDEXTOSTATEIMAGEMASK(2));

    // The owner may keep the box as it is; Space goes the same way.
    refuseChange = TRUE;
    user::ClickAt(tree, box);
    Pump();
    EXPECT_EQ(Check(tree, second), INDEXTOSTATEIMAGEMASK(2));
    refuseChange = FALSE;
    user::ClickAt(tree, box);
    Pump();
    EXPECT_EQ(Check(tree, second), INDEXTOSTATEIMAGEMASK(1));
    SetFocus(tree);
    SendMessageA(tree, WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(Check(tree, first), INDEXTOSTATEIMAGEMASK(2));
}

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
    RECT label = ItemRect(tree, cut, true);
    SendMessageA(tree, WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
    EXPECT_EQ(tipText(), longText);
    label = ItemRect(tree, whole, true);
    SendMessageA(tree, WM_MOUSEMOVE, 0, MAKELPARAM(label.left + 4, (label.top + label.bottom) / 2));
    EXPECT_EQ(tipText(), "") << "a label shown whole needs no tip";
    DestroyWindow(tree);
    EXPECT_FALSE(IsWindow(tips));
}

TEST_F(TreeFidelityTest, CallbackTextIsAskedEachTimeUntilTheOwnerSaysKeepIt) {
    HWND tree = Tree();
    TVINSERTSTRUCT in{};
    in.hParent = TVI_ROOT;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_STATE;
    in.item.pszText = LPSTR_TEXTCALLBACK;
    in.item.lParam = 42;
    in.item.state = TVIS_BOLD;
    in.item.stateMask = TVIS_BOLD;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&in)));
    asked.clear();
    EXPECT_EQ(TextOf(tree, item), "asked 1");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hItem, item);
    EXPECT_EQ(asked[0].mask, static_cast<UINT>(TVIF_TEXT));
    EXPECT_EQ(asked[0].lParam, 42);
    EXPECT_EQ(asked[0].state & TVIS_BOLD, static_cast<UINT>(TVIS_BOLD)) << "the owner is told the item's state";
    EXPECT_GT(asked[0].cchTextMax, 0);
    EXPECT_EQ(TextOf(tree, item), "asked 2") << "asked again";
    keepCallbackText = true;
    EXPECT_EQ(TextOf(tree, item), "asked 3");
    EXPECT_EQ(TextOf(tree, item), "asked 3") << "TVIF_DI_SETITEM: the tree keeps the text";
    EXPECT_EQ(asked.size(), 3u);
}

TEST_F(TreeFidelityTest, TheSelectedItemCarriesTheFocusMark) {
    HWND tree = Tree();
    HTREEITEM first = Add(tree, TVI_ROOT, "first");
    HTREEITEM second = Add(tree, TVI_ROOT, "second");
    auto state = [&](HTREEITEM item) {
        return static_cast<UINT>(
            SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_FOCUSED | TVIS_SELECTED));
    };
    EXPECT_EQ(state(first), 0u);
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(first));
    EXPECT_EQ(state(first), static_cast<UINT>(TVIS_FOCUSED | TVIS_SELECTED));
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second));
    EXPECT_EQ(state(first), 0u);
    EXPECT_EQ(state(second), static_cast<UINT>(TVIS_FOCUSED | TVIS_SELECTED));
    // Only the selection moves the mark: a program cannot set it on another item.
    TVITEM set{};
    set.mask = TVIF_STATE;
    set.hItem = first;
    set.state = TVIS_FOCUSED;
    set.stateMask = TVIS_FOCUSED;
    SendMessageA(tree, TVM_SETITEM, 0, reinterpret_cast<LPARAM>(&set));
    EXPECT_EQ(state(first), 0u);
}

struct ExpandFlagCase {
    const char* what;
    UINT action;
    LRESULT answer;
    UINT stateAfter;  // TVIS_EXPANDED | TVIS_EXPANDPARTIAL
    bool childrenKept;
};

// Each row acts on the item the row before left. Open points: an action of 0 fails and
// changes nothing; TVE_COLLAPSERESET beside anything but TVE_COLLAPSE is ignored, as is
// TVE_EXPANDPARTIAL beside anything but TVE_EXPAND.
TEST_F(TreeFidelityTest, TvmExpandAnswersEachActionAndFlag) {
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
    for (const ExpandFlagCase& c : cases) {
        EXPECT_EQ(SendMessageA(tree, TVM_EXPAND, c.action, reinterpret_cast<LPARAM>(site)), c.answer) << c.what;
        EXPECT_EQ(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(site), TVIS_EXPANDED | TVIS_EXPANDPARTIAL),
                  static_cast<LRESULT>(c.stateAfter))
            << c.what;
        EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(site)) != 0, c.childrenKept)
            << c.what;
    }
}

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

TEST_F(TreeFidelityTest, TheKeyIsToldBeforeWhatItDoes) {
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
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(site));
    SetFocus(tree);
    for (const KeyOrderCase& c : cases) {
        s_notices.clear();
        SendMessageA(tree, WM_KEYDOWN, c.key, 0);
        std::vector<UINT> codes;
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

// Open point: only a click of the mouse opens and closes in a single-expand tree; the
// keyboard moves the selection as in any tree.
TEST_F(TreeFidelityTest, ASingleExpandClickOpensTheNewItemAndClosesTheOldAsTheOwnerAnswers) {
    const SingleExpandCase cases[] = {
        {"default", TVNRET_DEFAULT, false, false, true},
        {"skip the old", TVNRET_SKIPOLD, false, true, true},
        {"skip the new", TVNRET_SKIPNEW, false, false, false},
        {"skip both", TVNRET_SKIPOLD | TVNRET_SKIPNEW, false, true, false},
        {"Ctrl keeps the old one open", TVNRET_DEFAULT, true, true, true},
    };
    for (const SingleExpandCase& c : cases) {
        HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SINGLEEXPAND);
        HTREEITEM pages = Add(tree, TVI_ROOT, "pages");
        Add(tree, pages, "index");
        HTREEITEM images = Add(tree, TVI_ROOT, "images");
        Add(tree, images, "logo");
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pages));
        SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(pages));
        singleExpands.clear();
        singleExpandAnswer = c.answer;
        RECT label = ItemRect(tree, images, true);
        if (c.ctrl)
            user::InjectKey(VK_CONTROL, true);
        user::ClickAt(tree, POINT{label.left + 4, (label.top + label.bottom) / 2});
        Pump();
        if (c.ctrl)
            user::InjectKey(VK_CONTROL, false);
        Pump();
        EXPECT_EQ(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0), reinterpret_cast<LRESULT>(images)) << c.what;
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

TEST_F(TreeFidelityTest, ASingleExpandClickOnTheSelectedClosedItemOpensIt) {
    HWND tree = Tree(TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SINGLEEXPAND);
    HTREEITEM pages = Add(tree, TVI_ROOT, "pages");
    Add(tree, pages, "index");
    SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(pages));
    RECT label = ItemRect(tree, pages, true);
    user::ClickAt(tree, POINT{label.left + 4, (label.top + label.bottom) / 2});
    Pump();
    EXPECT_NE(SendMessageA(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(pages), TVIS_EXPANDED), 0);
    ASSERT_EQ(singleExpands.size(), 1u);
    EXPECT_EQ(singleExpands[0].itemOld.hItem, nullptr);
}

}  // namespace
}  // namespace corvale::controls::testing
