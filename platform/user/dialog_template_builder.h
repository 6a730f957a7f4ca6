// An in-memory dialog template: the dialog and its items one after the other in the
// binary layout the dialog manager reads, so each is an ordinary dialog of real controls.
#pragma once

#include <vector>

#include "platform/core/wintypes.h"
#include "platform/user/api.h"

namespace corvale::user {

class DialogTemplateBuilder {
public:
    // `style` gets DS_SETFONT added: every common dialog uses the dialog font "MS Shell Dlg" 8.
    DialogTemplateBuilder(const char* caption, DWORD style, short cx, short cy);

    // One control; its class is named by text ("Button", "Edit", a private class...).
    // WS_CHILD is added; WS_VISIBLE only when the caller asks for it.
    void Add(const char* windowClass, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy,
             DWORD exStyle = 0);

    // The finished template: valid until the next Add.
    const std::vector<BYTE>& Bytes() const { return m_bytes; }

private:
    void Word(WORD value);
    void Dword(DWORD value);
    void Text(const char* utf8);

    std::vector<BYTE> m_bytes;
    std::size_t m_countOffset = 0;
    WORD m_count = 0;
};

}  // namespace corvale::user
