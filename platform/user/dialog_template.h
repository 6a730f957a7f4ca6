// Dialog templates in the binary format (DLGTEMPLATE or DLGTEMPLATEEX and their
// items), read into one record. Reading never passes the size it is given.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/user/dialog_types.h"

namespace corvale::user {

// A menu, class or title field: a number (after 0xFFFF) or a text.
struct TemplateName {
    bool isNumber = false;
    WORD number = 0;
    std::string text;  // UTF-8
    bool empty() const { return !isNumber && text.empty(); }
};

struct DialogItemTemplate {
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    DWORD id = 0;
    TemplateName windowClass;
    TemplateName title;
    std::vector<BYTE> creationData;  // with its leading size word, as controls receive it
};

struct DialogTemplate {
    bool extended = false;
    DWORD style = 0;
    DWORD exStyle = 0;
    DWORD helpId = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    TemplateName menu;
    TemplateName windowClass;
    std::string title;
    bool hasFont = false;
    WORD pointSize = 0;
    WORD weight = 0;
    BYTE italic = 0;
    BYTE charset = 0;
    std::string face;
    std::vector<DialogItemTemplate> items;
};

std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size);

// Dialog base units (pixels for 4 x 8 dialog units) measured in a font as the dialog
// manager measures them: the alphabet's average width and the font's height. A
// template without a font has the system's units (GetDialogBaseUnits).
SIZE FontDialogBaseUnits(HFONT font);
SIZE TemplateDialogBaseUnits(const DialogTemplate& t);

// The class name of a predefined class atom (0x0080 "Button" ... 0x0085 "ComboBox").
const char* ClassNameOfAtom(WORD atom);

}  // namespace corvale::user
