// The control's public automation names for text inputs, radios and input buttons:
// each passes its arguments to the family's body on the control's own page.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

// Forwards the control's public names for text inputs, radios and input buttons to the control's
// own Input, Radio and Button members, passing arguments and results through unchanged. Input
// buttons use the Button members, not the Btn members that the button-element names use. The value
// getters for input buttons read inner text rather than a value attribute. Only the radio name
// getter returns text, through TextOrNotFound; the other getters report success as a bool and fill
// an output parameter.
bool CHtmlCtrl::GetTextInputValueByName(CString sName, CString& sValue) { return GetInputValueByName(sName, sValue); }
bool CHtmlCtrl::GetTextInputValueByNumber(int nNumber, CString& sValue) {
    return GetInputValueByNumber(nNumber, sValue);
}
bool CHtmlCtrl::SetTextInputValueByName(CString sName, CString sValue) { return SetInputValueByName(sName, sValue); }
bool CHtmlCtrl::SetTextInputValueByNumber(int nNumber, CString sValue) {
    return SetInputValueByNumber(nNumber, sValue);
}
// Only the by-number setter has a frame-searching form here; setting a value by name works on the
// top page alone.
bool CHtmlCtrl::SetTextInputValueByNumberInFrames(int nNumber, CString sValue) {
    return SetInputValueByNumberInFrames(nNumber, sValue);
}
bool CHtmlCtrl::GetTextInputNameByNumber(int nNumber, CString& sName) { return GetInputNameByNumber(nNumber, sName); }
bool CHtmlCtrl::GetTextInputNumberByName(CString sName, int& nNumber) { return GetInputNumberByName(sName, nNumber); }
bool CHtmlCtrl::GetTextInputAltTextByName(CString sName, CString& sText) { return GetInputAltTextByName(sName, sText); }
bool CHtmlCtrl::GetTextInputAltTextByNumber(int nNumber, CString& sText) {
    return GetInputAltTextByNumber(nNumber, sText);
}
bool CHtmlCtrl::FindTextInputByName(CString sName) { return HasInputByName(sName); }
bool CHtmlCtrl::FindTextInputByNameInFrames(CString sName) { return HasInputByNameInFrames(sName); }
bool CHtmlCtrl::SetTextInputFocusByName(CString sName) { return SetFocusInputByName(sName); }
bool CHtmlCtrl::SetTextInputFocusByNumber(int nNumber) { return SetFocusInputByNumber(nNumber); }

CString CHtmlCtrl::GetRadioNameByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetRadioNameByNumber(nNumber, text); });
}
bool CHtmlCtrl::SetRadioFocusByNumber(int nNumber) { return SetFocusRadioByNumber(nNumber); }
bool CHtmlCtrl::SetRadioFocusByName(CString sName) { return SetFocusRadioByName(sName); }

// By name, whatever element carries the name is clicked, in the page or in each frame.
bool CHtmlCtrl::ClickInputButtonByName(CString sName) { return ClickElementByName(sName); }
bool CHtmlCtrl::ClickInputButtonByNameInFrames(CString sName) { return ClickElementByNameInFrames(sName); }
// By number or by value, the click goes through the Button members instead of the generic by-name
// element click used above.
bool CHtmlCtrl::ClickInputButtonByNumber(int nNumber) { return ClickButtonByNumber(nNumber); }
bool CHtmlCtrl::ClickInputButtonByNumberInFrames(int nNumber) { return ClickButtonByNumberInFrames(nNumber); }
bool CHtmlCtrl::ClickInputButtonByValue(CString sValue) { return ClickButtonByValue(sValue); }
bool CHtmlCtrl::FindInputButtonByValue(CString sValue) { return HasButtonByValue(sValue); }
bool CHtmlCtrl::GetInputButtonNameByNumber(int nNumber, CString& sName) { return GetButtonNameByNumber(nNumber, sName); }
bool CHtmlCtrl::GetInputButtonNumberByName(CString sName, int& nNumber) { return GetButtonNumberByName(sName, nNumber); }
bool CHtmlCtrl::GetInputButtonValueByNumber(int nNumber, CString& sValue) {
    // The public name promises a value, but what comes back is the button's inner text, from
    // GetButtonInnerTextByNumber.
    return GetButtonInnerTextByNumber(nNumber, sValue);
}
bool CHtmlCtrl::GetInputButtonValueByName(CString sName, CString& sValue) {
    return GetButtonInnerTextByName(sName, sValue);
}
// GetButtonValues fills one string for all input buttons; how the entries are joined is set by
// that member.
bool CHtmlCtrl::GetInputButtonValues(CString& sValues) { return GetButtonValues(sValues); }
bool CHtmlCtrl::SetInputButtonFocusByNumber(int nNumber) { return SetFocusButtonByNumber(nNumber); }
bool CHtmlCtrl::SetInputButtonFocusByName(CString sName) { return SetFocusButtonByName(sName); }
