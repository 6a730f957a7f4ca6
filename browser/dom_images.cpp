// Images of the page: found by number, name or source address; their properties read,
// focused, clicked, labelled with their number and name, listed as script lines, and
// saved as JPEG pictures.
#include <gdiplus.h>

#include "browser/dom_family_call.h"
#include "browser/html_ctrl.h"
#include "foundation/image_render.h"

namespace {

// Sets "Not Found" first, then the property's text when the image is there.
bool ReadImageText(IHTMLImgElement* image, HRESULT (STDMETHODCALLTYPE IHTMLImgElement::*getter)(BSTR*),
                   CString& text) {
    // "Not Found" is written before the lookup, so a missing image leaves exactly that text for
    // the caller.
    text = "Not Found";
    return WithFound(image, [&](IHTMLImgElement* found) { return ReadPageText(found, getter, text); });
}

// Reads a LONG size and writes it as unsigned decimal text: a width of 120 gives "120".
bool ReadImageSize(IHTMLImgElement* image, HRESULT (STDMETHODCALLTYPE IHTMLImgElement::*getter)(LONG*),
                   CString& text) {
    text = "Not Found";
    return WithFound(image, [&](IHTMLImgElement* found) {
        LONG size = 0;
        if (FAILED((found->*getter)(&size)))
            return false;
        text.Format("%u", static_cast<unsigned>(size));
        return true;
    });
}

bool IsComplete(IHTMLImgElement* image) {
    // Starts at VARIANT_FALSE, so a failed read counts as not complete; any non-zero VARIANT_BOOL
    // counts as complete.
    VARIANT_BOOL complete = VARIANT_FALSE;
    return SUCCEEDED(image->get_complete(&complete)) && complete != VARIANT_FALSE;
}

// Draws the image element into a bitmap of its size and writes it as a JPEG: true only
// when the file was written.
bool SaveSnapshot(IHTMLImgElement* image, const CString& sFile) {
    // Takes over the caller's reference: the image is released on every path that follows, so
    // callers pass a freshly found image and must not release it again.
    if (!image)
        return false;
    IHTMLElementRender* render = QueryAs<IHTMLElementRender>(image, IID_IHTMLElementRender);
    if (!render) {
        // Without a render interface nothing can be drawn; the user is told, and the image is
        // still released before returning.
        AfxMessageBox("Unable to create render of the body element.", MB_OK);
        image->Release();
        return false;
    }
    LONG width = 0;
    LONG height = 0;
    bool saved = false;
    // A failed size read, or a width or height of 0 or less, skips drawing and saving; saved stays
    // false, but both interfaces are still released below.
    if (SUCCEEDED(image->get_width(&width)) && width > 0 && SUCCEEDED(image->get_height(&height)) && height > 0) {
        Gdiplus::Bitmap bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
        {
            Gdiplus::Graphics graphics(&bitmap);
            // DrawToDC needs a GDI device context, so one is borrowed from GDI+ and handed back
            // straight after the draw.
            if (HDC dc = graphics.GetHDC()) {
                render->DrawToDC(dc);
                graphics.ReleaseHDC(dc);
            }
        }
        CLSID jpeg;
        // A result of 0 or less means no JPEG encoder was found; no file is written and the
        // function returns false.
        if (GetEncoderClsid(u"image/jpeg", &jpeg) > 0) {
            // Save expects a wide string, so the path is converted to a BSTR and freed as soon as
            // Save returns.
            BSTR file = PageTextOf(sFile);
            saved = bitmap.Save(file, &jpeg) == Gdiplus::Ok;
            SysFreeString(file);
        }
    }
    render->Release();
    image->Release();
    return saved;
}

}  // namespace

IHTMLImgElement* CHtmlCtrl::FindImageByNumber(int nNumber, IWebBrowser2* pFrame) {
    return static_cast<IHTMLImgElement*>(FindFamilyElementByNumber(*this, pFrame, IID_IHTMLImgElement, nNumber));
}

// With bExact the whole source must equal sSrc; otherwise sSrc only needs to occur in it, so
// "logo" matches "img/logo.png". The first match is returned, and nullptr when none matches.
IHTMLImgElement* CHtmlCtrl::FindImageBySrc(const CString& sSrc, bool bExact, IWebBrowser2* pFrame) {
    IHTMLImgElement* found = nullptr;
    WalkFamily(*this, pFrame, IID_IHTMLImgElement, {}, [&](IUnknown* member, int) {
        auto* image = static_cast<IHTMLImgElement*>(member);
        CString src;
        ReadPageText(image, &IHTMLImgElement::get_src, src);
        if (bExact ? src != sSrc : src.Find(sSrc) < 0)
            return true;
        // The AddRef gives the caller its own reference, which outlives the walk; the caller must
        // release it.
        image->AddRef();
        found = image;
        return false;
    });
    return found;
}

IHTMLImgElement* CHtmlCtrl::LookupImageByNumber(int nNumber, IWebBrowser2* pFrame) {
    return FindImageByNumber(nNumber, pFrame);
}
IHTMLImgElement* CHtmlCtrl::LookupImageByName(const CString& sName, IWebBrowser2* pFrame) {
    // The leading :: calls the free FindImageByName function, not a member of this class.
    return ::FindImageByName(*this, sName, pFrame);
}

bool CHtmlCtrl::GetImageHrefByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    // Every property getter below goes through ReadImageText or ReadImageSize, so a missing image
    // yields "Not Found".
    return ReadImageText(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_src, sText);
}
bool CHtmlCtrl::GetImageAltByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_alt, sText);
}
bool CHtmlCtrl::GetImageFileCreateDateByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_fileCreatedDate, sText);
}
bool CHtmlCtrl::GetImageFileModificationDateByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_fileModifiedDate, sText);
}
bool CHtmlCtrl::GetImageFileSizeByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_fileSize, sText);
}
bool CHtmlCtrl::GetImageWidthByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageSize(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_width, sText);
}
bool CHtmlCtrl::GetImageHeightByNumber(int nNumber, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageSize(FindImageByNumber(nNumber, pFrame), &IHTMLImgElement::get_height, sText);
}

bool CHtmlCtrl::GetImageHrefByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_src, sText);
}
bool CHtmlCtrl::GetImageAltByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_alt, sText);
}
bool CHtmlCtrl::GetImageFileCreateDateByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_fileCreatedDate, sText);
}
bool CHtmlCtrl::GetImageFileModificationDateByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_fileModifiedDate, sText);
}
bool CHtmlCtrl::GetImageFileSizeByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageText(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_fileSize, sText);
}
bool CHtmlCtrl::GetImageWidthByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageSize(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_width, sText);
}
bool CHtmlCtrl::GetImageHeightByName(const CString& sName, CString& sText, IWebBrowser2* pFrame) {
    return ReadImageSize(LookupImageByName(sName, pFrame), &IHTMLImgElement::get_height, sText);
}

bool CHtmlCtrl::IsImageCompleteByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(FindImageByNumber(nNumber, pFrame), IsComplete);
}
bool CHtmlCtrl::IsImageCompleteByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(LookupImageByName(sName, pFrame), IsComplete);
}

bool CHtmlCtrl::SetFocusImageByNumber(int nNumber, IWebBrowser2* pFrame) {
    // Focus by number goes through AnswersFocus, while focus by name uses WithFound with
    // FocusPageElement.
    return AnswersFocus(FindImageByNumber(nNumber, pFrame));
}
bool CHtmlCtrl::SetImageFocusByName(const CString& sName, IWebBrowser2* pFrame) {
    return WithFound(LookupImageByName(sName, pFrame), FocusPageElement);
}
bool CHtmlCtrl::ClickImageByNumber(int nNumber, IWebBrowser2* pFrame) {
    return WithFound(FindImageByNumber(nNumber, pFrame), ClickPageElement);
}

bool CHtmlCtrl::SaveImageToFileByNumber(int nNumber, const CString& sFile, IWebBrowser2* pFrame) {
    // SaveSnapshot releases the found image itself, so the result of the lookup is handed straight
    // over.
    return SaveSnapshot(FindImageByNumber(nNumber, pFrame), sFile);
}
bool CHtmlCtrl::SaveImageToFileByName(const CString& sName, const CString& sFile, IWebBrowser2* pFrame) {
    return SaveSnapshot(LookupImageByName(sName, pFrame), sFile);
}
bool CHtmlCtrl::SaveImageToFileBySrc(const CString& sSrc, bool bExact, const CString& sFile, IWebBrowser2* pFrame) {
    return SaveSnapshot(FindImageBySrc(sSrc, bExact, pFrame), sFile);
}

// Marks each image with its position and name. For image 3 named "logo" with alt "Home", "3 logo"
// is put before its inner text and the alt becomes "3 logoHome".
void CHtmlCtrl::LabelImages(IWebBrowser2* pFrame) {
    WalkFamily(*this, pFrame, IID_IHTMLImgElement, {}, [&](IUnknown* member, int n) {
        auto* image = static_cast<IHTMLImgElement*>(member);
        CString name;
        ReadPageText(image, &IHTMLImgElement::get_name, name);
        CString label;
        label.Format("%d ", n);
        label += name;
        if (IHTMLElement* element = QueryAs<IHTMLElement>(image, IID_IHTMLElement)) {
            PrependInnerText(element, label);
            CString alt;
            ReadPageText(image, &IHTMLImgElement::get_alt, alt);
            // The image interface has no alt writer; the attribute is the same text.
            WriteAttribute(element, "alt", label + alt);
            element->Release();
        }
        return true;
    });
}

bool CHtmlCtrl::ListImages(CString& sList) {
    // The image names are listed as script lines under the "$image" prefix by ListFamilyScript.
    return ListFamilyScript(*this, IID_IHTMLImgElement, {}, "$image", NameReader(&IHTMLImgElement::get_name), sList);
}
