// Browse edits: a form of edits that carry a small "..." button at their right end: a
// colour edit whose button drops the colour grid and which paints itself in the chosen
// colour, a folder edit and a file edit whose buttons open the folder browser and the
// file-open dialog, an edit whose button drops a menu of entries, and a read-only file
// edit whose button is greyed and does nothing.
#include <cstring>
#include <string>
#include <utility>

#include "commctrl.h"
#include "platform/mfc/file_dialog_window.h"
#include "platform/mfc/folder_dialog.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/edits/drop_edit.h"

namespace corvale::demo {
namespace {

enum : UINT { idColor = 101, idFolder, idFile, idPattern, idReadOnly };
enum : UINT { idAllPages = 201, idHtmlPages, idImages };

// An edit whose button offers a few ready-made entries; the chosen one becomes its text.
class CPatternEdit : public COXDropEdit<COXEdit> {
protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        switch (LOWORD(wParam)) {
        case idAllPages: SetWindowText("*"); return TRUE;
        case idHtmlPages: SetWindowText("*.html"); return TRUE;
        case idImages: SetWindowText("*.png;*.jpg"); return TRUE;
        default: return COXDropEdit<COXEdit>::OnCommand(wParam, lParam);
        }
    }
};

struct CBrowseEditsForm {
    CWnd panel;
    CStatic labels[5];
    COXBrowseColorEdit color;
    COXBrowseDirEdit folder;
    COXBrowseFileEdit file;
    CPatternEdit pattern;
    COXBrowseFileEdit readOnly;
    CMenu patterns;
};

// Marks the edits' texts (as the marks' names, so the driver reads what each edit holds)
// and the window that is active when it is not the frame: a dropped picker or a browse
// dialog.
class CBrowseEditsMarkKeeper : public CSceneMarkKeeper {
public:
    CBrowseEditsMarkKeeper(SceneMarks& marks, CWnd& demoFrame, CBrowseEditsForm& form)
        : CSceneMarkKeeper(marks, demoFrame), m_form(form) {}

private:
    void MarkPlaces() override {
        const struct {
            const char* name;
            CWnd& edit;
        } edits[] = {{"color", m_form.color}, {"folder", m_form.folder}, {"file", m_form.file},
                     {"pattern", m_form.pattern}};
        for (const auto& edit : edits) {
            CString text;
            edit.edit.GetWindowText(text);
            m_marks.Mark(std::string(edit.name) + ".text:" + static_cast<LPCTSTR>(text), CRect(0, 0, 1, 1));
        }
        CWnd* pActive = CWnd::GetActiveWindow();
        Mark("dialog", pActive != &m_demoFrame ? pActive : nullptr);
        Mark("picker", &m_form.color.GetColorPicker());
        MarkFileDialogButtons(pActive != &m_demoFrame ? pActive : nullptr);
        MarkFolderNames(pActive != &m_demoFrame ? pActive : nullptr);
    }

    // The name of the first folder the open dialog lists, and of the first folder in the
    // browser's tree under the one it opened on: their pictures stand left of them.
    void MarkFolderNames(CWnd* pDialog) {
        CRect listed(0, 0, 0, 0);
        CRect branch(0, 0, 0, 0);
        HWND hView = pDialog != nullptr ? ::GetDlgItem(pDialog->m_hWnd, mfc::kFileViewId) : nullptr;
        HWND hList = hView != nullptr ? ::GetWindow(hView, GW_CHILD) : nullptr;
        const int nItems = hList != nullptr ? static_cast<int>(::SendMessage(hList, LVM_GETITEMCOUNT, 0, 0)) : 0;
        for (int nItem = 0; nItem < nItems && listed.IsRectEmpty(); ++nItem) {
            char szType[32] = {};
            LVITEM item{};
            item.iSubItem = 2;
            item.pszText = szType;
            item.cchTextMax = sizeof szType;
            ::SendMessage(hList, LVM_GETITEMTEXT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&item));
            if (std::string(szType) != "Folder")
                continue;
            listed.left = LVIR_LABEL;
            ::SendMessage(hList, LVM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(&listed));
            ::MapWindowPoints(hList, nullptr, reinterpret_cast<POINT*>(&listed), 2);
            listed = InFrame(listed);
        }
        HWND hTree = pDialog != nullptr ? ::GetDlgItem(pDialog->m_hWnd, mfc::kFolderTreeId) : nullptr;
        auto next = [hTree](UINT nRelation, HTREEITEM hItem) {
            return reinterpret_cast<HTREEITEM>(
                ::SendMessage(hTree, TVM_GETNEXTITEM, nRelation, reinterpret_cast<LPARAM>(hItem)));
        };
        HTREEITEM hOpened = hTree != nullptr ? next(TVGN_CARET, nullptr) : nullptr;
        HTREEITEM hFirst = hOpened != nullptr ? next(TVGN_CHILD, hOpened) : nullptr;
        // The item goes in at the rectangle's start, as the message takes it.
        CRect label(0, 0, 0, 0);
        std::memcpy(static_cast<RECT*>(&label), &hFirst, sizeof hFirst);
        if (hFirst != nullptr && ::SendMessage(hTree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label))) {
            ::MapWindowPoints(hTree, nullptr, reinterpret_cast<POINT*>(&label), 2);
            branch = InFrame(label);
        }
        m_marks.Mark("dialog.listed_folder", listed);
        m_marks.Mark("dialog.tree_folder", branch);
    }

    // The file dialog's folder box and the buttons beside it, while it is open.
    void MarkFileDialogButtons(CWnd* pDialog) {
        HWND hToolbar = pDialog != nullptr ? ::GetDlgItem(pDialog->m_hWnd, mfc::kFileToolbarId) : nullptr;
        Mark("dialog.folders", hToolbar != nullptr ? pDialog->GetDlgItem(mfc::kFolderComboId) : nullptr);
        for (const auto& [name, nCommand] : {std::pair{"dialog.up", mfc::kUpOneLevelCommand},
                                             std::pair{"dialog.newfolder", mfc::kNewFolderCommand}}) {
            CRect rect(0, 0, 0, 0);
            if (hToolbar != nullptr) {
                const LRESULT nIndex = ::SendMessage(hToolbar, TB_COMMANDTOINDEX, static_cast<WPARAM>(nCommand), 0);
                if (nIndex >= 0 &&
                    ::SendMessage(hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(&rect))) {
                    ::MapWindowPoints(hToolbar, nullptr, reinterpret_cast<POINT*>(&rect), 2);
                    rect = InFrame(rect);
                }
            }
            m_marks.Mark(name, rect);
        }
    }

    CBrowseEditsForm& m_form;
};

class CBrowseEditsScene {
public:
    void Build(CFrameWnd& frame, SceneMarks& marks) {
        // The colour grid's tooltips are common controls, which a program registers at its start.
        ::InitCommonControls();
        CBrowseEditsForm& form = m_form;
        CreateFormPanel(form.panel, frame);
        int top = 24;
        const auto row = [&](CStatic& label, const char* text, auto& edit, const char* name, UINT id, DWORD style) {
            label.Create(text, WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(20, top + 3, 140, top + 19), &form.panel);
            label.SetFont(DialogFont(), FALSE);
            edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | style, CRect(150, top, 450, top + 21),
                        &form.panel, id);
            // The sunken edge a dialog's edits have.
            edit.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
            edit.SetFont(DialogFont());
            marks.Mark(name, edit);
            top += 36;
        };
        form.color.SetShowColor(TRUE);
        row(form.labels[0], "Highlight colour:", form.color, "color", idColor, 0);
        row(form.labels[1], "Output folder:", form.folder, "folder", idFolder, 0);
        row(form.labels[2], "Sitemap file:", form.file, "file", idFile, 0);
        row(form.labels[3], "Include pattern:", form.pattern, "pattern", idPattern, 0);
        row(form.labels[4], "Last report:", form.readOnly, "readonly", idReadOnly, ES_READONLY);
        form.readOnly.SetPath("/var/log/crawl-report.txt");
        form.patterns.CreatePopupMenu();
        form.patterns.AppendMenu(MF_STRING, idAllPages, "All pages");
        form.patterns.AppendMenu(MF_STRING, idHtmlPages, "HTML pages");
        form.patterns.AppendMenu(MF_STRING, idImages, "Images");
        form.pattern.SetDropDownMenu(&form.patterns);
        m_keeper = std::make_unique<CBrowseEditsMarkKeeper>(marks, frame, form);
        m_keeper->Start();
    }

private:
    CBrowseEditsForm m_form;
    std::unique_ptr<CBrowseEditsMarkKeeper> m_keeper;
};

SceneRegistration g_registration("browse_edits", BuildScene<CBrowseEditsScene>);

}  // namespace
}  // namespace corvale::demo
