// The look of a caption bar in one state (active or inactive): a plain or gradient
// background, the text colour and format, and the fonts. It serializes into the bytes the
// caption painter keeps in the registry, one value a state.
#pragma once

#include "afxwin.h"

// "Use the system's colour for this state".
constexpr COLORREF ID_OX_COLOR_SYSTEM = 0xFFFFFFFF;

class COXCaptionInfo : public CObject {
    DECLARE_SERIAL(COXCaptionInfo)
public:
    COXCaptionInfo();
    // A copy always holds explicit fonts: the source's fonts, or the system's when the
    // source uses those.
    COXCaptionInfo(const COXCaptionInfo& other);
    COXCaptionInfo& operator=(const COXCaptionInfo& other);
    ~COXCaptionInfo() override = default;

    void Reset();
    // Loading raises CArchiveException for a value shorter than its fields, a face name
    // that does not fit LOGFONT's 32 characters, or a font that cannot be created.
    void Serialize(CArchive& ar) override;
    // Exchanges every setting, fonts as they are (stored or not).
    void Swap(COXCaptionInfo& other);

    COLORREF GetBackgroundColor(BOOL bActive) const;
    void SetBackgroundColor(COLORREF clr) { m_clrBackground = clr; }
    BOOL GetGradient() const { return m_bGradient; }
    void SetGradient(BOOL bGradient) { m_bGradient = bGradient; }
    // 0: colour at the right, 1: at both edges, 2: at the left; black at the far end.
    int GetGradientAlignment() const { return m_nGradientAlignment; }
    void SetGradientAlignment(int nAlignment) { m_nGradientAlignment = nAlignment; }
    // 0: linear, 1: square.
    int GetGradientAlgorithm() const { return m_nGradientAlgorithm; }
    void SetGradientAlgorithm(int nAlgorithm) { m_nGradientAlgorithm = nAlgorithm; }
    int GetNumberShade() const { return m_nNumberShade; }
    void SetNumberShade(int nSteps) { m_nNumberShade = nSteps; }
    COLORREF GetTextColor(BOOL bActive) const;
    void SetTextColor(COLORREF clr) { m_clrText = clr; }
    UINT GetTextFormat() const { return m_nTextFormat; }
    void SetTextFormat(UINT nFormat) { m_nTextFormat = nFormat; }

    // The stored font, or the system's caption font without one (FALSE when that cannot
    // be read).
    BOOL GetCaptionFont(LOGFONT* pLF) const;
    BOOL GetSmallCaptionFont(LOGFONT* pLF) const;
    // Null removes the stored font.
    BOOL SetCaptionFont(const LOGFONT* pLF);
    BOOL SetSmallCaptionFont(const LOGFONT* pLF);
    BOOL HasCaptionFont() const { return m_fontCaption.GetSafeHandle() != nullptr; }
    BOOL HasSmallCaptionFont() const { return m_fontSmallCaption.GetSafeHandle() != nullptr; }

private:
    COLORREF m_clrBackground = ID_OX_COLOR_SYSTEM;
    BOOL m_bGradient = TRUE;
    int m_nGradientAlignment = 0;
    int m_nGradientAlgorithm = 1;
    int m_nNumberShade = 64;
    CFont m_fontCaption;
    CFont m_fontSmallCaption;
    COLORREF m_clrText = ID_OX_COLOR_SYSTEM;
    UINT m_nTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
};
