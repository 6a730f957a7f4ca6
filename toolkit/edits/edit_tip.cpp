/*
 * Decides whether a single-line edit needs a tip for text that overflows its formatting rectangle,
 * and attaches tips to a combo box. A drop-down list combo is hooked with the combo tip itself. A
 * drop-down combo has its edit field hooked with the edit tip. The outcome is written into the
 * record.
 */
#include "toolkit/edits/edit_tip.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kEditTipMargin = 2;
constexpr UINT kComboTypeMask = 0x3;

} // namespace

IMPLEMENT_DYNAMIC(COXEditTip, COXHookWnd)
IMPLEMENT_DYNAMIC(COXComboBoxTipHelper, CObject)

void COXEditTip::GetItemTipInfo(ItemTipRecord* pRecord) {
    CEdit* pEdit = m_pList;
    // Password and multi-line fields never get a tip.
    if (!pEdit || (pEdit->GetStyle() & (ES_PASSWORD | ES_MULTILINE))) {
        pRecord->result = TipNotHandled;
        return;
    }
    CRect field;
    // EM_GETRECT gives the formatting rectangle in client coordinates, which is the area the point
    // is tested against.
    pEdit->SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(static_cast<RECT*>(&field)));
    if (!field.PtInRect(CPoint(pRecord->x, pRecord->y))) {
        pRecord->result = TipNotOverText;
        return;
    }
    CString sText;
    pEdit->GetWindowText(sText);
    if (sText.IsEmpty()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    // The text is cut to textLimit - 1 characters so that the terminator still fits.
    const int nLength = std::min(sText.GetLength(), pRecord->textLimit - 1);
    std::memcpy(pRecord->text, static_cast<LPCTSTR>(sText), static_cast<size_t>(std::max(nLength, 0)));
    pRecord->text[std::max(nLength, 0)] = '\0';

    CSize text(0, 0);
    {
        CClientDC dc(pEdit);
        // The text is measured with the record's font when one is given, and with the DC's default
        // font otherwise.
        CFont* pOldFont = pRecord->font ? dc.SelectObject(pRecord->font) : nullptr;
        CRect measured(0, 0, 0, 0);
        dc.DrawText(pRecord->text, -1, measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        if (pOldFont)
            dc.SelectObject(pOldFont);
        text = measured.Size();
    }
    if (text.cx <= field.Width()) {
        pRecord->result = TipNotNeeded;
        return;
    }
    // The tip's text starts where the field's does.
    CRect tip = field;
    // Example: a field from 4 to 104 with text 150 wide gives a tip from 2 to 2 + 150 + 4 = 156.
    tip.InflateRect(kEditTipMargin, 0);
    tip.right = tip.left + text.cx + 2 * kEditTipMargin;
    tip.bottom = std::max(tip.bottom, tip.top + static_cast<LONG>(text.cy));
    pRecord->rect = tip;
    pRecord->offset = kEditTipMargin;
    pRecord->alignment = TipAlignLeft;
    // The default colour marker is resolved to the system window-text colour.
    if (pRecord->textColor == kItemTipDefaultColor)
        pRecord->textColor = ::GetSysColor(COLOR_WINDOWTEXT);
    pRecord->result = TipShow;
}

COXComboBoxTipHelper::~COXComboBoxTipHelper() {
    Detach();
}

BOOL COXComboBoxTipHelper::Attach(CComboBox* pCombo) {
    // Any earlier combo is released first, so the helper serves at most one combo at a time.
    Detach();
    if (!pCombo || !::IsWindow(pCombo->m_hWnd))
        return FALSE;
    switch (pCombo->GetStyle() & kComboTypeMask) {
    case CBS_DROPDOWNLIST:
        if (!m_comboTip.Hook(pCombo))
            return FALSE;
        break;
    case CBS_DROPDOWN: {
        COMBOBOXINFO info{};
        info.cbSize = sizeof(info);
        if (!::SendMessage(pCombo->m_hWnd, CB_GETCOMBOBOXINFO, 0, reinterpret_cast<LPARAM>(&info)) ||
            !info.hwndItem)
            return FALSE;
        CEdit* pEdit = nullptr;
        // An edit field that already has an MFC object is used only if that object is a CEdit. A
        // bare handle is attached to the helper's own m_edit, which is detached again if hooking
        // fails.
        if (CWnd* pOwned = CWnd::FromHandlePermanent(info.hwndItem)) {
            if (!pOwned->IsKindOf(RUNTIME_CLASS(CEdit)))
                return FALSE;
            pEdit = static_cast<CEdit*>(pOwned);
        } else if (m_edit.Attach(info.hwndItem)) {
            pEdit = &m_edit;
        }
        if (!pEdit || !m_editTip.Hook(pEdit)) {
            if (m_edit.m_hWnd)
                m_edit.Detach();
            return FALSE;
        }
        break;
    }
    default:
        return FALSE;
    }
    m_pCombo = pCombo;
    return TRUE;
}

// Both tips are unhooked before the borrowed edit handle is released.
void COXComboBoxTipHelper::Detach() {
    if (m_comboTip.IsHooked())
        m_comboTip.Unhook();
    if (m_editTip.IsHooked())
        m_editTip.Unhook();
    if (m_edit.m_hWnd)
        m_edit.Detach();
    m_pCombo = nullptr;
}
