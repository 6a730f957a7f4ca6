#include "platform/controls/tree_view.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/controls/check_state_images.h"
#include "platform/controls/classic_look.h"
#include "platform/controls/control_support.h"
#include "platform/controls/edit.h"
#include "platform/controls/label_edit.h"
#include "platform/controls/tooltip.h"
#include "platform/controls/unicode_format.h"
#include "platform/core/clock.h"

namespace corvale::controls {

namespace {

// An item's handle is a number, never an address, so a stale or made-up handle is refused
// instead of followed. The numbers are unique across trees: reading an item through another
// tree than its own still finds it, as on Windows, where handles are not checked per control.
struct TreeNode {
    ULONG_PTR id = 0;
    std::string text;
    bool textCallback = false;
    int image = 0;
    int selectedImage = 0;
    UINT state = 0;
    LPARAM param = 0;
    int children = 0;  // cChildren as given: I_CHILDRENCALLBACK asks
    bool childrenGiven = false;
    TreeNode* parent = nullptr;
    std::vector<TreeNode*> kids;
};

using Node = TreeNode;

constexpr int kDefaultIndent = 19;
constexpr int kWheelLines = 3;
constexpr int kTextPad = 2;
constexpr UINT_PTR kEditId = 1;
constexpr int kLabelLimit = 259;  // the longest label the editor takes
constexpr UINT_PTR kLabelTipId = 1;
constexpr ULONGLONG kSearchPause = 1000;  // a longer pause between letters starts a new search

// Which tree each live item belongs to.
std::unordered_map<ULONG_PTR, HWND>& ItemOwners() {
    static std::unordered_map<ULONG_PTR, HWND> owners;
    return owners;
}
ULONG_PTR g_nextItemId = 1;

struct TreeState {
    Node root;
    std::unordered_map<ULONG_PTR, Node*> live;
    Node* selected = nullptr;
    Node* dropHighlight = nullptr;
    int top = 0;  // index into the visible rows
    int indent = kDefaultIndent;
    int itemHeight = 0;  // 0: from the font
    HIMAGELIST images = nullptr;
    HIMAGELIST stateImages = nullptr;
    HIMAGELIST ownStateImages = nullptr;  // the check boxes TVS_CHECKBOXES made
    HFONT font = nullptr;
    COLORREF back = CLR_NONE;
    COLORREF text = CLR_NONE;
    COLORREF lines = CLR_DEFAULT;
    bool focused = false;
    bool redraw = true;
    HWND edit = nullptr;
    Node* editing = nullptr;
    HWND tooltips = nullptr;   // the tree's tooltip window, its own or one the program set
    HWND labelTip = nullptr;   // the one the tree made; it shows cut-off labels while current
    Node* tipItem = nullptr;  // the cut-off item the label tip shows
    COLORREF insertMarkColor = CLR_DEFAULT;
    // The bold face of the font in use, for TVIS_BOLD items, and the font it was made from.
    HFONT boldFont = nullptr;
    HFONT boldFrom = nullptr;
    // Incremental search: the letters typed in quick succession and when the last came.
    TypedPrefix typed;
};

DWORD Style(HWND hwnd) { return StyleOf(hwnd); }

Node* Resolve(const TreeState* s, HTREEITEM item) {
    auto it = s->live.find(reinterpret_cast<ULONG_PTR>(item));
    return it == s->live.end() ? nullptr : it->second;
}

bool Alive(const TreeState* s, const Node* n) { return n && s->live.count(n->id) && s->live.at(n->id) == n; }

HTREEITEM Handle(const Node* n) { return n ? reinterpret_cast<HTREEITEM>(n->id) : nullptr; }

int ItemHeight(const TreeState* s) {
    return s->itemHeight > 0 ? s->itemHeight : ItemRowHeight(s->font, s->images);
}

bool Expanded(const Node* n) { return (n->state & TVIS_EXPANDED) != 0; }

// A TVIS_BOLD item's label is measured and drawn in the bold face of the tree's font.
HFONT BoldFontOf(TreeState* s) {
    HFONT base = FontOrDefault(s->font);
    if (s->boldFont && s->boldFrom == base)
        return s->boldFont;
    if (s->boldFont)
        DeleteObject(s->boldFont);
    LOGFONTA face{};
    GetObjectA(base, sizeof face, &face);
    face.lfWeight = FW_BOLD;
    s->boldFont = CreateFontIndirectA(&face);
    s->boldFrom = base;
    return s->boldFont;
}

// Selects the bold face into `dc` while it lives, for a bold item; nothing otherwise.
class BoldLabelFont {
public:
    BoldLabelFont(TreeState* s, const Node* n, HDC dc)
        : m_dc(dc), m_old((n->state & TVIS_BOLD) ? SelectObject(dc, BoldFontOf(s)) : nullptr) {}
    ~BoldLabelFont() {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    BoldLabelFont(const BoldLabelFont&) = delete;
    BoldLabelFont& operator=(const BoldLabelFont&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

void AppendVisible(const Node* n, std::vector<Node*>& out) {
    for (Node* kid : n->kids) {
        out.push_back(kid);
        if (Expanded(kid))
            AppendVisible(kid, out);
    }
}

std::vector<Node*> VisibleRows(const TreeState* s) {
    std::vector<Node*> rows;
    AppendVisible(&s->root, rows);
    return rows;
}

int RowOf(const std::vector<Node*>& rows, const Node* n) {
    auto it = std::find(rows.begin(), rows.end(), n);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

int Depth(const Node* n) {
    int depth = 0;
    for (const Node* p = n->parent; p && p->parent; p = p->parent)
        ++depth;
    return depth;
}

int PageRows(HWND hwnd, const TreeState* s) { return std::max(1, static_cast<int>(ClientRectOf(hwnd).bottom) / ItemHeight(s)); }

LRESULT Notify(HWND hwnd, NMHDR* header, UINT code) { return NotifyParent(hwnd, header, code); }

// The system's drag detection for a press at a point: with the mouse captured, TRUE once
// the mouse leaves the drag rectangle around the point with the left button held; FALSE
// when the button goes up, Escape is pressed or the capture is lost first. A press that
// did not come through the input queue (the button is not down) starts no drag.
bool DetectDrag(HWND hwnd, POINT client) {
    if (!(GetKeyState(VK_LBUTTON) & 0x8000))
        return false;
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    const RECT rect{screen.x - cx, screen.y - cy, screen.x + cx + 1, screen.y + cy + 1};
    SetCapture(hwnd);
    bool dragged = false;
    for (;;) {
        if (GetCapture() != hwnd)
            break;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
            PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN ||
                (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
                break;
            if (msg.message == WM_MOUSEMOVE && !PtInRect(&rect, msg.pt)) {
                dragged = true;
                break;
            }
            continue;
        }
        WaitMessage();
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
    return dragged;
}

void FillItem(const Node* n, TVITEMA* out, UINT mask) {
    out->mask = mask;
    out->hItem = Handle(n);
    out->state = n ? n->state : 0;
    out->stateMask = 0xFFFF;
    out->lParam = n ? n->param : 0;
    out->iImage = n ? n->image : 0;
    out->iSelectedImage = n ? n->selectedImage : 0;
}

bool HasChildren(HWND hwnd, Node* n) {
    if (!n->kids.empty())
        return true;
    if (!n->childrenGiven)
        return false;
    if (n->children != I_CHILDRENCALLBACK)
        return n->children > 0;
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_CHILDREN;
    info.item.hItem = Handle(n);
    info.item.lParam = n->param;
    Notify(hwnd, &info.hdr, TVN_GETDISPINFOA);
    return info.item.cChildren > 0;
}

// A callback item's text comes from the owner each time it is needed, unless the owner
// answers with TVIF_DI_SETITEM: then the tree keeps that text and stops asking.
std::string TextOf(HWND hwnd, Node* n) {
    if (!n->textCallback)
        return n->text;
    NMTVDISPINFOA info{};
    info.item.mask = TVIF_TEXT;
    info.item.hItem = Handle(n);
    info.item.state = n->state;
    info.item.stateMask = 0xFFFF;
    info.item.lParam = n->param;
    std::string text = AskOwnerForText(hwnd, info, TVN_GETDISPINFOA);
    if (info.item.mask & TVIF_DI_SETITEM) {
        n->text = text;
        n->textCallback = false;
    }
    return text;
}

void UpdateScroll(HWND hwnd, TreeState* s) {
    if (!s->redraw || (Style(hwnd) & TVS_NOSCROLL))
        return;
    UpdateScrollBar(hwnd, SB_VERT, static_cast<int>(VisibleRows(s).size()), PageRows(hwnd, s), s->top);
}

void Changed(HWND hwnd, TreeState* s) {
    int count = static_cast<int>(VisibleRows(s).size());
    s->top = std::clamp(s->top, 0, std::max(0, count - PageRows(hwnd, s)));
    UpdateScroll(hwnd, s);
    if (s->redraw)
        InvalidateRect(hwnd, nullptr, TRUE);
}

void SetTop(HWND hwnd, TreeState* s, int top) {
    int count = static_cast<int>(VisibleRows(s).size());
    top = std::clamp(top, 0, std::max(0, count - PageRows(hwnd, s)));
    if (top == s->top)
        return;
    s->top = top;
    UpdateScroll(hwnd, s);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void DeleteNode(HWND hwnd, TreeState* s, Node* n);

// Moves the caret, the one selected item. TVIS_FOCUSED is the program's own mark: the
// selection leaves it alone.
void MoveCaret(TreeState* s, Node* n) {
    if (s->selected)
        s->selected->state &= ~TVIS_SELECTED;
    s->selected = n;
    if (n)
        n->state |= TVIS_SELECTED;
}

// An accessibility event about an item: its child id is the item's accessibility id, which
// TVM_MAPHTREEITEMTOACCID gives for its handle (the handle's own number).
void NotifyTreeItemEvent(HWND hwnd, DWORD event, const Node* n) {
    NotifyWinEvent(event, hwnd, OBJID_CLIENT, static_cast<LONG>(n->id));
}

bool Select(HWND hwnd, TreeState* s, Node* n, UINT cause, bool reveal = true);

bool Inside(const Node* n, const Node* ancestor) {
    for (const Node* p = n ? n->parent : nullptr; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// The fields an item is told with in TVN_ITEMEXPANDING and TVN_SELCHANGING.
constexpr UINT kToldFields = TVIF_HANDLE | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;

// Expands or collapses an item. The user's clicks and keys always tell the owner, even when
// the item already is as asked (an expansion is then told as done, a collapse only asked);
// a program's TVM_EXPAND tells it only until the item has been expanded once
// (TVIS_EXPANDEDONCE, set after TVN_ITEMEXPANDED), and asking for what already is
// succeeds for an expansion and fails for a collapse. An item whose owner gave it no
// children by the end of TVN_ITEMEXPANDING stays closed. TVE_COLLAPSERESET, which goes with
// TVE_COLLAPSE only, also drops the children and clears that mark, so the next expansion
// is told again. TVE_EXPANDPARTIAL, with TVE_EXPAND only, shows the children but keeps
// the plus sign; a plain TVE_EXPAND completes it.
bool Expand(HWND hwnd, TreeState* s, Node* n, UINT action, bool byProgram = false) {
    UINT code = action & TVE_TOGGLE;
    if (code == 0)
        return false;  // no action asked
    bool reset = code == TVE_COLLAPSE && (action & TVE_COLLAPSERESET);
    bool partial = code == TVE_EXPAND && (action & TVE_EXPANDPARTIAL);
    bool expand = code == TVE_EXPAND || (code == TVE_TOGGLE && !Expanded(n));
    // A closed item without children has nothing to open or close.
    if (!Expanded(n) && !reset && !HasChildren(hwnd, n))
        return false;
    if (expand && Expanded(n) && partial != ((n->state & TVIS_EXPANDPARTIAL) != 0)) {
        n->state ^= TVIS_EXPANDPARTIAL;
        Changed(hwnd, s);
    }
    bool already = expand == Expanded(n) && !reset;
    if (already && byProgram)
        return expand;
    bool tell = !byProgram || !(n->state & TVIS_EXPANDEDONCE);
    // The owner may refuse, or fill the children when they are first shown.
    if (tell) {
        NMTREEVIEWA info{};
        info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        FillItem(n, &info.itemNew, kToldFields);
        if (Notify(hwnd, &info.hdr, TVN_ITEMEXPANDINGA))
            return false;
    }
    if (!Alive(s, n))
        return false;
    if (already) {
        if (expand) {
            NMTREEVIEWA info{};
            info.action = TVE_EXPAND;
            FillItem(n, &info.itemNew, kToldFields);
            Notify(hwnd, &info.hdr, TVN_ITEMEXPANDEDA);
        }
        return false;
    }
    if (expand && n->kids.empty())
        return byProgram;  // the owner gave no children: the item stays closed
    if (expand)
        n->state |= TVIS_EXPANDED | (partial ? TVIS_EXPANDPARTIAL : 0);
    else
        n->state &= ~(TVIS_EXPANDED | TVIS_EXPANDPARTIAL);
    NotifyTreeItemEvent(hwnd, EVENT_OBJECT_STATECHANGE, n);
    // A collapsed branch cannot keep the selection out of sight: its root takes it, and the
    // owner hears of the change like any other.
    if (!expand && Inside(s->selected, n))
        Select(hwnd, s, n, TVC_UNKNOWN, false);
    if (reset) {
        while (!n->kids.empty())
            DeleteNode(hwnd, s, n->kids.back());
        n->state &= ~TVIS_EXPANDEDONCE;
    }
    if (tell) {
        NMTREEVIEWA info{};
        info.action = expand ? TVE_EXPAND : TVE_COLLAPSE;
        FillItem(n, &info.itemNew, kToldFields);
        Notify(hwnd, &info.hdr, TVN_ITEMEXPANDEDA);
    }
    if (expand && Alive(s, n))
        n->state |= TVIS_EXPANDEDONCE;
    Changed(hwnd, s);
    return true;
}

// Opens the item's closed parents, as a program's expansion would, and scrolls it into view.
void EnsureVisible(HWND hwnd, TreeState* s, Node* n) {
    for (Node* p = n->parent; p && p != &s->root; p = p->parent)
        if (!Expanded(p))
            Expand(hwnd, s, p, TVE_EXPAND, true);
    std::vector<Node*> rows = VisibleRows(s);
    int row = RowOf(rows, n);
    if (row < 0)
        return;
    int page = PageRows(hwnd, s);
    if (row < s->top)
        SetTop(hwnd, s, row);
    else if (row >= s->top + page)
        SetTop(hwnd, s, row - page + 1);
}

void SingleExpand(HWND hwnd, TreeState* s, Node* old, Node* n);

// Moves the selection, telling the owner before and after; the new item is brought into
// view and, in a TVS_SINGLEEXPAND tree, opens while the old one closes (unless `reveal` is
// false: the item that takes the selection from a branch it closes stays as it is).
bool Select(HWND hwnd, TreeState* s, Node* n, UINT cause, bool reveal) {
    if (n == s->selected)
        return true;
    NMTREEVIEWA info{};
    info.action = cause;
    FillItem(s->selected, &info.itemOld, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    FillItem(n, &info.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    if (Notify(hwnd, &info.hdr, TVN_SELCHANGINGA))
        return false;
    if (n && !Alive(s, n))
        return false;
    Node* old = s->selected;
    MoveCaret(s, n);
    if (n) {
        if (reveal)
            EnsureVisible(hwnd, s, n);
        if (Alive(s, n)) {
            // The caret is the focus item, announced as such only while the tree has the focus.
            if (GetFocus() == hwnd)
                NotifyTreeItemEvent(hwnd, EVENT_OBJECT_FOCUS, n);
            NotifyTreeItemEvent(hwnd, EVENT_OBJECT_SELECTION, n);
        }
    }
    FillItem(old, &info.itemOld, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    FillItem(n, &info.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    Notify(hwnd, &info.hdr, TVN_SELCHANGEDA);
    InvalidateRect(hwnd, nullptr, TRUE);
    if (reveal && n && (Style(hwnd) & TVS_SINGLEEXPAND) && Alive(s, n))
        SingleExpand(hwnd, s, Alive(s, old) ? old : nullptr, n);
    return true;
}

void DeleteNode(HWND hwnd, TreeState* s, Node* n) {
    while (!n->kids.empty())
        DeleteNode(hwnd, s, n->kids.back());
    NMTREEVIEWA info{};
    FillItem(n, &info.itemOld, TVIF_HANDLE | TVIF_PARAM);
    Notify(hwnd, &info.hdr, TVN_DELETEITEMA);
    if (s->selected == n)
        s->selected = nullptr;
    if (s->dropHighlight == n)
        s->dropHighlight = nullptr;
    if (s->tipItem == n)
        s->tipItem = nullptr;
    Node* parent = n->parent;
    parent->kids.erase(std::find(parent->kids.begin(), parent->kids.end(), n));
    s->live.erase(n->id);
    ItemOwners().erase(n->id);
    delete n;
}

void ApplyItem(Node* n, const TVITEMA& item) {
    // No text is a text the owner gives when asked, like LPSTR_TEXTCALLBACK.
    if (item.mask & TVIF_TEXT) {
        n->textCallback = item.pszText == LPSTR_TEXTCALLBACK || !item.pszText;
        n->text = n->textCallback ? std::string() : CallerText(item.pszText);
    }
    if (item.mask & TVIF_IMAGE)
        n->image = item.iImage;
    if (item.mask & TVIF_SELECTEDIMAGE)
        n->selectedImage = item.iSelectedImage;
    if (item.mask & TVIF_PARAM)
        n->param = item.lParam;
    if (item.mask & TVIF_CHILDREN) {
        n->children = item.cChildren;
        n->childrenGiven = true;
    }
    // TVIS_SELECTED set or cleared this way marks the item only: the caret stays where it is.
    if (item.mask & TVIF_STATE)
        n->state = (n->state & ~item.stateMask) | (item.state & item.stateMask);
}

// The state images of a check box: 1 unchecked, 2 checked.
constexpr UINT kUncheckedStateImage = 1u << 12;
constexpr UINT kCheckedStateImage = 2u << 12;

Node* Insert(HWND hwnd, TreeState* s, const TVINSERTSTRUCTA* in) {
    Node* parent = (in->hParent == TVI_ROOT || !in->hParent) ? &s->root : Resolve(s, in->hParent);
    if (!parent)
        return nullptr;
    auto n = std::make_unique<Node>();
    n->parent = parent;
    ApplyItem(n.get(), in->item);
    // A tree with check boxes shows one on every item: unchecked unless the item says otherwise.
    if ((Style(hwnd) & TVS_CHECKBOXES) && !(n->state & TVIS_STATEIMAGEMASK))
        n->state |= kUncheckedStateImage;
    auto& kids = parent->kids;
    auto at = kids.end();
    if (in->hInsertAfter == TVI_FIRST) {
        at = kids.begin();
    } else if (in->hInsertAfter == TVI_SORT) {
        at = std::find_if(kids.begin(), kids.end(), [&](Node* k) {
            return CompareText(TextOf(hwnd, n.get()), TextOf(hwnd, k)) < 0;
        });
    } else if (in->hInsertAfter != TVI_LAST) {
        auto after = std::find(kids.begin(), kids.end(), Resolve(s, in->hInsertAfter));
        at = after == kids.end() ? kids.end() : after + 1;
    }
    Node* raw = n.release();
    raw->id = g_nextItemId++;
    kids.insert(at, raw);
    s->live.emplace(raw->id, raw);
    ItemOwners().emplace(raw->id, hwnd);
    Changed(hwnd, s);
    return raw;
}

// Where a row's parts lie: the indent, the button, the image and the label.
struct RowGeometry {
    RECT row;
    int level;
    int buttonCentre;
    RECT stateImage;
    RECT image;
    RECT label;
};

bool LinesAtRoot(HWND hwnd) { return (Style(hwnd) & TVS_LINESATROOT) != 0; }

// A tree with check boxes makes their images the first time it needs them (to paint or
// measure), not when the style is set.
void EnsureCheckBoxImages(HWND hwnd, TreeState* s) {
    if (!(Style(hwnd) & TVS_CHECKBOXES) || s->stateImages)
        return;
    if (!s->ownStateImages)
        s->ownStateImages = look::MakeCheckBoxStateImages();
    s->stateImages = s->ownStateImages;
}

RowGeometry Geometry(HWND hwnd, TreeState* s, Node* n, int row, HDC measuring) {
    EnsureCheckBoxImages(hwnd, s);
    RowGeometry g{};
    int height = ItemHeight(s);
    RECT client = ClientRectOf(hwnd);
    g.row = RECT{0, (row - s->top) * height, client.right, (row - s->top + 1) * height};
    g.level = Depth(n) + (LinesAtRoot(hwnd) ? 1 : 0);
    g.buttonCentre = (g.level - 1) * s->indent + s->indent / 2;
    int x = g.level * s->indent;
    if (s->stateImages) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(s->stateImages, &cx, &cy);
        g.stateImage = RECT{x, g.row.top, x + cx, g.row.bottom};
        x += cx;
    }
    if (s->images) {
        int cx = 0;
        int cy = 0;
        ImageList_GetIconSize(s->images, &cx, &cy);
        g.image = RECT{x, g.row.top, x + cx, g.row.bottom};
        x += cx + 1;
    }
    std::string text = TextOf(hwnd, n);
    BoldLabelFont bold(s, n, measuring);
    int width = TextSize(measuring, text.c_str(), static_cast<int>(text.size())).cx + 2 * kTextPad;
    g.label = RECT{x, g.row.top, x + width, g.row.bottom};
    return g;
}

LRESULT CustomDraw(HWND hwnd, NMTVCUSTOMDRAW* draw, DWORD stage) {
    draw->nmcd.dwDrawStage = stage;
    return Notify(hwnd, &draw->nmcd.hdr, NM_CUSTOMDRAW);
}

// Paints the rows shown, asking the owner at the custom-draw stages its pre-paint answer
// signed up for; an item's answer may skip it, change its colours or its font.
void PaintItem(HWND hwnd, TreeState* s, HDC dc, Node* n, const RowGeometry& g, const NMTVCUSTOMDRAW& draw);

void Paint(HWND hwnd, TreeState* s, HDC dc) {
    EnsureCheckBoxImages(hwnd, s);
    RECT client = ClientRectOf(hwnd);
    NMTVCUSTOMDRAW whole{};
    whole.nmcd.hdc = dc;
    whole.nmcd.rc = client;
    LRESULT answer = CustomDraw(hwnd, &whole, CDDS_PREPAINT);
    if (answer & CDRF_SKIPDEFAULT)
        return;
    // A disabled tree shows it in the colours it was not given: the face behind, grey text.
    bool enabled = IsWindowEnabled(hwnd) != FALSE;
    COLORREF back = s->back != CLR_NONE ? s->back : GetSysColor(enabled ? COLOR_WINDOW : COLOR_BTNFACE);
    look::FillSolid(dc, client, back);
    DcFont font(dc, s->font);
    // The rows by handle: the owner may delete items while it is asked to draw them.
    std::vector<HTREEITEM> rows;
    for (Node* n : VisibleRows(s))
        rows.push_back(Handle(n));
    int height = ItemHeight(s);
    for (int r = s->top; r < static_cast<int>(rows.size()) && (r - s->top) * height < client.bottom; ++r) {
        Node* n = Resolve(s, rows[static_cast<size_t>(r)]);
        if (!n)
            continue;
        RowGeometry g = Geometry(hwnd, s, n, r, dc);
        NMTVCUSTOMDRAW item{};
        item.nmcd.hdc = dc;
        item.nmcd.rc = g.row;
        item.nmcd.dwItemSpec = reinterpret_cast<DWORD_PTR>(Handle(n));
        // Selected is the item's state (a program may mark more items than the caret so);
        // the focus is the caret's alone.
        bool marked = (n->state & TVIS_SELECTED) != 0;
        item.nmcd.uItemState = (marked ? CDIS_SELECTED : 0) | (n == s->selected && s->focused ? CDIS_FOCUS : 0);
        item.nmcd.lItemlParam = n->param;
        item.clrText = s->text != CLR_NONE ? s->text : GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
        item.clrTextBk = back;
        item.iLevel = Depth(n);
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (answer & CDRF_NOTIFYITEMDRAW) {
            itemAnswer = CustomDraw(hwnd, &item, CDDS_ITEMPREPAINT);
            if (!Resolve(s, rows[static_cast<size_t>(r)]))
                continue;  // the owner deleted the item while it was being painted
        }
        if (!(itemAnswer & CDRF_SKIPDEFAULT))
            PaintItem(hwnd, s, dc, n, g, item);
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT)
            CustomDraw(hwnd, &item, CDDS_ITEMPOSTPAINT);
        if (itemAnswer & CDRF_NEWFONT)
            SelectObject(dc, FontOrDefault(s->font));
    }
    if (answer & CDRF_NOTIFYPOSTPAINT) {
        NMTVCUSTOMDRAW after{};
        after.nmcd.hdc = dc;
        after.nmcd.rc = client;
        CustomDraw(hwnd, &after, CDDS_POSTPAINT);
    }
}

void PaintItem(HWND hwnd, TreeState* s, HDC dc, Node* n, const RowGeometry& g, const NMTVCUSTOMDRAW& draw) {
    DWORD style = Style(hwnd);
    int height = ItemHeight(s);
    COLORREF lineColour = s->lines == CLR_DEFAULT ? GetSysColor(COLOR_GRAYTEXT) : s->lines;
    {
        int middle = (g.row.top + g.row.bottom) / 2;
        if ((style & TVS_HASLINES) && g.level > 0) {
            look::DottedLine(dc, POINT{g.buttonCentre, middle}, POINT{g.level * s->indent, middle}, lineColour);
            bool hasNext = n->parent->kids.back() != n;
            // Nothing is above the first root: its line starts at its own button.
            bool firstRoot = n->parent == &s->root && s->root.kids.front() == n;
            look::DottedLine(dc, POINT{g.buttonCentre, firstRoot ? middle : g.row.top},
                             POINT{g.buttonCentre, hasNext ? g.row.bottom : middle}, lineColour);
            // The ancestors that go on below draw their line through this row.
            int level = g.level - 1;
            for (Node* p = n->parent; p && p != &s->root && level > 0; p = p->parent, --level) {
                if (p->parent->kids.back() != p) {
                    int x = (level - 1) * s->indent + s->indent / 2;
                    look::DottedLine(dc, POINT{x, g.row.top}, POINT{x, g.row.bottom}, lineColour);
                }
            }
        }
        if ((style & TVS_HASBUTTONS) && g.level > 0 && HasChildren(hwnd, n))
            look::ExpandBox(dc, POINT{g.buttonCentre, middle}, Expanded(n) && !(n->state & TVIS_EXPANDPARTIAL));
        int stateImage = static_cast<int>((n->state & TVIS_STATEIMAGEMASK) >> 12);
        if (s->stateImages && stateImage > 0) {
            int cy = 0;
            int cx = 0;
            ImageList_GetIconSize(s->stateImages, &cx, &cy);
            ImageList_Draw(s->stateImages, stateImage, dc, g.stateImage.left, g.stateImage.top + (height - cy) / 2,
                           ILD_TRANSPARENT);
        }
        if (s->images) {
            int image = (n->state & TVIS_SELECTED) ? n->selectedImage : n->image;
            ImageList_Draw(s->images, image, dc, g.image.left, g.image.top + (height - (g.image.bottom - g.image.top)) / 2,
                           ILD_TRANSPARENT);
        }
        // A drop target, by TVGN_DROPHILITE or its state, is drawn highlighted in any case.
        bool dropped = (n->state & TVIS_DROPHILITED) != 0;
        bool selected = ((draw.nmcd.uItemState & CDIS_SELECTED) && (n->state & TVIS_SELECTED)) || dropped;
        bool showSelection = selected && (s->focused || (style & TVS_SHOWSELALWAYS) || dropped);
        COLORREF ink = draw.clrText;
        if (draw.clrTextBk != GetSysColor(COLOR_WINDOW) && draw.clrTextBk != CLR_NONE && draw.clrTextBk != CLR_DEFAULT)
            look::FillSolid(dc, g.label, draw.clrTextBk);
        if (showSelection) {
            bool active = s->focused || dropped;
            look::FillSysColor(dc, g.label, active ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
            ink = GetSysColor(active ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT);
        }
        std::string text = TextOf(hwnd, n);
        COLORREF old = SetTextColor(dc, ink);
        RECT label = g.label;
        label.left += kTextPad;
        BoldLabelFont bold(s, n, dc);
        look::LabelText(dc, text.c_str(), static_cast<int>(text.size()), label,
                        DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, false);
        SetTextColor(dc, old);
        if (n == s->selected && s->focused)
            look::FocusFrame(dc, g.label);
    }
}

Node* HitTest(HWND hwnd, TreeState* s, POINT p, UINT* flags) {
    RECT client = ClientRectOf(hwnd);
    *flags = 0;
    if (p.y < 0)
        *flags |= TVHT_ABOVE;
    if (p.y >= client.bottom)
        *flags |= TVHT_BELOW;
    if (p.x < 0)
        *flags |= TVHT_TOLEFT;
    if (p.x >= client.right)
        *flags |= TVHT_TORIGHT;
    if (*flags)
        return nullptr;
    std::vector<Node*> rows = VisibleRows(s);
    int row = s->top + p.y / ItemHeight(s);
    if (row >= static_cast<int>(rows.size())) {
        *flags = TVHT_NOWHERE;
        return nullptr;
    }
    Node* n = rows[static_cast<size_t>(row)];
    ClientDc measuring(hwnd);
    DcFont font(measuring.dc(), s->font);
    RowGeometry g = Geometry(hwnd, s, n, row, measuring.dc());
    if (p.x >= g.label.right)
        *flags = TVHT_ONITEMRIGHT;
    else if (p.x >= g.label.left)
        *flags = TVHT_ONITEMLABEL;
    else if (s->images && p.x >= g.image.left)
        *flags = TVHT_ONITEMICON;
    else if (s->stateImages && p.x >= g.stateImage.left)
        *flags = TVHT_ONITEMSTATEICON;
    else if (g.level > 0 && p.x >= (g.level - 1) * s->indent && p.x < g.level * s->indent)
        *flags = TVHT_ONITEMBUTTON;
    else
        *flags = TVHT_ONITEMINDENT;
    return n;
}

void EndEdit(HWND hwnd, TreeState* s, bool cancel);

LRESULT CALLBACK LabelEditProc(HWND edit, UINT msg, WPARAM wParam, LPARAM lParam) {
    return LabelEditMessage<TreeState>(edit, msg, wParam, lParam, &EndEdit);
}

// Starts editing an item's label where it is, without selecting it. The editor exists,
// holding the text, while the owner is asked with TVN_BEGINLABELEDIT, so the owner may
// change what it holds; a non-zero answer destroys it again.
HWND BeginEdit(HWND hwnd, TreeState* s, Node* n) {
    if (!n)
        return nullptr;
    if (s->edit)
        EndEdit(hwnd, s, false);
    if (!Alive(s, n))
        return nullptr;
    EnsureVisible(hwnd, s, n);
    std::string text = TextOf(hwnd, n);
    std::vector<Node*> rows = VisibleRows(s);
    RowGeometry g{};
    {
        ClientDc measuring(hwnd);
        DcFont font(measuring.dc(), s->font);
        g = Geometry(hwnd, s, n, RowOf(rows, n), measuring.dc());
    }
    RECT client = ClientRectOf(hwnd);
    // The editor reaches at least to the right edge, with room to type beyond the label.
    int width = std::max(static_cast<int>(g.label.right - g.label.left) + 20,
                         static_cast<int>(client.right - g.label.left));
    RECT at{g.label.left, g.label.top, g.label.left + width, g.label.bottom};
    HWND edit = CreateLabelEditor(hwnd, kEditId, text, 0, at, s->font, &LabelEditProc);
    if (!edit)
        return nullptr;
    SendMessageA(edit, EM_LIMITTEXT, kLabelLimit, 0);
    s->edit = edit;
    s->editing = n;
    NMTVDISPINFOA info{};
    FillItem(n, &info.item, TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT | TVIF_STATE);
    info.item.pszText = text.data();
    if (Notify(hwnd, &info.hdr, TVN_BEGINLABELEDITA) || !IsWindow(edit) || s->edit != edit || !Alive(s, n)) {
        if (IsWindow(edit))
            DestroyWindow(edit);
        if (s->edit == edit) {
            s->edit = nullptr;
            s->editing = nullptr;
        }
        return nullptr;
    }
    ShowWindow(edit, SW_SHOW);
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SetFocus(edit);
    return edit;
}

void EndEdit(HWND hwnd, TreeState* s, bool cancel) {
    if (!s->edit)
        return;
    HWND edit = s->edit;
    Node* n = s->editing;
    s->edit = nullptr;
    s->editing = nullptr;
    // A label holds at most MAX_PATH - 1 characters, however many the editor was given.
    char buffer[kLabelLimit + 1] = {};
    GetWindowTextA(edit, buffer, sizeof(buffer));
    if (Alive(s, n)) {
        NMTVDISPINFOA info{};
        FillItem(n, &info.item, TVIF_HANDLE | TVIF_PARAM | TVIF_TEXT);
        info.item.pszText = cancel ? nullptr : buffer;
        info.item.cchTextMax = sizeof(buffer);
        if (Notify(hwnd, &info.hdr, TVN_ENDLABELEDITA) && !cancel && Alive(s, n)) {
            n->text = buffer;
            n->textCallback = false;
        }
    }
    if (GetFocus() == edit)
        SetFocus(hwnd);
    DestroyWindow(edit);
    InvalidateRect(hwnd, nullptr, TRUE);
}

Node* NextOf(TreeState* s, Node* n, UINT relation) {
    switch (relation) {
    case TVGN_ROOT: return s->root.kids.empty() ? nullptr : s->root.kids.front();
    case TVGN_CHILD:
        // No item stands for the root: its first child is the first top-level item.
        if (!n)
            return s->root.kids.empty() ? nullptr : s->root.kids.front();
        break;
    case TVGN_CARET: return s->selected;
    case TVGN_DROPHILITE: return s->dropHighlight;
    case TVGN_FIRSTVISIBLE: {
        std::vector<Node*> rows = VisibleRows(s);
        return s->top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(s->top)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
        std::vector<Node*> rows = VisibleRows(s);
        return rows.empty() ? nullptr : rows.back();
    }
    default: break;
    }
    if (!n)
        return nullptr;
    switch (relation) {
    case TVGN_CHILD: return n->kids.empty() ? nullptr : n->kids.front();
    case TVGN_PARENT: return n->parent == &s->root ? nullptr : n->parent;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        auto& kids = n->parent->kids;
        auto it = std::find(kids.begin(), kids.end(), n);
        if (relation == TVGN_NEXT)
            return it + 1 == kids.end() ? nullptr : *(it + 1);
        return it == kids.begin() ? nullptr : *(it - 1);
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        std::vector<Node*> rows = VisibleRows(s);
        int row = RowOf(rows, n);
        if (row < 0)
            return nullptr;
        int next = row + (relation == TVGN_NEXTVISIBLE ? 1 : -1);
        return next >= 0 && next < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(next)] : nullptr;
    }
    default: return nullptr;
    }
}

// Flips an item's check box between state images 1 and 2, asking the owner first with
// TVN_ITEMCHANGING and telling it after with TVN_ITEMCHANGED.
void ToggleCheck(HWND hwnd, TreeState* s, Node* n) {
    UINT check = n->state & TVIS_STATEIMAGEMASK;
    UINT next = (n->state & ~TVIS_STATEIMAGEMASK) | (check == kCheckedStateImage ? kUncheckedStateImage : kCheckedStateImage);
    NMTVITEMCHANGE change{};
    change.uChanged = TVIF_STATE;
    change.hItem = Handle(n);
    change.uStateOld = n->state;
    change.uStateNew = next;
    change.lParam = n->param;
    if (Notify(hwnd, &change.hdr, TVN_ITEMCHANGINGA) || !Alive(s, n))
        return;
    n->state = next;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyTreeItemEvent(hwnd, EVENT_OBJECT_STATECHANGE, n);
    Notify(hwnd, &change.hdr, TVN_ITEMCHANGEDA);
}

bool Holds(const Node* ancestor, const Node* n) {
    for (const Node* p = n; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

// Selecting an item in a TVS_SINGLEEXPAND tree opens it, then closes the item the selection
// came from and those of its parents that do not hold the new one (not with Ctrl held); the
// owner's answer to TVN_SINGLEEXPAND may skip either half.
void SingleExpand(HWND hwnd, TreeState* s, Node* old, Node* n) {
    NMTREEVIEWA info{};
    info.action = TVC_BYMOUSE;
    FillItem(old, &info.itemOld, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    FillItem(n, &info.itemNew, TVIF_HANDLE | TVIF_STATE | TVIF_PARAM);
    LRESULT answer = Notify(hwnd, &info.hdr, TVN_SINGLEEXPAND);
    if (!(answer & TVNRET_SKIPNEW) && Alive(s, n) && !Expanded(n))
        Expand(hwnd, s, n, TVE_EXPAND);
    if ((answer & TVNRET_SKIPOLD) || KeyDown(VK_CONTROL) || !Alive(s, old) || !Alive(s, n))
        return;
    std::vector<HTREEITEM> closing;
    for (Node* p = old; p && p != &s->root && !Holds(p, n); p = p->parent)
        closing.push_back(Handle(p));
    for (HTREEITEM item : closing)
        if (Node* p = Resolve(s, item); p && Expanded(p))
            Expand(hwnd, s, p, TVE_COLLAPSE);
}

// A tree with check boxes gives every item the unchecked box; the images come when needed.
void UseCheckBoxes(HWND hwnd, TreeState* s) {
    std::vector<Node*> pending(s->root.kids.begin(), s->root.kids.end());
    while (!pending.empty()) {
        Node* n = pending.back();
        pending.pop_back();
        if (!(n->state & TVIS_STATEIMAGEMASK))
            n->state |= kUncheckedStateImage;
        pending.insert(pending.end(), n->kids.begin(), n->kids.end());
    }
    Changed(hwnd, s);
}

// The label tip: over an item whose label the window cuts off, the tip shows the whole text.
// The tree makes it when it is created without TVS_NOTOOLTIPS or loses that style, taking
// the place of any tooltip window the program set; it never tells NM_TOOLTIPSCREATED.
void CreateLabelTip(HWND hwnd, TreeState* s) {
    s->labelTip = CreateWindowExA(0, TOOLTIPS_CLASS, "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, hwnd,
                                  nullptr, nullptr, nullptr);
    s->tooltips = s->labelTip;
    TOOLINFOA tool{};
    tool.cbSize = kToolInfoSize;
    tool.hwnd = hwnd;
    tool.uId = kLabelTipId;
    tool.lpszText = const_cast<LPSTR>("");
    SendMessageA(s->labelTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

bool LabelTipShown(const TreeState* s) { return s->labelTip && s->tooltips == s->labelTip && IsWindow(s->labelTip); }

void UpdateLabelTip(HWND hwnd, TreeState* s, POINT p) {
    if (!LabelTipShown(s))
        return;
    UINT flags = 0;
    Node* n = HitTest(hwnd, s, p, &flags);
    RECT client = ClientRectOf(hwnd);
    RECT label{};
    if (n && (flags & (TVHT_ONITEMLABEL | TVHT_ONITEMICON))) {
        ClientDc measuring(hwnd);
        DcFont font(measuring.dc(), s->font);
        label = Geometry(hwnd, s, n, RowOf(VisibleRows(s), n), measuring.dc()).label;
        if (label.right <= client.right)
            n = nullptr;
    } else {
        n = nullptr;
    }
    if (n == s->tipItem)
        return;
    s->tipItem = n;
    std::string text = n ? TextOf(hwnd, n) : std::string();
    TOOLINFOA tool{};
    tool.cbSize = kToolInfoSize;
    tool.hwnd = hwnd;
    tool.uId = kLabelTipId;
    tool.rect = n ? label : RECT{};
    SendMessageA(s->tooltips, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = text.data();
    SendMessageA(s->tooltips, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

// Opens an item and, depth first, each item below it that has children, as the user's
// keys do (each opening is told).
void ExpandAllBelow(HWND hwnd, TreeState* s, Node* n) {
    Expand(hwnd, s, n, TVE_EXPAND);
    if (!Alive(s, n))
        return;
    std::vector<HTREEITEM> kids;
    for (Node* kid : n->kids)
        kids.push_back(Handle(kid));
    for (HTREEITEM kid : kids)
        if (Node* k = Resolve(s, kid); k && HasChildren(hwnd, k))
            ExpandAllBelow(hwnd, s, k);
}

// Incremental search: the letters typed in quick succession form a prefix, and the next
// shown item whose label starts with it (in any case) is selected. The search for a new
// prefix starts after the caret, one that grows starts at the caret; a letter that extends
// no label's prefix starts a new search, so typing one letter again goes round its items.
void SearchTyped(HWND hwnd, TreeState* s, char typed) {
    ULONGLONG now = clock::NowMs();
    bool gathering = s->typed.Gathering(now, kSearchPause);
    s->typed.at = now;
    std::vector<Node*> rows = VisibleRows(s);
    if (rows.empty())
        return;
    int caret = s->selected ? RowOf(rows, s->selected) : -1;
    auto find = [&](const std::string& prefix, int from) -> Node* {
        for (size_t n = 0; n < rows.size(); ++n) {
            Node* row = rows[(static_cast<size_t>(std::max(from, 0)) + n) % rows.size()];
            std::string text = TextOf(hwnd, row);
            if (text.size() >= prefix.size() && CompareText(text.substr(0, prefix.size()), prefix) == 0)
                return row;
        }
        return nullptr;
    };
    Node* found = nullptr;
    if (gathering) {
        s->typed.Add(typed, now, true);
        found = find(s->typed.text, caret);
    }
    if (!found) {
        s->typed.Add(typed, now, false);
        found = find(s->typed.text, caret + 1);
    }
    if (found)
        Select(hwnd, s, found, TVC_BYKEYBOARD);
}

void KeyPressed(HWND hwnd, TreeState* s, WPARAM key) {
    NMTVKEYDOWN info{};
    info.wVKey = static_cast<WORD>(key);
    Notify(hwnd, &info.hdr, TVN_KEYDOWN);
    std::vector<Node*> rows = VisibleRows(s);
    if (rows.empty())
        return;
    int row = s->selected ? RowOf(rows, s->selected) : -1;
    auto go = [&](int target) {
        target = std::clamp(target, 0, static_cast<int>(rows.size()) - 1);
        Select(hwnd, s, rows[static_cast<size_t>(target)], TVC_BYKEYBOARD);
    };
    switch (key) {
    case VK_UP: go(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: go(row + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(static_cast<int>(rows.size()) - 1); break;
    case VK_PRIOR: go(row - PageRows(hwnd, s) + 1); break;
    case VK_NEXT: go(row + PageRows(hwnd, s) - 1); break;
    case VK_LEFT:
        if (s->selected && Expanded(s->selected))
            Expand(hwnd, s, s->selected, TVE_COLLAPSE);
        else if (s->selected && s->selected->parent != &s->root)
            Select(hwnd, s, s->selected->parent, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        if (s->selected && !Expanded(s->selected))
            Expand(hwnd, s, s->selected, TVE_EXPAND);
        else if (s->selected && !s->selected->kids.empty())
            Select(hwnd, s, s->selected->kids.front(), TVC_BYKEYBOARD);
        break;
    case VK_ADD:
        if (s->selected)
            Expand(hwnd, s, s->selected, TVE_EXPAND);
        break;
    case VK_MULTIPLY:
        // The keypad's star opens the item and every item below it.
        if (s->selected)
            ExpandAllBelow(hwnd, s, s->selected);
        break;
    case VK_BACK:
        if (s->selected && s->selected->parent != &s->root)
            Select(hwnd, s, s->selected->parent, TVC_BYKEYBOARD);
        break;
    case VK_SUBTRACT:
        if (s->selected)
            Expand(hwnd, s, s->selected, TVE_COLLAPSE);
        break;
    case VK_F2:
        if (Style(hwnd) & TVS_EDITLABELS)
            BeginEdit(hwnd, s, s->selected);
        break;
    case VK_SPACE:
        if ((Style(hwnd) & TVS_CHECKBOXES) && s->selected)
            ToggleCheck(hwnd, s, s->selected);
        break;
    default: break;
    }
}

// The owner's state answer to TVN_GETDISPINFO joins the item's: by its mask when it gave
// one, otherwise its flags are added and a state or overlay image it names replaces the item's.
UINT MergeAnsweredState(UINT state, const TVITEMA& answer) {
    if (answer.stateMask)
        return (state & ~answer.stateMask) | (answer.state & answer.stateMask);
    UINT replaced = ((answer.state & TVIS_STATEIMAGEMASK) ? TVIS_STATEIMAGEMASK : 0) |
                    ((answer.state & TVIS_OVERLAYMASK) ? TVIS_OVERLAYMASK : 0);
    return (state & ~replaced) | answer.state;
}

// Reads an item. Its state comes back whatever the mask asks (limited by stateMask only when
// TVIF_STATE is asked); images and children given as callbacks are asked of the owner in
// one TVN_GETDISPINFO, whose state answer is merged into what comes back.
LRESULT GetItem(HWND hwnd, TreeState* s, TVITEMA* item) {
    Node* n = item ? Resolve(s, item->hItem) : nullptr;
    if (!n)
        return FALSE;
    if (item->mask & TVIF_TEXT) {
        if (item->pszText && item->cchTextMax > 0)
            CopyTextOut(TextOf(hwnd, n), item->pszText, item->cchTextMax);
    }
    if (item->mask & TVIF_IMAGE)
        item->iImage = n->image;
    if (item->mask & TVIF_SELECTEDIMAGE)
        item->iSelectedImage = n->selectedImage;
    if (item->mask & TVIF_PARAM)
        item->lParam = n->param;
    UINT state = n->state;
    if (item->mask & TVIF_CHILDREN)
        item->cChildren = n->childrenGiven ? n->children : (n->kids.empty() ? 0 : 1);
    UINT ask = 0;
    if ((item->mask & TVIF_IMAGE) && n->image == I_IMAGECALLBACK)
        ask |= TVIF_IMAGE;
    if ((item->mask & TVIF_SELECTEDIMAGE) && n->selectedImage == I_IMAGECALLBACK)
        ask |= TVIF_SELECTEDIMAGE;
    if ((item->mask & TVIF_CHILDREN) && n->childrenGiven && n->children == I_CHILDRENCALLBACK)
        ask |= TVIF_CHILDREN;
    if (ask) {
        NMTVDISPINFOA info{};
        info.item.mask = ask;
        info.item.hItem = Handle(n);
        info.item.state = n->state;
        info.item.lParam = n->param;
        Notify(hwnd, &info.hdr, TVN_GETDISPINFOA);
        if (ask & TVIF_IMAGE)
            item->iImage = info.item.iImage;
        if (ask & TVIF_SELECTEDIMAGE)
            item->iSelectedImage = info.item.iSelectedImage;
        if (ask & TVIF_CHILDREN)
            item->cChildren = info.item.cChildren;
        if (info.item.mask & TVIF_STATE)
            state = MergeAnsweredState(state, info.item);
    }
    item->state = (item->mask & TVIF_STATE) ? state & item->stateMask : state;
    return TRUE;
}

// Follows a right press with the mouse captured until the button comes up (the release is
// the press's own and goes no further) or another button or a drag ends it.
void TrackRightPress(HWND hwnd, POINT client) {
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    const int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
    const RECT rect{screen.x - cx, screen.y - cy, screen.x + cx + 1, screen.y + cy + 1};
    SetCapture(hwnd);
    while (GetCapture() == hwnd) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            if (msg.message == WM_MOUSEMOVE && !PtInRect(&rect, msg.pt))
                break;
            if (msg.message != WM_MOUSEMOVE && msg.message != WM_MOUSEWHEEL)
                break;
            continue;
        }
        if (!KeyDown(VK_RBUTTON))
            break;
        WaitMessage();
    }
    if (GetCapture() == hwnd)
        ReleaseCapture();
}

// Deletes the tree's tooltip window when it is its own or, current, one the program set.
void DropLabelTip(TreeState* s) {
    if (s->labelTip && IsWindow(s->labelTip))
        DestroyWindow(s->labelTip);
    if (s->tooltips == s->labelTip)
        s->tooltips = nullptr;
    s->labelTip = nullptr;
    s->tipItem = nullptr;
}

}  // namespace

LRESULT CALLBACK TreeViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TreeState* s = AttachedState<TreeState>(hwnd, msg);
    if (!s)
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        if (Style(hwnd) & TVS_CHECKBOXES)
            UseCheckBoxes(hwnd, s);
        if (!(Style(hwnd) & TVS_NOTOOLTIPS))
            CreateLabelTip(hwnd, s);
        return 0;
    case WM_STYLECHANGED: {
        const STYLESTRUCT* change = reinterpret_cast<const STYLESTRUCT*>(lParam);
        if (wParam != static_cast<WPARAM>(GWL_STYLE) || !change)
            return 0;
        if (change->styleNew & ~change->styleOld & TVS_CHECKBOXES)
            UseCheckBoxes(hwnd, s);
        // The label tip comes and goes with the style, as at creation: losing TVS_NOTOOLTIPS
        // makes a new one in place of whatever the program set; gaining it destroys the
        // tree's own and leaves none.
        if ((change->styleNew ^ change->styleOld) & TVS_NOTOOLTIPS) {
            if (change->styleNew & TVS_NOTOOLTIPS) {
                DropLabelTip(s);
                s->tooltips = nullptr;
            } else {
                DropLabelTip(s);
                CreateLabelTip(hwnd, s);
            }
        }
        return 0;
    }
    case WM_DESTROY:
        while (!s->root.kids.empty())
            DeleteNode(hwnd, s, s->root.kids.back());
        if (s->ownStateImages)
            ImageList_Destroy(s->ownStateImages);
        // The tooltip window in use goes with the tree, whoever made it.
        if (s->tooltips && IsWindow(s->tooltips))
            DestroyWindow(s->tooltips);
        DropLabelTip(s);
        if (s->boldFont)
            DeleteObject(s->boldFont);
        s->boldFont = nullptr;
        return 0;
    case CCM_SETUNICODEFORMAT:
    case CCM_GETUNICODEFORMAT: return UnicodeFormatMessage(hwnd, msg, wParam);
    case WM_NCDESTROY: DetachState<TreeState>(hwnd); return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
        s->font = reinterpret_cast<HFONT>(wParam);
        Changed(hwnd, s);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETREDRAW:
        s->redraw = wParam != 0;
        if (s->redraw)
            Changed(hwnd, s);
        return 0;
    case WM_SIZE: Changed(hwnd, s); return 0;
    case WM_ENABLE: RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return PaintMessage(hwnd, msg, wParam, [&](HDC dc) { Paint(hwnd, s, dc); });
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        s->focused = msg == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, TRUE);
        NotifySimple(hwnd, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return 0;
    // The right click was dealt with as the button went down; the default would ask for a
    // second context menu.
    case WM_RBUTTONUP: return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        if (GetFocus() != hwnd)
            SetFocus(hwnd);
        UINT flags = 0;
        Node* n = HitTest(hwnd, s, PointFromLParam(lParam), &flags);
        if (msg == WM_RBUTTONDOWN) {
            // The press is followed to its release first; the selection stays. The owner
            // answering NM_RCLICK with nonzero has handled the click itself.
            TrackRightPress(hwnd, PointFromLParam(lParam));
            if (!IsWindow(hwnd))
                return 0;
            if (!NotifySimple(hwnd, NM_RCLICK))
                SendMessageA(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), static_cast<LPARAM>(GetMessagePos()));
            return 0;
        }
        if (n && (flags & TVHT_ONITEMBUTTON)) {
            Expand(hwnd, s, n, TVE_TOGGLE);
            return 0;
        }
        // Pulling an item away with the button held asks the owner to drag it; the
        // selection stays where it was.
        if (n && (flags & (TVHT_ONITEMICON | TVHT_ONITEMLABEL)) && !(Style(hwnd) & TVS_DISABLEDRAGDROP) &&
            DetectDrag(hwnd, PointFromLParam(lParam))) {
            if (Alive(s, n)) {
                NMTREEVIEWA info{};
                FillItem(n, &info.itemNew, TVIF_HANDLE | TVIF_PARAM | TVIF_STATE);
                info.ptDrag = PointFromLParam(lParam);
                Notify(hwnd, &info.hdr, TVN_BEGINDRAGA);
            }
            return 0;
        }
        // The owner hears of the click before the selection moves or a check box flips;
        // a click on the box flips it and leaves the selection where it was.
        NotifySimple(hwnd, NM_CLICK);
        if (n && (flags & TVHT_ONITEMSTATEICON) && (Style(hwnd) & TVS_CHECKBOXES) && Alive(s, n)) {
            ToggleCheck(hwnd, s, n);
            return 0;
        }
        if (n && (flags & (TVHT_ONITEM | TVHT_ONITEMRIGHT)) && Alive(s, n)) {
            // A click on the selected item of a single-expand tree opens it all the same.
            if (n == s->selected && (Style(hwnd) & TVS_SINGLEEXPAND))
                SingleExpand(hwnd, s, nullptr, n);
            else
                Select(hwnd, s, n, TVC_BYMOUSE);
        }
        return 0;
    }
    case WM_LBUTTONDBLCLK: {
        UINT flags = 0;
        Node* n = HitTest(hwnd, s, PointFromLParam(lParam), &flags);
        if (!NotifySimple(hwnd, NM_DBLCLK) && n && Alive(s, n) && (flags & (TVHT_ONITEM | TVHT_ONITEMBUTTON)))
            Expand(hwnd, s, n, TVE_TOGGLE);
        return 0;
    }
    case WM_MOUSEWHEEL: SetTop(hwnd, s, s->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * kWheelLines); return 0;
    case WM_VSCROLL: {
        int rows = static_cast<int>(VisibleRows(s).size());
        if (auto top = ScrollRequestTop(hwnd, SB_VERT, LOWORD(wParam), s->top, 1, PageRows(hwnd, s), rows))
            SetTop(hwnd, s, *top);
        return 0;
    }
    case WM_KEYDOWN: KeyPressed(hwnd, s, wParam); return 0;
    case WM_CHAR:
        // The typed sign (the keypad's also arrives as VK_ADD or VK_SUBTRACT, which told the
        // owner already) only changes what is not so yet.
        if (wParam == '+' || wParam == '-') {
            if (s->selected)
                Expand(hwnd, s, s->selected, wParam == '+' ? TVE_EXPAND : TVE_COLLAPSE, true);
        } else if (wParam > ' ' && wParam < 0x100) {
            SearchTyped(hwnd, s, static_cast<char>(wParam));
        }
        return 0;
    case WM_MOUSEMOVE:
        if (LabelTipShown(s)) {
            UpdateLabelTip(hwnd, s, PointFromLParam(lParam));
            MSG relayed{hwnd, msg, wParam, lParam, 0, {}};
            SendMessageA(s->tooltips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
        }
        return 0;
    case WM_COMMAND:
        // The editor losing the focus ends the edit and keeps its text.
        if (HIWORD(wParam) == EN_KILLFOCUS && s->edit && reinterpret_cast<HWND>(lParam) == s->edit)
            EndEdit(hwnd, s, false);
        return 0;

    case TVM_INSERTITEMA: {
        const TVINSERTSTRUCTA* in = reinterpret_cast<const TVINSERTSTRUCTA*>(lParam);
        return in ? reinterpret_cast<LRESULT>(Handle(Insert(hwnd, s, in))) : 0;
    }
    case TVM_DELETEITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        if (item == TVI_ROOT || !item) {
            while (!s->root.kids.empty())
                DeleteNode(hwnd, s, s->root.kids.back());
        } else {
            Node* n = Resolve(s, item);
            if (!n)
                return FALSE;
            if (s->editing == n)
                EndEdit(hwnd, s, true);
            DeleteNode(hwnd, s, n);
        }
        Changed(hwnd, s);
        return TRUE;
    }
    case TVM_EXPAND: {
        Node* n = Resolve(s, reinterpret_cast<HTREEITEM>(lParam));
        return n ? Expand(hwnd, s, n, static_cast<UINT>(wParam), true) : FALSE;
    }
    case TVM_GETITEMRECT: {
        RECT* r = reinterpret_cast<RECT*>(lParam);
        if (!r)
            return FALSE;
        HTREEITEM item = nullptr;
        std::memcpy(&item, r, sizeof(item));  // the item comes in the rectangle's place
        Node* n = Resolve(s, item);
        std::vector<Node*> rows = VisibleRows(s);
        int row = n ? RowOf(rows, n) : -1;
        if (row < 0)
            return FALSE;
        ClientDc measuring(hwnd);
        DcFont font(measuring.dc(), s->font);
        RowGeometry g = Geometry(hwnd, s, n, row, measuring.dc());
        *r = wParam ? g.label : g.row;
        return TRUE;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->live.size());
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT:
        s->indent = std::max(static_cast<int>(wParam), 4);
        Changed(hwnd, s);
        return 0;
    case TVM_GETIMAGELIST:
        return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s->stateImages : s->images);
    case TVM_SETIMAGELIST: {
        HIMAGELIST* slot = wParam == TVSIL_STATE ? &s->stateImages : &s->images;
        HIMAGELIST previous = *slot;
        *slot = reinterpret_cast<HIMAGELIST>(lParam);
        Changed(hwnd, s);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETNEXTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // The root's first child is the first top-level item; callers walk the whole
        // tree from there.
        Node* n = (item == TVI_ROOT || !item) && wParam == TVGN_CHILD ? nullptr : Resolve(s, item);
        return reinterpret_cast<LRESULT>(Handle(NextOf(s, n, static_cast<UINT>(wParam))));
    }
    case TVM_SELECTITEM: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        Node* n = Resolve(s, item);
        if (item && !n)
            return FALSE;
        switch (wParam & 0xFF) {
        case TVGN_CARET: return Select(hwnd, s, n, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
            // The drop target carries TVIS_DROPHILITED, which it hands on to the next one.
            if (s->dropHighlight)
                s->dropHighlight->state &= ~TVIS_DROPHILITED;
            s->dropHighlight = n;
            if (n)
                n->state |= TVIS_DROPHILITED;
            InvalidateRect(hwnd, nullptr, TRUE);
            return TRUE;
        case TVGN_FIRSTVISIBLE:
            if (n) {
                EnsureVisible(hwnd, s, n);
                SetTop(hwnd, s, RowOf(VisibleRows(s), n));
            }
            return TRUE;
        default: return FALSE;
        }
    }
    case TVM_GETITEMA: {
        TVITEMA* item = reinterpret_cast<TVITEMA*>(lParam);
        // Another tree's item is read from its own tree.
        if (item && !Resolve(s, item->hItem)) {
            auto owner = ItemOwners().find(reinterpret_cast<ULONG_PTR>(item->hItem));
            if (owner != ItemOwners().end() && owner->second != hwnd && IsWindow(owner->second))
                return SendMessageA(owner->second, TVM_GETITEMA, wParam, lParam);
        }
        return GetItem(hwnd, s, item);
    }
    case TVM_SETITEMA: {
        const TVITEMA* item = reinterpret_cast<const TVITEMA*>(lParam);
        Node* n = item ? Resolve(s, item->hItem) : nullptr;
        if (!n)
            return FALSE;
        ApplyItem(n, *item);
        Changed(hwnd, s);
        return TRUE;
    }
    case TVM_GETITEMSTATE: {
        Node* n = Resolve(s, reinterpret_cast<HTREEITEM>(wParam));
        return n ? (n->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_EDITLABELA: return reinterpret_cast<LRESULT>(BeginEdit(hwnd, s, Resolve(s, reinterpret_cast<HTREEITEM>(lParam))));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->edit);
    case TVM_ENDEDITLABELNOW: EndEdit(hwnd, s, wParam != 0); return TRUE;
    case TVM_GETVISIBLECOUNT: return PageRows(hwnd, s);
    case TVM_HITTEST: {
        TVHITTESTINFO* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
        if (!info)
            return 0;
        info->hItem = Handle(HitTest(hwnd, s, info->pt, &info->flags));
        return reinterpret_cast<LRESULT>(info->hItem);
    }
    case TVM_SORTCHILDREN: {
        HTREEITEM item = reinterpret_cast<HTREEITEM>(lParam);
        // Only the item's own children are sorted, whatever wParam asks; none to sort fails.
        Node* parent = (item == TVI_ROOT || !item) ? &s->root : Resolve(s, item);
        if (!parent || parent->kids.empty())
            return FALSE;
        std::stable_sort(parent->kids.begin(), parent->kids.end(),
                         [&](Node* a, Node* b) { return CompareText(TextOf(hwnd, a), TextOf(hwnd, b)) < 0; });
        Changed(hwnd, s);
        return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
        const TVSORTCB* sort = reinterpret_cast<const TVSORTCB*>(lParam);
        if (!sort || !sort->lpfnCompare)
            return FALSE;
        Node* parent = (sort->hParent == TVI_ROOT || !sort->hParent) ? &s->root : Resolve(s, sort->hParent);
        if (!parent)
            return FALSE;
        std::stable_sort(parent->kids.begin(), parent->kids.end(), [&](Node* a, Node* b) {
            return sort->lpfnCompare(a->param, b->param, sort->lParam) < 0;
        });
        Changed(hwnd, s);
        return TRUE;
    }
    case TVM_ENSUREVISIBLE: {
        Node* n = Resolve(s, reinterpret_cast<HTREEITEM>(lParam));
        if (!n)
            return FALSE;
        EnsureVisible(hwnd, s, n);
        return TRUE;
    }
    case TVM_SETITEMHEIGHT: {
        // -1 gives back the height from the font; an odd height is made even unless the
        // tree allows TVS_NONEVENHEIGHT.
        int previous = ItemHeight(s);
        int height = static_cast<short>(LOWORD(wParam));
        if (height > 0 && !(Style(hwnd) & TVS_NONEVENHEIGHT))
            height = std::max(2, height & ~1);
        s->itemHeight = height;
        Changed(hwnd, s);
        return previous;
    }
    case TVM_SETINSERTMARKCOLOR: {
        COLORREF previous = s->insertMarkColor;
        s->insertMarkColor = static_cast<COLORREF>(lParam);
        return previous;
    }
    case TVM_GETINSERTMARKCOLOR: return s->insertMarkColor;
    case TVM_GETITEMHEIGHT: return ItemHeight(s);
    case TVM_SETBKCOLOR: {
        COLORREF previous = s->back;
        s->back = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(static_cast<LONG>(previous));
    }
    case TVM_GETBKCOLOR: return static_cast<LRESULT>(static_cast<LONG>(s->back));
    case TVM_SETTEXTCOLOR: {
        COLORREF previous = s->text;
        s->text = static_cast<COLORREF>(lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return static_cast<LRESULT>(static_cast<LONG>(previous));
    }
    case TVM_GETTEXTCOLOR: return static_cast<LRESULT>(static_cast<LONG>(s->text));
    case TVM_SETLINECOLOR: {
        COLORREF previous = s->lines;
        s->lines = static_cast<COLORREF>(lParam);
        return previous;
    }
    case TVM_GETLINECOLOR: return s->lines;
    case TVM_SETTOOLTIPS: {
        HWND previous = s->tooltips;
        s->tooltips = reinterpret_cast<HWND>(wParam);
        return reinterpret_cast<LRESULT>(previous);
    }
    case TVM_GETTOOLTIPS: return reinterpret_cast<LRESULT>(s->tooltips);
    case TVM_CREATEDRAGIMAGE: return 0;
    case TVM_GETISEARCHSTRINGA: {
        // Only while a search goes on; the buffer is the caller's, as long as the string.
        if (!s->typed.Gathering(clock::NowMs(), kSearchPause))
            return 0;
        if (lParam)
            std::memcpy(reinterpret_cast<LPSTR>(lParam), s->typed.text.c_str(), s->typed.text.size() + 1);
        return static_cast<LRESULT>(s->typed.text.size());
    }
    // An item's accessibility id is its handle's number; an unknown one maps to nothing.
    case TVM_MAPHTREEITEMTOACCID: {
        const Node* n = Resolve(s, reinterpret_cast<HTREEITEM>(wParam));
        return n ? static_cast<LRESULT>(n->id) : 0;
    }
    case TVM_MAPACCIDTOHTREEITEM: return reinterpret_cast<LRESULT>(Handle(Resolve(s, reinterpret_cast<HTREEITEM>(wParam))));
    default: return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEW, TreeViewProc, CS_DBLCLKS); }

}  // namespace corvale::controls
