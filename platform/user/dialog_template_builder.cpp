/*
 * Writes a classic (non-extended) dialog template into a byte vector. The constructor emits the
 * header with a fixed font, and each Add appends one item on a four-byte boundary and then
 * rewrites the item count in the header. Every value is stored low byte first, and strings become
 * zero-terminated UTF-16.
 */
#include "platform/user/dialog_template_builder.h"

#include "platform/core/codepage.h"
#include "platform/user/dialog_types.h"
#include "platform/user/user_constants.h"

namespace corvale::user {

namespace {
constexpr WORD kPointSize = 8;
constexpr const char* kFace = "MS Shell Dlg";
}  // namespace

DialogTemplateBuilder::DialogTemplateBuilder(const char* caption, DWORD style, short cx, short cy) {
    Dword(style | DS_SETFONT);
    Dword(0);  // no extended style
    // Remembers where the item count word lies so that Add can patch it; it starts at 0.
    m_countOffset = m_bytes.size();
    Word(0);
    Word(0);  // x and y: the dialog is centred or placed by its style
    Word(0);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(caption);
    // The point size and face are written because DS_SETFONT was forced on above.
    Word(kPointSize);
    Text(kFace);
}

void DialogTemplateBuilder::Add(const char* windowClass, const char* text, WORD id, DWORD style, short x, short y,
                                short cx, short cy, DWORD exStyle) {
    // Pads to a multiple of 4 counted from the template's first byte, e.g. a size of 42 gets two
    // zero bytes.
    while (m_bytes.size() % 4)
        m_bytes.push_back(0);
    Dword(style | WS_CHILD);
    Dword(exStyle);
    Word(static_cast<WORD>(x));
    Word(static_cast<WORD>(y));
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(id);
    Text(windowClass);
    Text(text);
    Word(0);  // no creation data
    ++m_count;
    // The count is stored low byte first into the header word; as a WORD it wraps to 0 on the
    // 65536th item.
    m_bytes[m_countOffset] = static_cast<BYTE>(m_count);
    m_bytes[m_countOffset + 1] = static_cast<BYTE>(m_count >> 8);
}

void DialogTemplateBuilder::Word(WORD value) {
    // Low byte first: 0x1234 becomes the bytes 34 12.
    m_bytes.push_back(static_cast<BYTE>(value));
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
}

void DialogTemplateBuilder::Dword(DWORD value) {
    Word(static_cast<WORD>(value));
    Word(static_cast<WORD>(value >> 16));
}

void DialogTemplateBuilder::Text(const char* utf8) {
    // Each UTF-16 unit becomes one word, so a surrogate pair takes two, followed by a zero
    // terminator.
    for (char16_t c : corvale::text::Utf8ToUtf16(utf8))
        Word(static_cast<WORD>(c));
    Word(0);
}

}  // namespace corvale::user
