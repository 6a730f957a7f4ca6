// An edit with a drop button that opens a list of strings under it: the user picks an
// entry with the mouse or the keyboard and the entry becomes the edit's text.
#pragma once

#include "toolkit/edits/drop_edit.h"
#include "toolkit/edits/extended_edit.h"

// A list box shown as a popup for one pick at a time; it runs its own loop while shown.
class COXListPopup : public CListBox {
public:
    // Shows the list at rcList (fitted onto the screen, above rcAnchor when there is no
    // room below) and returns the chosen index, or -1.
    int Track(const RECT& rcList, const RECT& rcAnchor);

private:
    int EntryAt(POINT screen) const;
};

class COXListEdit : public COXDropEdit<COXEdit> {
    DECLARE_DYNCREATE(COXListEdit)
public:
    static constexpr UINT kEditId = 1003;
    static constexpr int kMostRows = 20;

    COXListEdit();
    ~COXListEdit() override;

    BOOL InitializeDropEdit() override;
    void OnDropButton() override;
    void SetItems(const CStringArray& items, CWnd* pParent);
    // Where the list opens: under the edit and its button, as many rows as it holds (at
    // most 20), in screen coordinates.
    CRect GetListRect() const;

    COXListPopup m_list;

protected:
    CFont m_fontList;
};
