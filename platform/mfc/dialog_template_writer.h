// Dialog templates written in memory, for the class library's own dialogs (printing,
// folders, find and replace): the binary layout the dialog manager reads, in dialog
// units, with the dialog font every one of them uses.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::mfc {

class DialogTemplateWriter {
public:
    DialogTemplateWriter(const std::string& caption, DWORD style, short cx, short cy);

    // One control: `windowClass` is its class name ("Button", "Edit", "SysTreeView32"...);
    // WS_CHILD is added.
    void AddItem(const char* windowClass, const std::string& text, WORD id, DWORD style, short x, short y, short cx,
                 short cy, DWORD exStyle = 0);

    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(WORD value);
    void Dword(DWORD value);
    void Text(const std::string& utf8);

    std::vector<BYTE> m_bytes;
    WORD m_count = 0;
};

}  // namespace corvale::mfc
