// The web browser as an ordinary child control of a dialog or pane: it hosts the
// browser with the program's own site, answers its ambient questions, turns "app:"
// links into commands and trims its context menu.
#pragma once

#include <afxwin.h>

#include "browser/dhtml_event_sink.h"
#include "browser/doc_host_site.h"
#include "foundation/file_parser.h"
#include "platform/mfc/html_view.h"

class CHtmlCtrl : public CHtmlView {
    DECLARE_DYNCREATE(CHtmlCtrl)
public:
    CHtmlCtrl();
    ~CHtmlCtrl() override;

    using CHtmlView::Create;
    virtual BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, CCreateContext* pContext, BOOL bScrollBars, BOOL b3DBorder);
    // Takes the place of a static control of a dialog template.
    BOOL CreateFromStatic(UINT nID, CWnd* pParent);
    // An "app:" link with the command "0" to "3"; a derived control acts on it.
    virtual void OnAppCmd(LPCTSTR lpszCmd);
    void SetStandardContextMenu(bool bStandard) { m_bStandardContextMenu = bStandard; }
    bool IsInterfaceSupported(IUnknown* pUnknown);
    const CString& GetLastAppCommand() const { return m_sLastAppCmd; }

    // Page scripting: elements of the shown page, or of one of its frames, found by
    // number or by name and read, set, focused or clicked.
    bool ClickElementByName(const CString& name, IWebBrowser2* pFrame = nullptr);
    bool ClickElementByNameInFrames(const CString& name);

    // Select lists: options chosen by index, text or value (the single choices tell the
    // page with "onchange"), several chosen from a comma list, properties read, focus.
    IHTMLSelectElement* LookupSelectByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLSelectElement* LookupSingleSelectByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLSelectElement* LookupSelectByNameProperty(const CString& sName, IWebBrowser2* pFrame = nullptr);
    IHTMLSelectElement* LookupSelectInAll(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetSelectSelectedIndexByName(const CString& sName, int nIndex, IWebBrowser2* pFrame = nullptr);
    bool SetSelectSelectedIndexByNumber(int nNumber, int nIndex, IWebBrowser2* pFrame = nullptr);
    bool SetSelectTextByName(const CString& sName, const CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetSelectTextByNameEx(const CString& sName, const CString& sText, bool bExact, IWebBrowser2* pFrame = nullptr);
    bool SetSelectValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetSelectTextByNumber(int nNumber, const CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetSelectValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleTextsByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleTextsByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleValuesByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleValuesByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleIndexesByName(const CString& sName, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool SetSelectMultipleIndexesByNumber(int nNumber, const CString& sList, IWebBrowser2* pFrame = nullptr);
    bool GetSelectSizeByName(const CString& sName, CString& sSize, IWebBrowser2* pFrame = nullptr);
    bool GetSelectSizeByNumber(int nNumber, CString& sSize, IWebBrowser2* pFrame = nullptr);
    bool GetSelectLengthByName(const CString& sName, CString& sLength, IWebBrowser2* pFrame = nullptr);
    bool GetSelectLengthByNumber(int nNumber, CString& sLength, IWebBrowser2* pFrame = nullptr);
    bool GetSelectTypeByName(const CString& sName, CString& sType, IWebBrowser2* pFrame = nullptr);
    bool GetSelectTypeByNumber(int nNumber, CString& sType, IWebBrowser2* pFrame = nullptr);
    bool GetSelectSelectedIndexByName(const CString& sName, CString& sIndex, IWebBrowser2* pFrame = nullptr);
    bool GetSelectSelectedIndexByNumber(int nNumber, CString& sIndex, IWebBrowser2* pFrame = nullptr);
    bool GetSelectNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetSelectNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetFocusSelectByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusSelectByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetSelectSelectedIndexByNameInFrames(const CString& sName, int nIndex);
    bool SetSelectTextByNameInFrames(const CString& sName, const CString& sText);
    bool SetSelectTextByNameExInFrames(const CString& sName, const CString& sText, bool bExact);
    bool SetSelectValueByNameInFrames(const CString& sName, const CString& sValue);
    bool SetSelectTextByNumberInFrames(int nNumber, const CString& sText);
    bool SetSelectValueByNumberInFrames(int nNumber, const CString& sValue);

    // Text areas: size, read-only state and text read or set, focus, caret, click, labels.
    IHTMLTextAreaElement* LookupTextAreaByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLTextAreaElement* LookupTextAreaByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaColsByName(const CString& sName, CString& sCols, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaColsByNumber(int nNumber, CString& sCols, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaRowsByName(const CString& sName, CString& sRows, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaRowsByNumber(int nNumber, CString& sRows, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaReadOnlyByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetTextAreaReadOnlyByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaReadOnlyByName(const CString& sName, bool bReadOnly, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaReadOnlyByNumber(int nNumber, bool bReadOnly, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaValueByNameInFrames(const CString& sName, const CString& sValue);
    bool SetTextAreaValueByNumberInFrames(int nNumber, const CString& sValue);
    bool SetFocusTextAreaByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusTextAreaByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaCaretToEndByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetTextAreaCaretToEndByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickTextAreaByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ClickTextAreaByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    void LabelTextAreas(IWebBrowser2* pFrame = nullptr);

    // Button elements (the button tag): clicked, focused, captions read, listed, labelled.
    IHTMLButtonElement* LookupBtnByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLButtonElement* LookupBtnByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool ClickBtnByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickBtnByNumberInFrames(int nNumber);
    bool ClickBtnByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool HasBtnByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetFocusBtnByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusBtnByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetBtnNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetBtnValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetBtnValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetBtnNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetBtnValueList(CString& sList, IWebBrowser2* pFrame = nullptr);
    void LabelBtns();

    // Forms (submit, reset, name, number), page bodies (text colour, focus) and tables
    // (columns, rows, width, height).
    IHTMLFormElement* LookupFormByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLFormElement* LookupFormByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SubmitFormByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SubmitFormByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ResetFormByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ResetFormByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetFormNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetFormNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetBodyTextColorByName(const CString& sName, CString& sColor, IWebBrowser2* pFrame = nullptr);
    bool GetBodyTextColorByNumber(int nNumber, CString& sColor, IWebBrowser2* pFrame = nullptr);
    bool SetBodyTextColorByName(const CString& sName, const CString& sColor, IWebBrowser2* pFrame = nullptr);
    bool SetBodyTextColorByNumber(int nNumber, const CString& sColor, IWebBrowser2* pFrame = nullptr);
    bool GetBodyTextColorByNameInFrames(const CString& sName, CString& sColor);
    bool SetBodyTextColorByNameInFrames(const CString& sName, const CString& sColor);
    bool GetBodyTextColorByNumberInFrames(int nNumber, CString& sColor);
    bool SetBodyTextColorByNumberInFrames(int nNumber, const CString& sColor);
    bool SetFocusBodyByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusBodyByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetTableColsByNumber(int nNumber, CString& sCols, IWebBrowser2* pFrame = nullptr);
    bool GetTableRowCountByNumber(int nNumber, CString& sRows, IWebBrowser2* pFrame = nullptr);
    bool GetTableWidthByNumber(int nNumber, CString& sWidth, IWebBrowser2* pFrame = nullptr);
    bool GetTableHeightByNumber(int nNumber, CString& sHeight, IWebBrowser2* pFrame = nullptr);

    // Frame elements (frames and inline frames): address, name, number and size; the
    // documents shown in frames: body text, element lists, named elements.
    IHTMLFrameBase* LookupFrameByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLFrameBase* LookupFrameByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetFrameSrcByNumber(int nNumber, CString& sSrc, IWebBrowser2* pFrame = nullptr);
    bool GetFrameSrcByName(const CString& sName, CString& sSrc, IWebBrowser2* pFrame = nullptr);
    bool GetFrameNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetFrameNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetFrameWidthByNumber(int nNumber, CString& sWidth);
    bool GetFrameWidthByName(const CString& sName, CString& sWidth);
    bool GetFrameHeightByNumber(int nNumber, CString& sHeight);
    bool GetFrameHeightByName(const CString& sName, CString& sHeight);
    bool GetFrameBodyTextByNumber(int nNumber, CString& sText, bool bHtml);
    // The "Elements List" page of each frame's document, one after the other; false
    // when the page's frames cannot be enumerated.
    bool ListElementsInFrames(CString& sText);
    IUnknown* FindElementByNameInFrames(const CString& sName, REFIID iid);
    bool HasElementByNameInFrames(const CString& sName, REFIID iid);

    // File-upload fields, filled as a user would: the window brought forward, the field
    // focused and the path pasted from the clipboard.
    IHTMLInputFileElement* LookupFileInputByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputFileElement* LookupFileInputByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFileInputValueByName(const CString& sName, const CString& sPath, IWebBrowser2* pFrame = nullptr);
    bool SetFileInputValueByNumber(int nNumber, const CString& sPath, IWebBrowser2* pFrame = nullptr);
    bool GetFileInputValueByName(const CString& sName, CString& sPath, IWebBrowser2* pFrame = nullptr);
    bool GetFileInputValueByNumber(int nNumber, CString& sPath, IWebBrowser2* pFrame = nullptr);
    bool GetFileInputNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetFileInputNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetFocusFileInputByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusFileInputByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);

    // Script elements, found by number in the document's scripts or by their address.
    IHTMLScriptElement* LookupScriptByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLScriptElement* LookupScriptBySrc(const CString& sSrc, IWebBrowser2* pFrame = nullptr);
    bool GetScriptSrcByNumber(int nNumber, CString& sSrc, IWebBrowser2* pFrame = nullptr);
    bool GetScriptHtmlForByNumber(int nNumber, CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool GetScriptHtmlForBySrc(const CString& sSrc, CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool GetScriptEventByNumber(int nNumber, CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool GetScriptEventBySrc(const CString& sSrc, CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTextBySrc(const CString& sSrc, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTypeByNumber(int nNumber, CString& sType, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTypeBySrc(const CString& sSrc, CString& sType, IWebBrowser2* pFrame = nullptr);
    bool GetScriptReadyStateByNumber(int nNumber, CString& sState, IWebBrowser2* pFrame = nullptr);
    bool GetScriptReadyStateBySrc(const CString& sSrc, CString& sState, IWebBrowser2* pFrame = nullptr);
    bool GetScriptDeferByNumber(int nNumber, bool& bDefer, IWebBrowser2* pFrame = nullptr);
    bool GetScriptDeferBySrc(const CString& sSrc, bool& bDefer, IWebBrowser2* pFrame = nullptr);
    bool SetScriptSrcByNumber(int nNumber, const CString& sSrc, IWebBrowser2* pFrame = nullptr);
    bool SetScriptHtmlForByNumber(int nNumber, const CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool SetScriptHtmlForBySrc(const CString& sSrc, const CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool SetScriptEventByNumber(int nNumber, const CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool SetScriptEventBySrc(const CString& sSrc, const CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTextByNumber(int nNumber, const CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTextBySrc(const CString& sSrc, const CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTypeByNumber(int nNumber, const CString& sType, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTypeBySrc(const CString& sSrc, const CString& sType, IWebBrowser2* pFrame = nullptr);
    bool SetScriptDeferByNumber(int nNumber, bool bDefer, IWebBrowser2* pFrame = nullptr);
    bool SetScriptDeferBySrc(const CString& sSrc, bool bDefer, IWebBrowser2* pFrame = nullptr);
    bool GetScriptNumberBySrc(const CString& sSrc, int& nNumber, IWebBrowser2* pFrame = nullptr);
    // Scripts by name: the element of that name or id, in `all` and then in `scripts`.
    IHTMLScriptElement* LookupScriptByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetScriptHtmlForByName(const CString& sName, CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool GetScriptEventByName(const CString& sName, CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetScriptTypeByName(const CString& sName, CString& sType, IWebBrowser2* pFrame = nullptr);
    bool GetScriptReadyStateByName(const CString& sName, CString& sState, IWebBrowser2* pFrame = nullptr);
    bool GetScriptDeferByName(const CString& sName, bool& bDefer, IWebBrowser2* pFrame = nullptr);
    bool SetScriptHtmlForByName(const CString& sName, const CString& sHtmlFor, IWebBrowser2* pFrame = nullptr);
    bool SetScriptEventByName(const CString& sName, const CString& sEvent, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTextByName(const CString& sName, const CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetScriptTypeByName(const CString& sName, const CString& sType, IWebBrowser2* pFrame = nullptr);
    bool SetScriptDeferByName(const CString& sName, bool bDefer, IWebBrowser2* pFrame = nullptr);

    // The public automation names for select lists, text areas, button elements and
    // file inputs, working on the control's own page; text results read "Not Found"
    // when the element or its property is missing.
    bool SetSelectIndexByName(CString sName, int nIndex);
    bool SetSelectIndexByNumber(int nNumber, int nIndex);
    bool SetSelectIndexByNameInFrames(CString sName, int nIndex);
    bool SelectOptionByTextByName(CString sName, CString sText);
    bool SelectOptionByTextMatchByName(CString sName, CString sText, bool bExact);
    bool SelectOptionByTextByNumber(int nNumber, CString sText);
    bool SelectOptionByTextMatchByNameInFrames(CString sName, CString sText, bool bExact);
    bool SelectOptionByTextByNameInFrames(CString sName, CString sText);
    bool SelectOptionByTextByNumberInFrames(int nNumber, CString sText);
    bool SelectOptionByValueByName(CString sName, CString sValue);
    bool SelectOptionByValueByNumber(int nNumber, CString sValue);
    bool SelectOptionByValueByNameInFrames(CString sName, CString sValue);
    bool SelectOptionByValueByNumberInFrames(int nNumber, CString sValue);
    bool SetOptionSelectedByIndexByName(CString sName, CString sList);
    bool SetOptionSelectedByIndexByNumber(int nNumber, CString sList);
    bool SetOptionSelectedByTextByName(CString sName, CString sList);
    bool SetOptionSelectedByTextByNumber(int nNumber, CString sList);
    bool SetOptionSelectedByValueByName(CString sName, CString sList);
    bool SetOptionSelectedByValueByNumber(int nNumber, CString sList);
    CString GetSelectNameByNumber(int nNumber);
    CString GetSelectSizeByNumber(int nNumber);
    CString GetSelectSizeByName(CString sName);
    CString GetSelectLengthByNumber(int nNumber);
    CString GetSelectLengthByName(CString sName);
    CString GetSelectTypeByNumber(int nNumber);
    CString GetSelectTypeByName(CString sName);
    CString GetSelectIndexByNumber(int nNumber);
    CString GetSelectIndexByName(CString sName);
    bool SetSelectFocusByNumber(int nNumber);
    bool SetSelectFocusByName(CString sName);
    bool IsTextAreaReadOnlyByName(CString sName);
    bool IsTextAreaReadOnlyByNumber(int nNumber);
    bool SetTextAreaFocusByName(CString sName);
    bool SetTextAreaFocusByNumber(int nNumber);
    bool SetTextAreaCaretByName(CString sName);
    bool SetTextAreaCaretByNumber(int nNumber);
    bool ClickButtonElementByNumber(int nNumber);
    bool ClickButtonElementByNumberInFrames(int nNumber);
    bool ClickButtonElementByNameInFrames(CString sName);
    bool ClickButtonElementByValue(CString sValue);
    bool FindButtonElementByValue(CString sValue);
    bool GetButtonElementNameByNumber(int nNumber, CString& sName);
    bool GetButtonElementNumberByName(CString sName, int& nNumber);
    bool GetButtonElementValueByNumber(int nNumber, CString& sValue);
    bool GetButtonElementValueByName(CString sName, CString& sValue);
    bool GetButtonElementValues(CString& sValues);
    bool SetButtonElementFocusByNumber(int nNumber);
    bool SetButtonElementFocusByName(CString sName);
    bool SetFileInputFocusByName(CString sName);
    bool SetFileInputFocusByNumber(int nNumber);

    // The public automation names for the page, its elements by name, the script-text
    // listings, anchors, images, text inputs, check boxes, radios, input buttons, bodies
    // and scripts. The listings give "<br><br>" and, per element, the four script lines
    // that click or focus it by name or by number.
    bool SetPageScrollTop(int nPosition);
    bool SetPageScrollLeft(int nPosition);
    bool GetPageBodyText(CString& sText, bool bHtml);
    bool FindElementByName(CString sName);
    bool GetElementInnerHtmlByName(CString sName, CString& sHtml);
    bool GetElementInnerTextByName(CString sName, CString& sText);
    bool GetElementValueByName(CString sName, CString& sValue);
    bool FocusAndClickElementByName(CString sName);
    bool ListTextInputs(CString& sList);
    bool ListTextAreas(CString& sList);
    bool ListInputButtons(CString& sList);
    bool ListImages(CString& sList);
    bool ListButtonElements(CString& sList);
    // The anchors' listing, also written into the anchors as the older form does.
    bool ListAnchors(CString& sList);
    // Anchors by address or inner text match any anchor whose text holds the given one.
    bool ClickAnchorByHref(CString sHref);
    bool ClickAnchorByText(CString sText);
    bool ClickAnchorByHrefInFrames(CString sHref);
    bool ClickAnchorByTextInFrames(CString sText);
    bool FindAnchorByText(CString sText);
    CString GetImageHrefByNumber(int nNumber);
    CString GetImageHrefByName(CString sName);
    CString GetImageAltByNumber(int nNumber);
    CString GetImageAltByName(CString sName);
    CString GetImageFileCreateDateByNumber(int nNumber);
    CString GetImageFileCreateDateByName(CString sName);
    CString GetImageFileModificationDateByNumber(int nNumber);
    CString GetImageFileModificationDateByName(CString sName);
    CString GetImageFileSizeByNumber(int nNumber);
    CString GetImageFileSizeByName(CString sName);
    CString GetImageHeightByNumber(int nNumber);
    CString GetImageHeightByName(CString sName);
    CString GetImageWidthByNumber(int nNumber);
    CString GetImageWidthByName(CString sName);
    // The image whose address is exactly the given one.
    bool SaveImageToFileByHref(CString sHref, CString sFile);
    bool ClickImageByName(CString sName);
    bool SetImageFocusByNumber(int nNumber);
    bool GetTextInputValueByName(CString sName, CString& sValue);
    bool GetTextInputValueByNumber(int nNumber, CString& sValue);
    bool SetTextInputValueByName(CString sName, CString sValue);
    bool SetTextInputValueByNumber(int nNumber, CString sValue);
    bool SetTextInputValueByNumberInFrames(int nNumber, CString sValue);
    bool GetTextInputNameByNumber(int nNumber, CString& sName);
    bool GetTextInputNumberByName(CString sName, int& nNumber);
    bool GetTextInputAltTextByName(CString sName, CString& sText);
    bool GetTextInputAltTextByNumber(int nNumber, CString& sText);
    bool FindTextInputByName(CString sName);
    bool FindTextInputByNameInFrames(CString sName);
    bool SetTextInputFocusByName(CString sName);
    bool SetTextInputFocusByNumber(int nNumber);
    CString GetCheckBoxNameByNumber(int nNumber);
    CString GetRadioNameByNumber(int nNumber);
    bool SetRadioFocusByNumber(int nNumber);
    bool SetRadioFocusByName(CString sName);
    bool ClickInputButtonByName(CString sName);
    bool ClickInputButtonByNumber(int nNumber);
    bool ClickInputButtonByNameInFrames(CString sName);
    bool ClickInputButtonByNumberInFrames(int nNumber);
    bool ClickInputButtonByValue(CString sValue);
    bool FindInputButtonByValue(CString sValue);
    bool GetInputButtonNameByNumber(int nNumber, CString& sName);
    bool GetInputButtonNumberByName(CString sName, int& nNumber);
    bool GetInputButtonValueByNumber(int nNumber, CString& sValue);
    bool GetInputButtonValueByName(CString sName, CString& sValue);
    bool GetInputButtonValues(CString& sValues);
    bool SetInputButtonFocusByNumber(int nNumber);
    bool SetInputButtonFocusByName(CString sName);
    bool SetBodyFocusByName(CString sName);
    bool SetBodyFocusByNumber(int nNumber);
    bool IsScriptDeferByNumber(int nNumber);
    bool IsScriptDeferByName(CString sName);

    // Anchors.
    IHTMLAnchorElement* LookupAnchorByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IDispatch* LookupAnchorByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    IHTMLAnchorElement* LookupAnchorByHref(const CString& sHref, bool bExact, IWebBrowser2* pFrame = nullptr);
    IHTMLAnchorElement* LookupAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame = nullptr);
    bool ClickAnchorByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickAnchorByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ClickAnchorByHref(const CString& sHref, bool bExact, IWebBrowser2* pFrame = nullptr);
    bool ClickAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame = nullptr);
    bool ClickAnchorByNumberInFrames(int nNumber);
    bool ClickAnchorByNameInFrames(const CString& sName);
    bool ClickAnchorByHrefInFrames(const CString& sHref, bool bExact);
    bool ClickAnchorByTextInFrames(const CString& sText, bool bExact);
    bool SetAnchorFocusByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetAnchorFocusByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetAnchorNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    // False and -1 when no anchor has the name.
    bool GetAnchorNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool FindAnchorByText(const CString& sText, bool bExact, IWebBrowser2* pFrame = nullptr);
    // False when the page cannot be walked.
    bool ListAnchorHrefs(const CString& sText, CStringArray& arrHrefs, IWebBrowser2* pFrame = nullptr);
    bool ListAnchorTexts(const CString& sText, CStringArray& arrTexts, IWebBrowser2* pFrame = nullptr);
    // Writes into each anchor the script lines that reach it and those before it.
    void ListAnchors(IWebBrowser2* pFrame = nullptr);

    // Check boxes.
    IHTMLInputElement* LookupCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputElement* LookupCheckBoxByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    IHTMLInputElement* LookupCheckBoxByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    // False and -1 when no check box has the name.
    bool GetCheckBoxNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool GetCheckBoxNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool IsCheckBoxCheckedByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool IsCheckBoxCheckedByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetCheckBoxCheckedByNumber(int nNumber, bool bChecked, IWebBrowser2* pFrame = nullptr);
    bool SetCheckBoxCheckedByName(const CString& sName, bool bChecked, IWebBrowser2* pFrame = nullptr);
    // Brings the main window forward and the control into focus before the element.
    bool SetCheckBoxFocusByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickCheckBoxByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickCheckBoxByName(const CString& sName, IWebBrowser2* pFrame = nullptr);

    // Images. The text getters start from "Not Found".
    IHTMLImgElement* FindImageByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLImgElement* FindImageBySrc(const CString& sSrc, bool bExact, IWebBrowser2* pFrame = nullptr);
    IHTMLImgElement* LookupImageByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLImgElement* LookupImageByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetImageHrefByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageAltByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileCreateDateByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileModificationDateByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileSizeByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageWidthByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageHeightByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageHrefByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageAltByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileCreateDateByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileModificationDateByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageFileSizeByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageWidthByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetImageHeightByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool IsImageCompleteByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool IsImageCompleteByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    // True when the image answered for focus; the focus call's own outcome is not read.
    bool SetFocusImageByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetImageFocusByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ClickImageByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    // The image drawn into a bitmap of its size and written as a JPEG: true when written.
    bool SaveImageToFileByNumber(int nNumber, const CString& sFile, IWebBrowser2* pFrame = nullptr);
    bool SaveImageToFileByName(const CString& sName, const CString& sFile, IWebBrowser2* pFrame = nullptr);
    bool SaveImageToFileBySrc(const CString& sSrc, bool bExact, const CString& sFile,
                              IWebBrowser2* pFrame = nullptr);
    // Puts "<number> <name>" before each image's inner text and alt text.
    void LabelImages(IWebBrowser2* pFrame = nullptr);

    // Text and password inputs: numbers count those two types; names reach any input.
    // The getters leave the text as it was when nothing is found.
    IHTMLInputElement* FindInputByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputElement* FindInputByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetInputValueByName(const CString& sName, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetInputValueByNumber(int nNumber, CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetInputNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetInputAltTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetInputAltTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool SetInputValueByName(const CString& sName, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetInputValueByNumber(int nNumber, const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool SetInputValueByNameInFrames(const CString& sName, const CString& sValue);
    bool SetInputValueByNumberInFrames(int nNumber, const CString& sValue);
    bool SetFocusInputByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetFocusInputByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool HasInputByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool HasInputByNameInFrames(const CString& sName);
    // False and -1 when no text input has the name.
    bool GetInputNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    // Makes "<number> <name>" each field's whole value.
    void LabelInputs(IWebBrowser2* pFrame = nullptr);

    // Input buttons (submit, image, button, reset); the caption is the value.
    IHTMLInputElement* FindButtonByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputButtonElement* FindButtonElementByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputButtonElement* FindButtonByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    IHTMLInputButtonElement* FindButtonByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    IDispatch* FindButtonDispatchByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool ClickButtonByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickButtonByNumberInFrames(int nNumber);
    bool ClickButtonByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool HasButtonByValue(const CString& sValue, IWebBrowser2* pFrame = nullptr);
    bool GetButtonInnerTextByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetButtonInnerTextByName(const CString& sName, CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetButtonNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    // False and -1 when no button has exactly that name.
    bool GetButtonNumberByName(const CString& sName, int& nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetFocusButtonByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetFocusButtonByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    // Appends each caption and "<br>" to the text; false when the page cannot be walked.
    bool GetButtonValues(CString& sText, IWebBrowser2* pFrame = nullptr);
    // Puts "<number> <name>" before each caption.
    void LabelButtons(IWebBrowser2* pFrame = nullptr);

    // Radio buttons: numbers run across all groups; a name reaches its group's first.
    IHTMLInputElement* FindRadioByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    IHTMLInputElement* FindRadioByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool GetRadioNameByNumber(int nNumber, CString& sName, IWebBrowser2* pFrame = nullptr);
    bool IsRadioCheckedByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool IsRadioCheckedByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool SetRadioCheckedByNumber(int nNumber, bool bChecked, IWebBrowser2* pFrame = nullptr);
    bool SetRadioCheckedByName(const CString& sName, bool bChecked, IWebBrowser2* pFrame = nullptr);
    bool SetFocusRadioByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool SetFocusRadioByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ClickRadioByNumber(int nNumber, IWebBrowser2* pFrame = nullptr);
    bool ClickRadioByName(const CString& sName, IWebBrowser2* pFrame = nullptr);
    bool ClickRadioByNumberInFrames(int nNumber);
    bool ClickRadioByNameInFrames(const CString& sName);

    // The page as a whole.
    CString GetUserAgent() const { return m_sUserAgent; }
    void SetUserAgent(const CString& sUserAgent) { m_sUserAgent = sUserAgent; }
    CString GetDocumentTitle();
    CString GetBodyHtml();
    // Focuses and clicks the element at that position of the page's collection.
    bool ClickElementByIndex(int nIndex, IWebBrowser2* pFrame = nullptr);
    // Command 40 answers true without the page; others go to the page's commands.
    HRESULT ExecFormsCommand(DWORD dwCommandID, VARIANT* pVarIn, VARIANT* pVarOut);
    // The body's scroll size less the scroll bars; (-1, -1) without a body.
    CSize GetBodyScrollSize();
    int GetBodyScrollWidth();
    int GetBodyScrollHeight();
    // "" when nothing or a control (an image) is selected.
    CString GetSelectionText(bool bAsHtml);
    // Appends the "Elements List" page of the frame's document (the control's own
    // for none): a table row per element, its texts escaped.
    void BuildElementsList(CString& sText, IWebBrowser2* pFrame = nullptr);
    void BuildElementsListPage(CString& sText, IWebBrowser2* pFrame = nullptr);
    bool GetScriptObject(IDispatch*& pScript);
    bool GetScriptsCollection(IHTMLElementCollection*& pScripts);
    // The name and parameters of the first function a script text declares.
    static CString ParseScriptFunction(const CString& sScript, CStringArray& arrParams);
    // The function's result; a boolean false when it cannot be called.
    VARIANT CallScript(const CString& sFunction, const CStringArray& arrArgs);
    void SetBodyHtml(const CString& sHtml);
    bool SetCookie(const CString& sCookie);
    // Deletes the cookie index file and, when asked, the cookie entries whose address
    // holds the filter (all for "").
    bool DeleteCookies(bool bDeleteEntries, bool bDeleteIndexFile, const CString& sFilter);
    // True when the document wrote itself to the file.
    bool SaveDocumentToFile(const CString& sFile);
    CString GetBrowserVersionName();

    // Walks the site breadth first over HTTP and gives its sorted internal links, each
    // followed by "\n", also written to the file when one is named. A stop request or
    // the program's quit ends the walk with the links so far and no file.
    CString CollectSiteLinks(const CString& sSite, const CString& sOutputFile);
    void StopCollectSiteLinks();
    // Connects a new page-event sink to the element; false without its events.
    bool AttachElementEventSink(IDispatch* pElement);
    void AttachEventSinksToAllElements();
    // The browser reads the download-control flags again and reloads the page.
    HRESULT ApplyDownloadControl();

    BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;
    BOOL CreateControlSite(COleControlContainer* pContainer, COleControlSite** ppSite, UINT nID,
                           REFCLSID clsid) override;
    HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, LPUNKNOWN pcmdtReserved, LPDISPATCH pdispReserved) override;
    void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                           LPCTSTR lpszHeaders, BOOL* pbCancel) override;
    void OnStatusTextChange(LPCTSTR lpszText) override;
    void OnDownloadComplete() override;
    void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) override;
    void OnDocumentComplete(LPCTSTR lpszURL) override;
    void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;

    // The page-event sinks this control connected; it deletes them with its window.
    CArray<CDHTMLEventSink*, CDHTMLEventSink*> m_arrEventSinks;
    CString m_sUserAgent;
    CHtml_Host_Handlers* m_pHandler = nullptr;
    CDocHostOccManager* m_pOccManager = nullptr;

protected:
    // The owner holds the control as a member.
    void PostNcDestroy() override {}
    afx_msg void OnDestroy();
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()

    int m_nPendingCount = 0;
    CStringArray m_arrSiteLinks;
    bool m_bStopCollecting = false;
    CFileParser m_parser;
    CString m_sLastAppCmd;
    bool m_bStandardContextMenu = false;
};
