// Shared pieces of the tree tests: a parent window on the headless screen that records
// the notifications it receives, a tree in it, input as a person gives it, and pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "platform/core/clock.h"
#include "platform/user/compositor.h"
#include "platform/user/input_injection.h"
#include "platform/user/message_queue.h"
#include "platform/user/system_params.h"
#include "toolkit/views/tree_ctrl.h"

namespace tree_testing {

// The parent popup's screen rectangle, used in SetUp.
constexpr int kLeft = 40;
constexpr int kTop = 40;
constexpr int kWidth = 420;
constexpr int kHeight = 320;
// Control id that MakeTree gives the tree.
constexpr UINT kTreeId = 5;

// Records the tree's notifications and answers the ones a test scripts.
class RecordingParent : public CWnd {
public:
    // One recorded notification. item stays null and row stays -1 for codes that carry neither,
    // and text is filled only at the end of a label edit.
    struct Note {
        UINT code;
        HTREEITEM item;
        int row;
        std::string text;
    };
    // Only the six codes listed in WindowProc are recorded, in the order they arrive.
    std::vector<Note> m_notes;
    // Each arrival of WM_OX_COLUMNSFITTED or WM_OX_ISFLAT.
    std::vector<UINT> m_messages;
    // When set, its result replaces the normal one for every WM_NOTIFY, so a test can script a
    // reply or a veto.
    std::function<LRESULT(NMHDR*)> m_answer;
    // Returned for WM_OX_ISFLAT.
    LRESULT m_flat = 0;

    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const Note& n : m_notes)
            codes.push_back(n.code);
        return codes;
    }
    int Count(UINT code) const {
        int count = 0;
        // Adds the comparison result, 1 per matching note.
        for (const Note& n : m_notes)
            count += n.code == code;
        return count;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // These two messages are answered here and never reach CWnd.
        if (message == WM_OX_COLUMNSFITTED || message == WM_OX_ISFLAT) {
            m_messages.push_back(message);
            return message == WM_OX_ISFLAT ? m_flat : 0;
        }
        if (message == WM_NOTIFY) {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            // The base handling runs first, so the usual MFC processing still happens even when
            // m_answer replaces its result.
            const LRESULT reflected = CWnd::WindowProc(message, wParam, lParam);
            Note note{header->code, nullptr, -1, {}};
            switch (header->code) {
            case TVN_ITEMEXPANDING:
            case TVN_ITEMEXPANDED: note.item = reinterpret_cast<NMTREEVIEW*>(lParam)->itemNew.hItem; break;
            case TVN_DELETEITEM: note.item = reinterpret_cast<NMTREEVIEW*>(lParam)->itemOld.hItem; break;
            case LVN_ENDLABELEDIT: {
                auto* info = reinterpret_cast<NMLVDISPINFO*>(lParam);
                note.row = info->item.iItem;
                // A null pszText is stored as an empty string.
                note.text = info->item.pszText ? info->item.pszText : "";
                break;
            }
            case TVN_BEGINLABELEDIT:
                // For this code the item handle is read from item.lParam and the row from
                // item.hItem.
                note.item = reinterpret_cast<HTREEITEM>(reinterpret_cast<NMTVDISPINFO*>(lParam)->item.lParam);
                note.row = static_cast<int>(reinterpret_cast<INT_PTR>(reinterpret_cast<NMTVDISPINFO*>(lParam)->item.hItem));
                break;
            default: break;
            }
            // TVN_GETDISPINFO is recorded too, with no item or row.
            if (header->code == TVN_ITEMEXPANDING || header->code == TVN_ITEMEXPANDED ||
                header->code == TVN_DELETEITEM || header->code == LVN_ENDLABELEDIT ||
                header->code == TVN_BEGINLABELEDIT || header->code == TVN_GETDISPINFO)
                m_notes.push_back(note);
            if (m_answer)
                return m_answer(header);
            return reflected;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A virtual clock and reset parameters and input make timing and input start the same in
        // each test. Common controls are initialised before any tree is created.
        corvale::clock::UseVirtualClock(true);
        corvale::user::ResetSystemParameters();
        corvale::user::ResetInputState();
        ::InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), "Trees", WS_POPUP | WS_VISIBLE, kLeft, kTop, kWidth,
                                      kHeight, nullptr, nullptr));
        Pump();
    }
    void TearDown() override {
        // Destroying the parent also removes a tree created in it. The pump then handles the
        // messages that destruction posts.
        if (::IsWindow(m_parent.m_hWnd))
            m_parent.DestroyWindow();
        Pump();
        corvale::user::ResetInputState();
    }
    void MakeTree(COXTreeCtrl& tree, DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_EDITLABELS,
                  DWORD exStyle = TVOXS_COLUMNHDR, CRect rect = CRect(0, 0, 400, 300)) {
        // WS_CHILD and WS_VISIBLE are always added to the given style. The default gives buttons,
        // lines and label editing, plus the column header ex-style.
        ASSERT_TRUE(tree.Create(style | WS_CHILD | WS_VISIBLE, rect, &m_parent, kTreeId, exStyle));
        Pump();
    }
    // The program's loop: each message is offered to its windows' PreTranslateMessage first.
    static void Pump() {
        MSG msg;
        // At most 2000 messages, so a message that keeps reposting itself cannot hang a test. A
        // TRUE from WalkPreTranslateTree means the message was consumed.
        for (int i = 0; i < 2000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (!CWnd::WalkPreTranslateTree(nullptr, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
    }
    static void Press(BYTE vk, unsigned modifiers = corvale::user::kNoModifier) {
        corvale::user::PressKey(vk, modifiers);
        Pump();
    }
    static void Type(const std::string& text) {
        corvale::user::TypeText(text);
        Pump();
    }
    static void ClickAt(CWnd& wnd, CPoint client) {
        corvale::user::ClickAt(wnd.m_hWnd, client);
        Pump();
    }
    static COLORREF PixelAt(CWnd& wnd, int x, int y) {
        // The window is painted and the queue pumped before the screen is read, and the point is
        // turned from client into screen coordinates.
        wnd.UpdateWindow();
        Pump();
        CPoint point(x, y);
        wnd.ClientToScreen(&point);
        return corvale::user::ScreenPixel(point.x, point.y);
    }
    // The top-left of the dark pixels of a text within a box of the tree's client area, the top
    // taken over the first glyph's columns; (-1, -1) when the box holds none.
    static CPoint InkOrigin(CWnd& tree, const CRect& box) {
        tree.UpdateWindow();
        Pump();
        corvale::gdi::SurfacePtr screen = corvale::user::ComposeScreen();
        auto dark = [&](int x, int y) {
            CPoint p(x, y);
            tree.ClientToScreen(&p);
            const COLORREF c = corvale::gdi::ColorFromPixel(screen->Pixel(p.x, p.y));
            // A pixel is dark when its channels sum below 384. For example, (128, 128, 127) sums
            // to 383 and counts, while (128, 128, 128) does not.
            return GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
        };
        // The scan runs column by column, so x is the leftmost dark column. top is then the
        // highest dark row within that column and the next two.
        for (int x = box.left; x < box.right; ++x)
            for (int y = box.top; y < box.bottom; ++y)
                if (dark(x, y)) {
                    for (int top = box.top; top < box.bottom; ++top)
                        for (int column = x; column < std::min<int>(x + 3, box.right); ++column)
                            if (dark(column, top))
                                return CPoint(x, top);
                }
        return CPoint(-1, -1);
    }
    // The items of the list's rows, in order.
    static std::vector<HTREEITEM> RowItems(COXTreeCtrl& tree) {
        std::vector<HTREEITEM> rows;
        // The calls are qualified with CListCtrl:: to read the list's own rows, whose item data
        // holds the HTREEITEM.
        for (int row = 0; row < tree.CListCtrl::GetItemCount(); ++row)
            rows.push_back(reinterpret_cast<HTREEITEM>(tree.CListCtrl::GetItemData(row)));
        return rows;
    }
    // The items that should have rows: shown, with every ancestor shown and expanded, in pre-order.
    static std::vector<HTREEITEM> ExpectedRows(COXTreeCtrl& tree) {
        std::vector<HTREEITEM> rows;
        std::function<void(COXTreeItem*)> walk = [&](COXTreeItem* parent) {
            for (COXTreeItem* child = parent->pxFirstChild; child; child = child->pxNext) {
                // A hidden item and its whole subtree get no rows, and a collapsed item gets a row
                // but its children do not.
                if (child->IsHidden())
                    continue;
                rows.push_back(child->Handle());
                if (child->IsExpanded())
                    walk(child);
            }
        };
        // The walk starts from the root node's children, so the root itself never has a row.
        walk(tree.GetXItem(TVI_ROOT));
        return rows;
    }

    RecordingParent m_parent;
};

}  // namespace tree_testing
