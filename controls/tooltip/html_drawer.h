// Lays out and draws a short text written in the tooltip's small HTML dialect on a
// device context: style sheets and fonts, tables, images, links and the tags between.
// Every output is two calls with the same text and settings: measuring, then drawing;
// the drawing pass reads the lines, tables and link counts that the measuring pass left.
// Any text is safe to give it: markup loads no libraries or files, names no raw handles
// but the icons the program registered, opens only web and mail links, and holds every
// number it reads to a sane range.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "afxcmn.h"
#include "afxwin.h"
#include "controls/tooltip/draw_manager.h"
#include "controls/tooltip/html_images_links.h"
#include "controls/tooltip/html_style.h"
#include "controls/tooltip/html_table.h"

class CPPHtmlDrawer {
public:
    // One line of an output, filled by the measuring pass.
    struct LineRecord {
        int nWidthLine = 0;
        int nHeightLine = 0;
        int nDescentLine = 0;
        int nAddPercentWidth = 0;
        int nHorzAlign = 0;
    };

    CPPHtmlDrawer();
    virtual ~CPPHtmlDrawer();
    CPPHtmlDrawer(const CPPHtmlDrawer&) = delete;
    CPPHtmlDrawer& operator=(const CPPHtmlDrawer&) = delete;

    // Any text as markup that shows it literally (every "<" doubled).
    static CString MarkupLiteral(LPCTSTR text);

    // --- Output ---
    CSize MeasureOutput(CDC* pDC, LPCTSTR lpszText);
    void DrawOutput(CDC* pDC, LPCTSTR lpszText, CRect rect);
    void DrawAt(CDC* pDC, LPCTSTR lpszText, CPoint point);
    CSize RenderOutput(CDC* pDC, LPCTSTR lpszText, CRect rect, BOOL bCalc);
    CSize DrawFragment(CDC* pDC, const CString& str, CRect rect, BOOL bCalc);

    // --- Style sheets, colours and fonts ---
    void SetCssStyles(LPCTSTR lpszCssStyles);
    CString GetCssStyles() const { return m_strCssStyles; }
    void SetDefaultCssStyles();
    void SetCssStylesFromResource(UINT nID, LPCTSTR lpszPathDll = nullptr);
    void SetCssStyle(LPCTSTR lpszSelector, LPCTSTR lpszDeclarations);
    LPCTSTR GetCssStyle(LPCTSTR lpszSelector) const;
    void RemoveCssStyle(LPCTSTR lpszSelector);
    void ApplyCssStyle(LPCTSTR lpszSelector, HtmlStyle& style);
    void ParseCssDeclarations(CString str, HtmlStyle& style);
    void SetNamedColor(LPCTSTR lpszName, COLORREF color);
    COLORREF GetNamedColor(LPCTSTR lpszName, COLORREF crDefault) const;
    COLORREF ParseColor(const CString& str, COLORREF crDefault) const;
    int ParseLength(const CString& str, int nDefault, BOOL bFontSize) const;
    static int ParseFontStyle(const CString& str, int nCurrent);
    static int ParseFontWeight(const CString& str, int nCurrent);
    static int ParseHorzAlign(const CString& str, int nCurrent);
    static int ParseVertAlign(const CString& str, int nCurrent);
    static int ParseTextTransform(const CString& str, int nCurrent);
    static void ParseTextDecoration(const CString& str, HtmlStyle& style);
    int ParseBorderWidth(const CString& str, int nCurrent) const;
    static int ParseBorderStyle(const CString& str, int nCurrent);
    int ParseBackgroundEffect(const CString& str, int nCurrent) const;
    void ApplyFontStyleLetters(const CString& letters);
    void SetDefaultStyle();
    void SelectStyleFont(CDC* pDC);
    HtmlStyle& GetStyle() { return m_defStyle; }
    const LOGFONT& GetLogFont() const { return m_lfDefault; }

    CString GetResString(UINT nID) const;
    CString GetDllString(UINT nID, LPCTSTR lpszPathDll) const;
    CString GetResStringLine(UINT nID, int nIndex) const;

    // Scanning primitives: the position is an in-out index into the text.
    static BOOL SkipToWord(const CString& str, int& nIndex, BOOL bArithmetic = FALSE);
    static TCHAR SeekToChars(const CString& str, int& nIndex, LPCTSTR lpszSet);
    static TCHAR SkipChars(const CString& str, int& nIndex, LPCTSTR lpszSet);
    static BOOL TestSeparator(const CString& str, int& nIndex, TCHAR chSeparator);
    static CString ReadWord(const CString& str, int& nIndex);
    static CString ReadAttributeName(const CString& str, int& nIndex);
    static CString ReadValue(const CString& str, int& nIndex, LPCTSTR lpszStops, TCHAR chSeparator);
    CString ReadTextRun(const CString& str, int& nIndex, CString& strTag) const;
    // Calls f(name, value) for every attribute of a tag's text, in order, until f
    // returns false. Values with blanks need double quotes.
    template <class F>
    static void ForEachAttribute(const CString& str, F&& f) {
        int index = 0;
        for (;;) {
            const CString name = ReadWord(str, index);
            if (name.IsEmpty())
                return;
            const CString value = ReadValue(str, index, " ", '=');
            if (!f(name, value))
                return;
        }
    }

    // --- Tables ---
    void DrawTable(CSize& size, CDC* pDC, const CString& str, int& nIndex, CRect rect, BOOL bCalc);
    CSize AnalyseTable(const CString& str, int nIndex) const;
    static void SkipTable(const CString& str, int& nIndex);
    static BOOL FindTag(const CString& str, LPCTSTR lpszTag, int& nIndex);
    int ParseTableAttributes(const CString& str, HtmlStyle& style, int& nRowSpan);
    int GetTableWidth(const CString& str, int nBase, int nContent, BOOL bCalc) const;
    BOOL StoreRestoreStyle(BOOL bRestore);
    const std::vector<HtmlTableLayout>& GetTables() const { return m_tables; }

    // --- Images and links ---
    void ParseImageAttributes(const CString& str, ImageAttributes& ia) const;
    int ParseImageStyle(const CString& letters) const;
    HICON LoadIconFromResource(UINT nID, int cx, int cy) const;
    HICON LoadIconFromFile(LPCTSTR lpszPath, int cx, int cy) const;
    HICON LoadIconFromModule(UINT nID, int cx, int cy, LPCTSTR lpszPathDll) const;
    HBITMAP LoadBitmapFromResource(UINT nID) const;
    HBITMAP LoadBitmapFromFile(LPCTSTR lpszPath) const;
    HBITMAP LoadBitmapFromModule(UINT nID, LPCTSTR lpszPathDll) const;
    HINSTANCE SetResourceModule(LPCTSTR lpszPathDll, DWORD dwFlags = 0);
    HINSTANCE SetResourceModuleHandle(HINSTANCE hInstance);
    HINSTANCE GetResourceModule() const { return m_hInstDll; }
    void SetImageList(HBITMAP hBitmap, int cx, int cy, int nCount, COLORREF crMask = RGB(255, 0, 255));
    void SetImageListFromResource(UINT nID, int cx, int cy, int nCount, COLORREF crMask = RGB(255, 0, 255));
    void SetImageShadow(int nOffsetX, int nOffsetY, BYTE nDarkenPercent = 50, BOOL bGradient = TRUE,
                        int nDepthX = 7, int nDepthY = 7);
    void DrawBackgroundImage(CDC* pDC, const CString& strSrc, int x, int y, int cx, int cy);
    // Icons the program itself handed over; only these may be named by "handle".
    void RegisterIcon(HICON hIcon);
    void UnregisterIcon(HICON hIcon);
    BOOL IsRegisteredIcon(HICON hIcon) const;

    void StoreHyperlinkArea(int left, int top, int right, int bottom);
    int FindHyperlinkArea(int x, int y) const;
    void JumpToHyperlink(int nArea);
    void OnLButtonDown(CPoint point);
    BOOL OnSetCursor(CPoint point);
    HINSTANCE GotoURL(LPCTSTR url, int showcmd = SW_SHOW);
    void SetHyperlinkCursor(HCURSOR hCursor = nullptr);
    HCURSOR GetHyperlinkCursor() const { return m_hLinkCursor; }
    void SetHoverNotify(HWND hWnd, UINT nMessage, LPARAM lParam = 0);
    void SetLinkNotify(HWND hWnd, UINT nMessage, LPARAM lParam = 0);
    void SetControlCharsAsTags(BOOL bEnable = TRUE) { m_bLineBreakTags = bEnable; }
    BOOL GetControlCharsAsTags() const { return m_bLineBreakTags; }
    CPPDrawManager* GetDrawManager() { return &m_drawManager; }
    const std::vector<HyperlinkArea>& GetHyperlinkAreas() const { return m_arrLinks; }
    int GetHotLink() const { return m_nHoverIndexLink; }
    void SetHotLink(int nIndex) { m_nHoverIndexLink = nIndex; }
    const std::vector<LineRecord>& GetLines() const { return m_arrLines; }

private:
    struct NotifyTarget {
        HWND hWnd = nullptr;
        UINT nMessage = 0;
        LPARAM lParam = 0;
    };

    void InitNamedColors();
    void LoadDefaultLinkCursor();
    void FreeResourceModule();
    void ParseCssText(const CString& str);

    // Interpreter steps.
    void NewLine(BOOL bCalc);
    void EndLine(int nCount, BOOL bCalc);
    int PlaceText(int nHeight, BOOL bCalc) const;
    int PlaceObject(int nHeight, BOOL bCalc);
    void DrawTextRun(CDC* pDC, CString text, BOOL bCalc, BOOL bTransform);
    void InterpretTag(CDC* pDC, const CString& strTag, BOOL bCalc);
    void DrawHorzRule(CDC* pDC, const CString& attributes, BOOL bCalc);
    void DrawImage(CDC* pDC, const CString& name, const CString& attributes, BOOL bCalc);
    void DrawStringTag(CDC* pDC, const CString& attributes, BOOL bCalc);
    void ApplyFontTag(const CString& attributes);
    void ApplyLinkTag(const CString& attributes);

    // Table steps.
    // Pushes the style under the tag and applies the tag's rule and attributes; returns
    // the stack depth to close the level at.
    std::size_t BeginTableLevel(LPCTSTR lpszTag, const CString& attributes, BOOL bReset, int* pColSpan,
                                int* pRowSpan);
    void EndTableLevel(LPCTSTR lpszTag, std::size_t depth);
    CSize DrawCellContent(CDC* pDC, const CString& str, int& nIndex, CRect rect, BOOL bCalc);
    static void SkipCell(const CString& str, int& nIndex);
    static CString ReadTagAttributes(const CString& str, int& nIndex);

    HtmlStyle m_defStyle;
    CPPDrawManager m_drawManager;
    CImageList m_ImageList;
    int m_szImageList[2] = {0, 0};
    HINSTANCE m_hInstDll = nullptr;
    BOOL m_bFreeInstDll = FALSE;
    HCURSOR m_hLinkCursor = nullptr;
    BOOL m_bOwnLinkCursor = FALSE;
    int m_nHoverIndexLink = -2;
    int m_nCurIndexLink = -1;

    int m_nShadowXOffset = 4;
    int m_nShadowYOffset = 4;
    int m_nShadowXDepth = 7;
    int m_nShadowYDepth = 7;
    BOOL m_bGradientShadow = TRUE;
    BYTE m_nShadowDarkness = 50;
    COLORREF m_crShadow = RGB(128, 128, 128);
    BOOL m_bLineBreakTags = TRUE;

    // Output state.
    CDC* m_pDC = nullptr;
    CFont m_font;
    HFONT m_hOldFont = nullptr;
    LOGFONT m_lfDefault{};
    TEXTMETRIC m_tm{};
    CRect m_rect;
    CPoint m_ptCur;
    int m_nCurLine = 0;
    int m_nFragmentWidth = 0;
    LineRecord m_line;
    std::vector<LineRecord> m_arrLines;
    std::vector<HtmlStyle> m_arrStack;
    std::vector<HyperlinkArea> m_arrLinks;
    std::vector<HtmlTableLayout> m_tables;
    int m_nCurTable = -1;
    int m_nTableDepth = 0;

    // Style sheet.
    std::map<std::string, CString> m_mapStyles;  // lower-case selector -> declarations
    std::map<std::string, COLORREF> m_mapColors;  // case-sensitive names
    CString m_strCssStyles;

    NotifyTarget m_hoverNotify;
    NotifyTarget m_linkNotify;
    std::set<UINT_PTR> m_registeredIcons;
};
