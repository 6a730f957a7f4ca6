// The object face of the editing component's window ("Scintilla", loaded at run time
// from "scilexer.dll"): thin mappings onto its messages, plus the few operations that
// carry logic of their own (lexer by extension, search and replace through the target,
// the line-number margin, brace highlighting, folding on a margin click).
#pragma once

#include "afxwin.h"
#include "platform/editor/scintilla_messages.h"

class CScintillaWnd : public CWnd {
public:
    CScintillaWnd();
    ~CScintillaWnd() override;

    // Loads the component ("scilexer.dll" when `path` is NULL); NULL on failure.
    static HMODULE LoadScintillaDll(LPCTSTR path = nullptr);

    virtual void SetSearchFlags(DWORD flags);
    // The editor window with a sunken edge; CWnd's general Create stays callable too.
    using CWnd::Create;
    virtual BOOL Create(LPCTSTR windowText, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    virtual void SetText(LPCTSTR text);
    virtual char* GetTextBuffer();
    virtual void GetText(CString& text);
    virtual BOOL SetLexerFromFileName(LPCTSTR fileName);
    virtual BOOL SaveFile(LPCTSTR fileName);
    virtual int GetLexerByExtension(LPCTSTR extension);
    virtual int GetLineNumberChars();
    virtual int GetLineNumberWidth();
    virtual void SetDisplayLineNumbers(BOOL on);
    virtual void SetDisplaySelection(BOOL on);
    virtual void SetDisplayFolding(BOOL on);
    virtual void Cut();
    virtual void Copy();
    virtual void Paste();
    virtual void Clear();
    virtual void Undo();
    virtual void Redo();
    virtual BOOL CanUndo();
    virtual BOOL CanRedo();
    virtual BOOL CanPaste();
    virtual void SelectAll();
    virtual void SetSelection(LONG start, LONG end);
    virtual void SetWrapMode(int mode);
    virtual LONG GetCurrentLine();
    virtual LONG GetCurrentColumn();
    virtual LONG GetCurrentPosition();
    virtual int GetCurrentStyle();
    virtual int GetCurrentFoldLevel();
    virtual void SetFontName(int style, LPCTSTR face);
    virtual void SetFontHeight(int style, int points);
    virtual void SetForeground(int style, COLORREF colour);
    virtual void SetBackground(int style, COLORREF colour);
    virtual void SetBold(int style, BOOL on);
    virtual void SetItalic(int style, BOOL on);
    virtual void SetUnderline(int style, BOOL on);
    virtual BOOL GetOverstrike();
    virtual void SetOverstrike(BOOL on);
    virtual void Init();
    virtual void UpdateBraceHighlight();
    virtual void OnMarginClick(int margin, LONG position);
    virtual void Refresh();
    virtual void AddBookmark(LONG line);
    virtual void DeleteBookmark(LONG line);
    virtual BOOL HasBookmark(LONG line);
    virtual void FindNextBookmark();
    virtual void FindPreviousBookmark();
    virtual void GotoLine(LONG line);
    virtual void LineScroll(int columns, int lines);
    virtual LONG GetLineCount();
    virtual void SetXOffset(int pixels);
    virtual int GetXOffset();
    virtual void SetReadOnly(BOOL on);
    virtual void GotoPosition(LONG position);
    virtual BOOL SearchForward(LPCTSTR text);
    virtual BOOL SearchBackward(LPCTSTR text);
    virtual void ReplaceSearchedText(LPCTSTR text);
    virtual void SetLexer(int lexer);
    virtual LONG GetSelectionStart();
    virtual LONG GetSelectionEnd();
    virtual CString GetSelectedText();
    virtual int ReplaceAll(LPCTSTR find, LPCTSTR replace, BOOL selectionOnly);
    virtual void ReplaceSelection(LPCTSTR text);

    // The margins the wrapper lays out, and their widths.
    static constexpr int kLineNumberMargin = 0;
    static constexpr int kSelectionMargin = 1;
    static constexpr int kFoldMargin = 2;
    static constexpr int kSymbolMarginWidth = 16;
    static constexpr int kBookmarkMarker = 0;

private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendText(UINT message, WPARAM wParam, LPCTSTR text);
    BOOL Search(LPCTSTR text, LONG from, LONG to);
    UINT ReplaceTargetMessage() const;

    BOOL m_bLineNumbers = FALSE;
    BOOL m_bSelection = TRUE;
    BOOL m_bFolding = FALSE;
    DWORD m_dwSearchFlags = 0;
};
