// The shortcut editor's two controls: the list of a command's chords (locked ones
// greyed) and the edit box in which the user presses a new chord.
#pragma once

#include <afxwin.h>

class CAccelListBox : public CListBox {
public:
    CAccelListBox();
    virtual void DrawItem(LPDRAWITEMSTRUCT drawItem);
    // The class library's list box has no drawing hook: the reflected WM_DRAWITEM
    // comes here.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    afx_msg void OnFocusChange();
    DECLARE_MESSAGE_MAP()

private:
    COLORREF m_crHighlight;
    COLORREF m_crHighlightText;
    COLORREF m_crGrayText;
    COLORREF m_crWindow;
};

// Captures a chord instead of text: modifiers follow the keys until another key goes
// down, which completes the chord; the next fresh key-down starts a new one.
class CKeyboardEdit : public CEdit {
public:
    BOOL PreTranslateMessage(MSG* msg) override;
    // False while no chord is complete.
    bool GetKey(WORD& key, bool& ctrl, bool& alt, bool& shift) const;
    void ResetKey();
    void DisplayKeyboardString();

private:
    bool m_bKeyDefined = false;
    WORD m_wVirtKey = 0;
    bool m_bCtrlPressed = false;
    bool m_bAltPressed = false;
    bool m_bShiftPressed = false;
};
