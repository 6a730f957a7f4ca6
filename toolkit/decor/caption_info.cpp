/*
 * Holds and persists the look of one caption state. Colours equal to ID_OX_COLOR_SYSTEM resolve to
 * the system colour for the active or inactive state on each read. An empty font falls back to the
 * system's caption font. Serialize writes the scalar settings, then one font block per font, and
 * loading reads them back in the same order. Swap exchanges fonts by their handles; copying
 * rebuilds fonts from LOGFONTs.
 */
#include "toolkit/decor/caption_info.h"

#include <cstring>
#include <utility>

IMPLEMENT_SERIAL(COXCaptionInfo, CObject, 1)

namespace {

// cbSize must be set before the call. On failure FALSE is returned and pLF is left untouched.
BOOL SystemCaptionFont(LOGFONT* pLF, bool bSmall) {
    NONCLIENTMETRICS metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!::SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0))
        return FALSE;
    *pLF = bSmall ? metrics.lfSmCaptionFont : metrics.lfCaptionFont;
    return TRUE;
}

// TRUE for a stored font only when GetObject fills a whole LOGFONT; with no stored font, the
// result is that of the system lookup.
BOOL StoredOrSystemFont(const CFont& font, LOGFONT* pLF, bool bSmall) {
    if (pLF == nullptr)
        return FALSE;
    if (font.GetSafeHandle() != nullptr)
        return ::GetObject(font.GetSafeHandle(), sizeof(LOGFONT), pLF) == sizeof(LOGFONT);
    return SystemCaptionFont(pLF, bSmall);
}

// The old font is deleted first, so null leaves the font empty and returns TRUE; a failed creation
// also leaves it empty but returns FALSE.
BOOL ReplaceFont(CFont& font, const LOGFONT* pLF) {
    font.DeleteObject();
    return pLF == nullptr || font.CreateFontIndirect(pLF);
}

// Writes a flag (0 for no readable font, 1 otherwise), then the LONG fields as int, the BYTE
// fields, and the face name as a CString; LoadFont must read in exactly this order.
void StoreFont(CArchive& ar, const CFont& font) {
    LOGFONT lf{};
    if (font.GetSafeHandle() == nullptr ||
        ::GetObject(font.GetSafeHandle(), sizeof(LOGFONT), &lf) != sizeof(LOGFONT)) {
        ar << 0;
        return;
    }
    ar << 1;
    ar << static_cast<int>(lf.lfHeight) << static_cast<int>(lf.lfWidth) << static_cast<int>(lf.lfEscapement)
       << static_cast<int>(lf.lfOrientation) << static_cast<int>(lf.lfWeight);
    ar << lf.lfItalic << lf.lfUnderline << lf.lfStrikeOut << lf.lfCharSet << lf.lfOutPrecision << lf.lfClipPrecision
       << lf.lfQuality << lf.lfPitchAndFamily;
    ar << CString(lf.lfFaceName);
}

// Reads a font block into pFont (left empty when none is stored).
void LoadFont(CArchive& ar, CFont& font) {
    int nStored = 0;
    ar >> nStored;
    // The old font goes before the flag is checked, so a stored 0 leaves the font empty even if it
    // held one.
    font.DeleteObject();
    if (nStored == 0)
        return;
    LOGFONT lf{};
    int nHeight = 0, nWidth = 0, nEscapement = 0, nOrientation = 0, nWeight = 0;
    ar >> nHeight >> nWidth >> nEscapement >> nOrientation >> nWeight;
    lf.lfHeight = nHeight;
    lf.lfWidth = nWidth;
    lf.lfEscapement = nEscapement;
    lf.lfOrientation = nOrientation;
    lf.lfWeight = nWeight;
    ar >> lf.lfItalic >> lf.lfUnderline >> lf.lfStrikeOut >> lf.lfCharSet >> lf.lfOutPrecision >> lf.lfClipPrecision >>
        lf.lfQuality >> lf.lfPitchAndFamily;
    CString sFaceName;
    ar >> sFaceName;
    // The face name and its terminator must fit the font's fixed field.
    if (sFaceName.GetLength() >= LF_FACESIZE)
        AfxThrowArchiveException(CArchiveException::genericException);
    std::memcpy(lf.lfFaceName, static_cast<LPCTSTR>(sFaceName), static_cast<size_t>(sFaceName.GetLength()));
    // A LOGFONT that GDI rejects aborts loading like a malformed value.
    if (!font.CreateFontIndirect(&lf))
        AfxThrowArchiveException(CArchiveException::genericException);
}

}  // namespace

COXCaptionInfo::COXCaptionInfo() = default;

// The members start from their default initializers and are then overwritten by the assignment.
COXCaptionInfo::COXCaptionInfo(const COXCaptionInfo& other) : CObject() { *this = other; }

COXCaptionInfo& COXCaptionInfo::operator=(const COXCaptionInfo& other) {
    if (this == &other)
        return *this;
    m_clrBackground = other.m_clrBackground;
    m_bGradient = other.m_bGradient;
    m_nGradientAlignment = other.m_nGradientAlignment;
    m_nGradientAlgorithm = other.m_nGradientAlgorithm;
    m_nNumberShade = other.m_nNumberShade;
    m_clrText = other.m_clrText;
    m_nTextFormat = other.m_nTextFormat;
    LOGFONT lf{};
    // When the source's font cannot be read, even from the system, the copy stores none.
    SetCaptionFont(other.GetCaptionFont(&lf) ? &lf : nullptr);
    SetSmallCaptionFont(other.GetSmallCaptionFont(&lf) ? &lf : nullptr);
    return *this;
}

void COXCaptionInfo::Reset() {
    // The old fonts move into the temporary and are deleted when it goes out of scope.
    COXCaptionInfo defaults;
    Swap(defaults);
}

void COXCaptionInfo::Swap(COXCaptionInfo& other) {
    std::swap(m_clrBackground, other.m_clrBackground);
    std::swap(m_bGradient, other.m_bGradient);
    std::swap(m_nGradientAlignment, other.m_nGradientAlignment);
    std::swap(m_nGradientAlgorithm, other.m_nGradientAlgorithm);
    std::swap(m_nNumberShade, other.m_nNumberShade);
    std::swap(m_clrText, other.m_clrText);
    std::swap(m_nTextFormat, other.m_nTextFormat);
    // CFont cannot be copied, so handles are moved; attaching only non-null handles keeps an empty
    // side empty, e.g. a stored font swapped with none leaves this side empty and the other
    // holding the font.
    for (auto [pMine, pTheirs] : {std::pair{&m_fontCaption, &other.m_fontCaption},
                                  std::pair{&m_fontSmallCaption, &other.m_fontSmallCaption}}) {
        HGDIOBJ hMine = pMine->Detach();
        HGDIOBJ hTheirs = pTheirs->Detach();
        if (hTheirs != nullptr)
            pMine->Attach(hTheirs);
        if (hMine != nullptr)
            pTheirs->Attach(hMine);
    }
}

void COXCaptionInfo::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The write order is background, gradient, alignment, algorithm, text format, text colour,
        // shade count, which differs from the member order; loading must mirror it, so colours
        // travel as UINT and the BOOL as int.
        ar << static_cast<UINT>(m_clrBackground) << static_cast<int>(m_bGradient) << m_nGradientAlignment
           << m_nGradientAlgorithm << m_nTextFormat << static_cast<UINT>(m_clrText) << m_nNumberShade;
        StoreFont(ar, m_fontCaption);
        StoreFont(ar, m_fontSmallCaption);
        return;
    }
    // COLORREF and BOOL are read through temporaries of the types that were written, then
    // assigned.
    UINT nBackground = 0, nText = 0;
    int nGradient = 0;
    ar >> nBackground >> nGradient >> m_nGradientAlignment >> m_nGradientAlgorithm >> m_nTextFormat >> nText >>
        m_nNumberShade;
    m_clrBackground = nBackground;
    m_bGradient = nGradient;
    m_clrText = nText;
    LoadFont(ar, m_fontCaption);
    LoadFont(ar, m_fontSmallCaption);
}

COLORREF COXCaptionInfo::GetBackgroundColor(BOOL bActive) const {
    // With the default ID_OX_COLOR_SYSTEM, GetBackgroundColor(TRUE) returns
    // GetSysColor(COLOR_ACTIVECAPTION), and FALSE returns the inactive colour.
    if (m_clrBackground != ID_OX_COLOR_SYSTEM)
        return m_clrBackground;
    return ::GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
}

COLORREF COXCaptionInfo::GetTextColor(BOOL bActive) const {
    if (m_clrText != ID_OX_COLOR_SYSTEM)
        return m_clrText;
    return ::GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT);
}

BOOL COXCaptionInfo::GetCaptionFont(LOGFONT* pLF) const { return StoredOrSystemFont(m_fontCaption, pLF, false); }

BOOL COXCaptionInfo::GetSmallCaptionFont(LOGFONT* pLF) const {
    return StoredOrSystemFont(m_fontSmallCaption, pLF, true);
}

BOOL COXCaptionInfo::SetCaptionFont(const LOGFONT* pLF) { return ReplaceFont(m_fontCaption, pLF); }

BOOL COXCaptionInfo::SetSmallCaptionFont(const LOGFONT* pLF) { return ReplaceFont(m_fontSmallCaption, pLF); }
