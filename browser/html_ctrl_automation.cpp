// The control's public automation names for select lists, text areas, button elements,
// file inputs, bodies and scripts: each passes its arguments to the family's body on
// the control's own page.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

// Maps the control's public automation names for select lists, text areas, button elements, file
// inputs, bodies and scripts onto differently named members of the same control, passing every
// argument through and returning that member's result. Most methods are one-line forwards. The
// CString getters wrap a member that fills an output string and reports success; TextOrNotFound
// turns that pair into one returned string. The two script-defer checks turn such a pair into a
// single bool. No state is kept here, and the page is reached only through the forwarded members.
bool CHtmlCtrl::SetSelectIndexByName(CString sName, int nIndex) { return SetSelectSelectedIndexByName(sName, nIndex); }
// The number picks the select list and nIndex the option to select; both go through untouched, and
// this method does no range check of its own.
bool CHtmlCtrl::SetSelectIndexByNumber(int nNumber, int nIndex) {
    return SetSelectSelectedIndexByNumber(nNumber, nIndex);
}
// Differs from SetSelectIndexByName only in the member it reaches,
// SetSelectSelectedIndexByNameInFrames.
bool CHtmlCtrl::SetSelectIndexByNameInFrames(CString sName, int nIndex) {
    return SetSelectSelectedIndexByNameInFrames(sName, nIndex);
}
bool CHtmlCtrl::SelectOptionByTextByName(CString sName, CString sText) { return SetSelectTextByName(sName, sText); }
// bExact goes through to SetSelectTextByNameEx. The plain SelectOptionByTextByName form calls
// SetSelectTextByName instead and has no such flag.
bool CHtmlCtrl::SelectOptionByTextMatchByName(CString sName, CString sText, bool bExact) {
    return SetSelectTextByNameEx(sName, sText, bExact);
}
bool CHtmlCtrl::SelectOptionByTextByNumber(int nNumber, CString sText) { return SetSelectTextByNumber(nNumber, sText); }
bool CHtmlCtrl::SelectOptionByTextMatchByNameInFrames(CString sName, CString sText, bool bExact) {
    return SetSelectTextByNameExInFrames(sName, sText, bExact);
}
bool CHtmlCtrl::SelectOptionByTextByNameInFrames(CString sName, CString sText) {
    return SetSelectTextByNameInFrames(sName, sText);
}
bool CHtmlCtrl::SelectOptionByTextByNumberInFrames(int nNumber, CString sText) {
    return SetSelectTextByNumberInFrames(nNumber, sText);
}
bool CHtmlCtrl::SelectOptionByValueByName(CString sName, CString sValue) { return SetSelectValueByName(sName, sValue); }
bool CHtmlCtrl::SelectOptionByValueByNumber(int nNumber, CString sValue) {
    return SetSelectValueByNumber(nNumber, sValue);
}
bool CHtmlCtrl::SelectOptionByValueByNameInFrames(CString sName, CString sValue) {
    return SetSelectValueByNameInFrames(sName, sValue);
}
bool CHtmlCtrl::SelectOptionByValueByNumberInFrames(int nNumber, CString sValue) {
    return SetSelectValueByNumberInFrames(nNumber, sValue);
}
// sList is one string holding several entries for a multiple-select list. It is handed on
// unparsed, so its format is whatever SetSelectMultipleIndexesByName reads.
bool CHtmlCtrl::SetOptionSelectedByIndexByName(CString sName, CString sList) {
    return SetSelectMultipleIndexesByName(sName, sList);
}
bool CHtmlCtrl::SetOptionSelectedByIndexByNumber(int nNumber, CString sList) {
    return SetSelectMultipleIndexesByNumber(nNumber, sList);
}
// Same pass-through of an unparsed list as the index form above, with option texts in place of
// indexes.
bool CHtmlCtrl::SetOptionSelectedByTextByName(CString sName, CString sList) {
    return SetSelectMultipleTextsByName(sName, sList);
}
bool CHtmlCtrl::SetOptionSelectedByTextByNumber(int nNumber, CString sList) {
    return SetSelectMultipleTextsByNumber(nNumber, sList);
}
bool CHtmlCtrl::SetOptionSelectedByValueByName(CString sName, CString sList) {
    return SetSelectMultipleValuesByName(sName, sList);
}
bool CHtmlCtrl::SetOptionSelectedByValueByNumber(int nNumber, CString sList) {
    return SetSelectMultipleValuesByNumber(nNumber, sList);
}
// The member name is overloaded. This one-argument form calls the two-argument
// GetSelectNameByNumber, which fills text and returns success, and TextOrNotFound folds that into
// one string.
CString CHtmlCtrl::GetSelectNameByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetSelectNameByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetSelectSizeByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetSelectSizeByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetSelectSizeByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetSelectSizeByName(sName, text); });
}
CString CHtmlCtrl::GetSelectLengthByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetSelectLengthByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetSelectLengthByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetSelectLengthByName(sName, text); });
}
CString CHtmlCtrl::GetSelectTypeByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetSelectTypeByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetSelectTypeByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetSelectTypeByName(sName, text); });
}
// The value read is the selected index, and it comes back as text rather than as an int.
CString CHtmlCtrl::GetSelectIndexByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetSelectSelectedIndexByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetSelectIndexByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetSelectSelectedIndexByName(sName, text); });
}
bool CHtmlCtrl::SetSelectFocusByNumber(int nNumber) { return SetFocusSelectByNumber(nNumber); }
bool CHtmlCtrl::SetSelectFocusByName(CString sName) { return SetFocusSelectByName(sName); }

// The bool from GetTextAreaReadOnlyByName is the answer itself; no separate found flag reaches the
// caller.
bool CHtmlCtrl::IsTextAreaReadOnlyByName(CString sName) { return GetTextAreaReadOnlyByName(sName); }
bool CHtmlCtrl::IsTextAreaReadOnlyByNumber(int nNumber) { return GetTextAreaReadOnlyByNumber(nNumber); }
bool CHtmlCtrl::SetTextAreaFocusByName(CString sName) { return SetFocusTextAreaByName(sName); }
bool CHtmlCtrl::SetTextAreaFocusByNumber(int nNumber) { return SetFocusTextAreaByNumber(nNumber); }
// The shorter public name hides that the caret is moved to the end of the text, through
// SetTextAreaCaretToEndByName.
bool CHtmlCtrl::SetTextAreaCaretByName(CString sName) { return SetTextAreaCaretToEndByName(sName); }
bool CHtmlCtrl::SetTextAreaCaretByNumber(int nNumber) { return SetTextAreaCaretToEndByNumber(nNumber); }

bool CHtmlCtrl::ClickButtonElementByNumber(int nNumber) { return ClickBtnByNumber(nNumber); }
bool CHtmlCtrl::ClickButtonElementByNumberInFrames(int nNumber) { return ClickBtnByNumberInFrames(nNumber); }
// Unlike the by-number forms, this reaches ClickElementByNameInFrames, so the lookup is by name
// over elements in general rather than through the Btn members.
bool CHtmlCtrl::ClickButtonElementByNameInFrames(CString sName) { return ClickElementByNameInFrames(sName); }
bool CHtmlCtrl::ClickButtonElementByValue(CString sValue) { return ClickBtnByValue(sValue); }
bool CHtmlCtrl::FindButtonElementByValue(CString sValue) { return HasBtnByValue(sValue); }
// The output-parameter getters keep the bool-plus-reference shape of the member they call, unlike
// the select getters above, which return text.
bool CHtmlCtrl::GetButtonElementNameByNumber(int nNumber, CString& sName) { return GetBtnNameByNumber(nNumber, sName); }
bool CHtmlCtrl::GetButtonElementNumberByName(CString sName, int& nNumber) { return GetBtnNumberByName(sName, nNumber); }
bool CHtmlCtrl::GetButtonElementValueByNumber(int nNumber, CString& sValue) {
    return GetBtnValueByNumber(nNumber, sValue);
}
bool CHtmlCtrl::GetButtonElementValueByName(CString sName, CString& sValue) { return GetBtnValueByName(sName, sValue); }
bool CHtmlCtrl::GetButtonElementValues(CString& sValues) { return GetBtnValueList(sValues); }
bool CHtmlCtrl::SetButtonElementFocusByNumber(int nNumber) { return SetFocusBtnByNumber(nNumber); }
bool CHtmlCtrl::SetButtonElementFocusByName(CString sName) { return SetFocusBtnByName(sName); }

bool CHtmlCtrl::SetFileInputFocusByName(CString sName) { return SetFocusFileInputByName(sName); }
bool CHtmlCtrl::SetFileInputFocusByNumber(int nNumber) { return SetFocusFileInputByNumber(nNumber); }

bool CHtmlCtrl::SetBodyFocusByName(CString sName) { return SetFocusBodyByName(sName); }
bool CHtmlCtrl::SetBodyFocusByNumber(int nNumber) { return SetFocusBodyByNumber(nNumber); }

// defer starts false so that a failed read leaves it false. The && gives true only when the read
// succeeded and the script is marked defer, so a missing script and a script without defer both
// give false.
bool CHtmlCtrl::IsScriptDeferByNumber(int nNumber) {
    bool defer = false;
    return GetScriptDeferByNumber(nNumber, defer) && defer;
}
// Uses the same two-part test as the by-number form, keyed by name.
bool CHtmlCtrl::IsScriptDeferByName(CString sName) {
    bool defer = false;
    return GetScriptDeferByName(sName, defer) && defer;
}
