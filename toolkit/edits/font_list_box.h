// A list box of the screen's fonts, each drawn in its own face at a preview height, with
// an image telling TrueType fonts from the others and an MRU block of six fonts.
#pragma once

#include "toolkit/edits/list_box_ex.h"

// One font as enumerated, at the preview height.
struct _tagOXLBFONTINFO {
    LOGFONT lf;
    DWORD dwType;
    BOOL bSymbol;
};
using OXLBFONTINFO = _tagOXLBFONTINFO;
// Stored as a count and the raw records, so the record keeps its 68-byte layout.
static_assert(sizeof(OXLBFONTINFO) == 68, "a font record is the 60-byte LOGFONT and two 32-bit fields");
using OXLBFONTTABLE = CArray<OXLBFONTINFO, const OXLBFONTINFO&>;

class COXFontListBox : public COXListBoxEx {
    DECLARE_DYNAMIC(COXFontListBox)
public:
    // The bitmap of the two font-type images: 0 other fonts, 1 TrueType.
    static constexpr UINT kFontTypeImagesID = 26360;

    COXFontListBox();
    ~COXFontListBox() override;

    int SelectFont(LPCTSTR lpszFaceName);
    int SelectFont(const LOGFONT& lf) { return SelectFont(lf.lfFaceName); }
    int SelectFont(CFont* pFont);
    void SetPreviewHeight(int nHeight);
    virtual int GetPreviewHeight() const { return m_nPreviewHeight; }
    void SetFontType(int nType);
    virtual int GetFontType() const { return m_nFontType; }
    virtual BOOL AcceptFont(const LOGFONT& lf, DWORD dwType);
    // Whether the face counts as a symbol font (shown as its name in brackets).
    static BOOL IsSymbolFace(const LOGFONT& lf);
    int AddItem(LPCTSTR lpszText, UINT nMask, const OXLISTBOXITEM& record) override;
    BOOL IsSymbolItem(int nIndex) const;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL InitListBox() override;
    CSize GetTextSize(int nIndex) override;
    void DrawItemText(CDC* pDC, LPCTSTR lpszText, LPCRECT pRect, COLORREF clrText, CFont* pFont) override;

    OXLBFONTTABLE m_fonts;
    CMap<CFont*, CFont*, int, int> m_mapFontIndex;
    int m_nPreviewHeight = 20;
    int m_nFontType = 0;
    CDC* m_pDisplayDC = nullptr;
    CImageList m_images;

private:
    void FillList();
    void DeleteFonts();
    static int CALLBACK EnumFontProc(const LOGFONT* plf, const TEXTMETRIC* ptm, DWORD dwType, LPARAM lParam);
};
