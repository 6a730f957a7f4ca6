/*
 * Implements the property list and the description pane of the properties window, and the skin
 * lookup they share. The list hands Enter, Escape, vertical scrolling and clicks below its rows to
 * its owner's FinishEdit, so an open in-place editor closes once the rows move or the user leaves
 * them. The pane holds a name and a description and paints them in a bordered box coloured by the
 * current frame skin.
 */
#include "toolkit/views/property_tree.h"

#include <cstring>

#include "toolkit/decor/skin.h"
#include "toolkit/decor/skinned_app.h"
#include "toolkit/views/properties_wnd.h"

namespace {

constexpr int kPanePointSize = 85;
constexpr LPCTSTR kPaneFace = _T("Tahoma");
constexpr int kPaneFrameTop = 4;
constexpr int kPaneInsetX = 5;
constexpr int kPaneInsetY = 3;
constexpr int kPaneDescriptionOffset = 25;

}  // namespace

// Uses the running application's skin only when it is a COXSkinnedApp whose current skin has a
// frame skin; the classic fallback is made once per holder and lives as long as that pointer.
COXFrameSkin* OXCurrentFrameSkin(std::unique_ptr<COXFrameSkin>& pClassicSkin) {
    if (auto* app = DYNAMIC_DOWNCAST(COXSkinnedApp, AfxGetApp()))
        if (COXSkin* skin = app->GetCurrentSkin(); skin && skin->GetFrameSkin())
            return skin->GetFrameSkin();
    if (!pClassicSkin)
        pClassicSkin = std::make_unique<COXFrameSkinClassic>();
    return pClassicSkin.get();
}

IMPLEMENT_DYNAMIC(COXPropertyTree, COXTreeCtrl)

COXPropertyTree::COXPropertyTree(COXPropertyEditOwner* pOwner) : m_pPropertiesWnd(pOwner) {}

BOOL COXPropertyTree::PreTranslateMessage(MSG* pMsg) {
    // Enter keeps the edited value, Escape drops it; the key then goes its usual way.
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE) && m_pPropertiesWnd)
        m_pPropertiesWnd->FinishEdit(pMsg->wParam == VK_RETURN);
    return COXTreeCtrl::PreTranslateMessage(pMsg);
}

LRESULT COXPropertyTree::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // Scrolling moves the rows while the editor stays put, so the edit is ended first, keeping its
    // value.
    case WM_VSCROLL:
        if (m_pPropertiesWnd)
            m_pPropertiesWnd->FinishEdit(TRUE);
        break;
    case WM_LBUTTONDOWN: {
        // The tree handles the click before the hit test, so a click on a row acts as usual and
        // only a click on no item closes the editor.
        const LRESULT result = COXTreeCtrl::WindowProc(message, wParam, lParam);
        // A click below the rows closes the editor and keeps its value.
        UINT flags = 0;
        if (HitTest(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), &flags) == nullptr && m_pPropertiesWnd)
            m_pPropertiesWnd->FinishEdit(TRUE);
        return result;
    }
    default: break;
    }
    return COXTreeCtrl::WindowProc(message, wParam, lParam);
}

IMPLEMENT_DYNAMIC(COXPropertyDescriptionPane, CWnd)

BEGIN_MESSAGE_MAP(COXPropertyDescriptionPane, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

COXPropertyDescriptionPane::COXPropertyDescriptionPane() {
    // The name's font is the face itself made bold, not a face name with a style in it,
    // which no font matching reads as bold.
    LOGFONT title{};
    // CreatePointFontIndirect reads lfHeight in tenths of a point, so both fonts are 8.5 point.
    title.lfHeight = kPanePointSize;
    title.lfWeight = FW_BOLD;
    std::strncpy(title.lfFaceName, kPaneFace, LF_FACESIZE - 1);
    m_fontTitle.CreatePointFontIndirect(&title);
    m_fontText.CreatePointFont(kPanePointSize, kPaneFace);
}

COXPropertyDescriptionPane::~COXPropertyDescriptionPane() {
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

void COXPropertyDescriptionPane::SetDescription(LPCTSTR lpszName, LPCTSTR lpszDescription) {
    // NULL for either text shows as empty; without a window the texts are only stored and appear
    // at the first paint.
    m_strName = lpszName ? lpszName : _T("");
    m_strDescription = lpszDescription ? lpszDescription : _T("");
    if (m_hWnd)
        Invalidate(TRUE);
}

COXFrameSkin* COXPropertyDescriptionPane::GetFrameSkin() {
    // Inside a properties window the pane wears that window's skin.
    if (auto* owner = DYNAMIC_DOWNCAST(COXPropertiesWnd, GetParent()))
        return owner->GetFrameSkin();
    return OXCurrentFrameSkin(m_pClassicSkin);
}

void COXPropertyDescriptionPane::OnPaint() {
    CPaintDC dc(this);
    COXFrameSkin* skin = GetFrameSkin();
    CRect client;
    GetClientRect(&client);
    const COLORREF back = skin->GetBackgroundColor();
    dc.FillSolidRect(&client, back);
    CRect frame = client;
    // Example: a 200 x 60 client gives a frame from y 4 to 60, text from (5, 7) to (195, 57), the
    // name on top and the description from y 32.
    frame.top += kPaneFrameTop;
    CBrush brush(back);
    CPen pen(PS_SOLID, 1, skin->GetBorderColor());
    CBrush* oldBrush = dc.SelectObject(&brush);
    CPen* oldPen = dc.SelectObject(&pen);
    dc.Rectangle(&frame);
    frame.DeflateRect(kPaneInsetX, kPaneInsetY);
    CFont* oldFont = dc.SelectObject(&m_fontTitle);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(::GetSysColor(COLOR_WINDOWTEXT));
    dc.DrawText(m_strName, &frame, DT_SINGLELINE);
    frame.top += kPaneDescriptionOffset;
    dc.SelectObject(&m_fontText);
    dc.DrawText(m_strDescription, &frame, DT_SINGLELINE);
    dc.SetBkMode(oldMode);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
