/*
 * A list box of the screen's fonts, each item drawn in its own face at the preview height.
 * FillList enumerates the fonts into m_fonts, sorts them, keeps one record per face and gives each
 * record a CFont. m_mapFontIndex maps each CFont back to its record's index and owns those CFonts,
 * so drawing, measuring and symbol checks all go from an item's font to its record. Items added
 * later are inserted in sorted order below the MRU block. SetPreviewHeight and SetFontType rebuild
 * the fonts or the whole list while keeping the map and the block in step.
 */
#include "toolkit/edits/font_list_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Face-name order without regard to case.
int CompareFaces(const void* a, const void* b) {
    // Used by qsort in FillList; face names sort the same way the duplicate check compares them.
    return _mbsicmp(static_cast<const OXLBFONTINFO*>(a)->lf.lfFaceName, static_cast<const OXLBFONTINFO*>(b)->lf.lfFaceName);
}

}  // namespace

IMPLEMENT_DYNAMIC(COXFontListBox, COXListBoxEx)

COXFontListBox::COXFontListBox() {
    // 17 buckets; FALSE defers allocating the table until the first SetAt.
    m_mapFontIndex.InitHashTable(17, FALSE);
    // Six entries in the MRU block, as the header states.
    m_nMaxMRU = 6;
}

COXFontListBox::~COXFontListBox() {
    // The display DC exists only if FillList could not get the screen DC.
    if (m_pDisplayDC != nullptr) {
        m_pDisplayDC->DeleteDC();
        delete m_pDisplayDC;
    }
    // The fonts are deleted here, together with the map that owns them.
    DeleteFonts();
    m_images.DeleteImageList();
    m_fonts.RemoveAll();
}

// Every key in the map is a CFont made by FillList or SetPreviewHeight. Deleting it here leaves
// the list items that used it pointing at nothing, so callers clear the list first.
void COXFontListBox::DeleteFonts() {
    POSITION pos = m_mapFontIndex.GetStartPosition();
    while (pos != nullptr) {
        CFont* pFont = nullptr;
        int nIndex = 0;
        m_mapFontIndex.GetNextAssoc(pos, pFont, nIndex);
        delete pFont;
    }
    m_mapFontIndex.RemoveAll();
}

// Items can differ in height, and their texts stay readable through GetText, which AddItem needs
// to find each one's sorted place. The sorting is done by this class, not by the control.
BOOL COXFontListBox::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style &= ~static_cast<DWORD>(LBS_SORT | LBS_OWNERDRAWFIXED);
    cs.style |= LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS;
    return COXListBoxEx::PreCreateWindow(cs);
}

// Default filter: every enumerated font is listed.
BOOL COXFontListBox::AcceptFont(const LOGFONT&, DWORD) { return TRUE; }

// A face counts as a symbol face if it uses the symbol charset, or if its upper-cased name
// contains one of the marker words. For a name such as "Box Line Draw", both LINE and DRAW match.
BOOL COXFontListBox::IsSymbolFace(const LOGFONT& lf) {
    if (lf.lfCharSet == SYMBOL_CHARSET)
        return TRUE;
    CString sFace(lf.lfFaceName);
    sFace.MakeUpper();
    return sFace.Find("SYMBOL") >= 0 || sFace.Find("BATS") >= 0 || sFace.Find("BRAILLE") >= 0 ||
           sFace.Find(" EXTRAS") >= 0 || (sFace.Find("LINE") >= 0 && sFace.Find("DRAW") >= 0);
}

// Called once per font by EnumFonts. lParam carries the list box. Returning 1 keeps the
// enumeration going.
int CALLBACK COXFontListBox::EnumFontProc(const LOGFONT* plf, const TEXTMETRIC*, DWORD dwType, LPARAM lParam) {
    auto* pThis = reinterpret_cast<COXFontListBox*>(lParam);
    OXLBFONTINFO info{};
    info.lf = *plf;
    // Every record is stored at the preview height. A width of 0 lets GDI choose the width that
    // matches that height.
    info.lf.lfHeight = pThis->m_nPreviewHeight;
    info.lf.lfWidth = 0;
    info.dwType = dwType;
    info.bSymbol = IsSymbolFace(*plf);
    if (pThis->AcceptFont(info.lf, dwType))
        pThis->m_fonts.Add(info);
    return 1;
}

// Clears and refills the list, and loads the saved MRU block after the fill so that its entries
// can be found among the filled items.
BOOL COXFontListBox::InitListBox() {
    if (GetCount() > 0)
        ResetContent();
    if (!COXListBoxEx::InitListBox())
        return FALSE;
    // The image list is made only once, from a 16-pixel-wide strip with light grey as the mask
    // colour.
    if (m_images.GetSafeHandle() == nullptr && m_images.Create(kFontTypeImagesID, 16, 0, RGB(0xC0, 0xC0, 0xC0)))
        SetImageList(&m_images);
    SetRedraw(FALSE);
    FillList();
    if (m_bSaveMRU) {
        // The control's own section; a block saved before sections carried the ids
        // still loads from the shared one.
        CString sSection = GetMRUSection();
        CWinApp* pApp = AfxGetApp();
        // -1 marks a missing MRU_Count, meaning nothing has been saved under the control's own
        // section.
        if (pApp != nullptr && pApp->GetProfileInt(sSection, "MRU_Count", static_cast<UINT>(-1)) == static_cast<UINT>(-1))
            sSection = kSharedMRUSection;
        LoadMRUState(sSection);
    }
    SetRedraw(TRUE);
    return TRUE;
}

// The list is emptied before DeleteFonts runs, so no item still uses a CFont when it is deleted.
void COXFontListBox::FillList() {
    ResetContent();
    m_fonts.RemoveAll();
    DeleteFonts();
    HDC hdc = ::GetDC(nullptr);
    if (hdc != nullptr) {
        ::EnumFonts(hdc, nullptr, reinterpret_cast<FONTENUMPROC>(&EnumFontProc), reinterpret_cast<LPARAM>(this));
        ::ReleaseDC(nullptr, hdc);
    } else {
        // The display DC is made once and kept for later fills; the destructor frees it.
        if (m_pDisplayDC == nullptr) {
            m_pDisplayDC = new CDC;
            m_pDisplayDC->CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        }
        ::EnumFonts(m_pDisplayDC->GetSafeHdc(), nullptr, reinterpret_cast<FONTENUMPROC>(&EnumFontProc),
                    reinterpret_cast<LPARAM>(this));
    }
    // Sorting brings entries with the same face name next to each other for the duplicate loop
    // below.
    if (m_fonts.GetSize() > 1)
        std::qsort(m_fonts.GetData(), static_cast<size_t>(m_fonts.GetSize()), sizeof(OXLBFONTINFO), &CompareFaces);
    // One entry a face: a TrueType one wins over the entry before it.
    for (INT_PTR i = 0; i + 1 < m_fonts.GetSize();) {
        // i advances only when the faces differ. After a removal, the surviving entry is compared
        // again with the one that follows it. Example: three entries of one face A(TrueType),
        // B(raster), C(TrueType). First B is removed because it is not TrueType. Then A is removed
        // because C is TrueType. C stays.
        if (_mbsicmp(m_fonts[i].lf.lfFaceName, m_fonts[i + 1].lf.lfFaceName) != 0) {
            ++i;
            continue;
        }
        if ((m_fonts[i + 1].dwType & TRUETYPE_FONTTYPE) != 0)
            m_fonts.RemoveAt(i);
        else
            m_fonts.RemoveAt(i + 1);
    }
    for (INT_PTR i = 0; i < m_fonts.GetSize(); ++i) {
        // Each record's index in m_fonts becomes its map value. Image 1 marks TrueType and image 0
        // marks the others.
        auto* pFont = new CFont;
        pFont->CreateFontIndirect(&m_fonts[i].lf);
        m_mapFontIndex.SetAt(pFont, static_cast<int>(i));
        COXListBoxEx::AddString(m_fonts[i].lf.lfFaceName, OXLBI_FONT | OXLBI_IMAGE, pFont,
                                ::GetSysColor(COLOR_WINDOWTEXT), ::GetSysColor(COLOR_WINDOW), "",
                                m_fonts[i].dwType == TRUETYPE_FONTTYPE ? 1 : 0);
    }
}

// Goes from the item's font to its record through the map. Items whose font is not in the map are
// never symbol items.
BOOL COXFontListBox::IsSymbolItem(int nIndex) const {
    int nFont = -1;
    CFont* pFont = GetItemFont(nIndex);
    if (pFont == nullptr || !m_mapFontIndex.Lookup(pFont, nFont))
        return FALSE;
    return m_fonts[nFont].bSymbol;
}

// Scans upward from the last item until it reaches a text that sorts at or before the new one, and
// inserts just after it. Example: the sorted part holds Arial, Courier, Times and the new text is
// Georgia. Times is passed over, Courier matches, so the new item goes right after Courier. If
// nothing matches, the item goes first below the block. A position at or past the end becomes -1,
// which appends.
int COXFontListBox::AddItem(LPCTSTR lpszText, UINT nMask, const OXLISTBOXITEM& r) {
    // In sorted place among the items below the block.
    int nAt = m_nLastMRUItem + 1;
    for (int i = GetCount() - 1; i > m_nLastMRUItem; --i) {
        CString sText;
        GetText(i, sText);
        if (_mbsicmp(sText, lpszText) <= 0) {
            nAt = i + 1;
            break;
        }
    }
    if (nAt >= GetCount())
        nAt = -1;
    return InsertString(nAt, lpszText, nMask, r.pFont, r.clrText, r.clrBackground, r.sTooltipText, r.nImageIndex,
                        r.nIndent, r.clrHighlightText, r.clrHighlight);
}

// Symbol items are measured as their bracketed name in the control's own font, the same way
// DrawItemText draws them, so the item height fits what is shown.
CSize COXFontListBox::GetTextSize(int nIndex) {
    if ((GetStyle() & LBS_HASSTRINGS) == 0)
        return CSize(0, 0);
    CString sText;
    GetText(nIndex, sText);
    CClientDC dc(this);
    CFont* pFont = GetItemFont(nIndex);
    if (IsSymbolItem(nIndex)) {
        sText = "[" + sText + "]";
        pFont = GetFont();
    }
    CFont* pOldFont = pFont != nullptr ? dc.SelectObject(pFont) : nullptr;
    CRect rect(0, 0, 0, 0);
    const int nHeight = dc.DrawText(sText, &rect, DT_CALCRECT | DT_SINGLELINE);
    if (pOldFont != nullptr)
        dc.SelectObject(pOldFont);
    return nHeight > 0 ? rect.Size() : CSize(0, 0);
}

// A symbol face would draw its name as symbols, so the name is drawn in brackets in the control's
// font instead.
void COXFontListBox::DrawItemText(CDC* pDC, LPCTSTR lpszText, LPCRECT pRect, COLORREF clrText, CFont* pFont) {
    int nFont = -1;
    if (pFont != nullptr && m_mapFontIndex.Lookup(pFont, nFont) && m_fonts[nFont].bSymbol) {
        CString sText;
        sText.Format("[%s]", lpszText);
        COXListBoxEx::DrawItemText(pDC, sText, pRect, clrText, GetFont());
        return;
    }
    COXListBoxEx::DrawItemText(pDC, lpszText, pRect, clrText, pFont);
}

// A null or empty name clears the selection. SelectString picks the first item from the top whose
// text begins with the name, without regard to case.
int COXFontListBox::SelectFont(LPCTSTR lpszFaceName) {
    if (lpszFaceName == nullptr || *lpszFaceName == '\0')
        return SetCurSel(-1);
    return SelectString(-1, lpszFaceName);
}

// Selection goes by face name only. A font whose LOGFONT cannot be read clears the selection.
int COXFontListBox::SelectFont(CFont* pFont) {
    LOGFONT lf{};
    if (pFont == nullptr || !pFont->GetLogFont(&lf))
        return SetCurSel(-1);
    return SelectFont(lf.lfFaceName);
}

// Without a window, only the height is stored; the next fill applies it through EnumFontProc.
void COXFontListBox::SetPreviewHeight(int nHeight) {
    if (nHeight == m_nPreviewHeight)
        return;
    m_nPreviewHeight = nHeight;
    if (m_hWnd == nullptr)
        return;
    // Each listed font is replaced by a new CFont at the new height. The map is re-keyed to the
    // new font, and the old font is deleted only after the item no longer uses it.
    for (int i = 0; i < GetCount(); ++i) {
        CFont* pOld = GetItemFont(i);
        int nFont = -1;
        if (pOld == nullptr || !m_mapFontIndex.Lookup(pOld, nFont))
            continue;
        m_fonts[nFont].lf.lfHeight = nHeight;
        auto* pFont = new CFont;
        pFont->CreateFontIndirect(&m_fonts[nFont].lf);
        m_mapFontIndex.RemoveKey(pOld);
        m_mapFontIndex.SetAt(pFont, nFont);
        SetItemFont(i, pFont);
        delete pOld;
    }
}

// The list is refilled. The block's texts are read first so that they can be moved back to the top
// once the fill has rebuilt every item.
void COXFontListBox::SetFontType(int nType) {
    if (nType == m_nFontType)
        return;
    m_nFontType = nType;
    if (m_hWnd == nullptr)
        return;
    // The block's texts stay in memory across the refill: nothing goes to the profile.
    std::vector<CString> block;
    for (int i = 0; i <= m_nLastMRUItem; ++i) {
        CString sText;
        GetText(i, sText);
        block.push_back(sText);
    }
    SetRedraw(FALSE);
    FillList();
    // Each remembered text that is still listed goes back through MoveItemToMRU at the slot after
    // the block's current last item, in the order it was read. Texts that the new fill dropped are
    // skipped.
    for (const CString& sText : block) {
        const int nFound = FindStringExact(-1, sText);
        if (nFound >= 0)
            MoveItemToMRU(nFound, m_nLastMRUItem + 1, FALSE);
    }
    SetRedraw(TRUE);
    Invalidate();
}
