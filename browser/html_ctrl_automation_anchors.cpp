// The control's public automation names for anchors, images and check boxes: each
// passes its arguments to the family's body on the control's own page.
#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"

// A caller naming an address or a text rarely knows the whole of it (an address may
// be written relative in the page), so these match any anchor whose text holds it.
bool CHtmlCtrl::ClickAnchorByHref(CString sHref) { return ClickAnchorByHref(sHref, false); }
bool CHtmlCtrl::ClickAnchorByText(CString sText) { return ClickAnchorByText(sText, false); }
bool CHtmlCtrl::ClickAnchorByHrefInFrames(CString sHref) { return ClickAnchorByHrefInFrames(sHref, false); }
bool CHtmlCtrl::ClickAnchorByTextInFrames(CString sText) { return ClickAnchorByTextInFrames(sText, false); }
bool CHtmlCtrl::FindAnchorByText(CString sText) { return FindAnchorByText(sText, false); }

CString CHtmlCtrl::GetImageHrefByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageHrefByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageHrefByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageHrefByName(sName, text); });
}
CString CHtmlCtrl::GetImageAltByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageAltByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageAltByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageAltByName(sName, text); });
}
CString CHtmlCtrl::GetImageFileCreateDateByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageFileCreateDateByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageFileCreateDateByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageFileCreateDateByName(sName, text); });
}
CString CHtmlCtrl::GetImageFileModificationDateByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageFileModificationDateByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageFileModificationDateByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageFileModificationDateByName(sName, text); });
}
CString CHtmlCtrl::GetImageFileSizeByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageFileSizeByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageFileSizeByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageFileSizeByName(sName, text); });
}
CString CHtmlCtrl::GetImageHeightByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageHeightByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageHeightByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageHeightByName(sName, text); });
}
CString CHtmlCtrl::GetImageWidthByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetImageWidthByNumber(nNumber, text); });
}
CString CHtmlCtrl::GetImageWidthByName(CString sName) {
    return TextOrNotFound([&](CString& text) { return GetImageWidthByName(sName, text); });
}
bool CHtmlCtrl::SaveImageToFileByHref(CString sHref, CString sFile) { return SaveImageToFileBySrc(sHref, true, sFile); }
// Whatever carries the name is clicked, as the input-button form does.
bool CHtmlCtrl::ClickImageByName(CString sName) { return ClickElementByName(sName); }
bool CHtmlCtrl::SetImageFocusByNumber(int nNumber) { return SetFocusImageByNumber(nNumber); }

CString CHtmlCtrl::GetCheckBoxNameByNumber(int nNumber) {
    return TextOrNotFound([&](CString& text) { return GetCheckBoxNameByNumber(nNumber, text); });
}
