/*
 * Writes a dialog template byte by byte. The constructor lays down the header, ending with the
 * point size and face that DS_SETFONT announces. Each AddItem appends one control record and then
 * rewrites the item count in the header. Numbers are stored low byte first, and strings as
 * zero-ended UTF-16.
 */
#include "platform/mfc/dialog_template_writer.h"

#include "platform/core/codepage.h"
#include "platform/user/dialog_types.h"
#include "platform/user/user_constants.h"

namespace corvale::mfc {
namespace {

constexpr WORD kPointSize = 8;
constexpr const char* kFace = "MS Shell Dlg";
// Where the item count sits: after the style and the extended style.
constexpr std::size_t kCountOffset = 8;

}  // namespace

DialogTemplateWriter::DialogTemplateWriter(const std::string& caption, DWORD style, short cx, short cy) {
    Dword(style | DS_SETFONT);
    Dword(0);
    Word(0);  // the item count, kept up to date by AddItem
    Word(0);
    Word(0);
    Word(static_cast<WORD>(cx));
    Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the standard dialog class
    Text(caption);
    Word(kPointSize);
    Text(kFace);
}

void DialogTemplateWriter::AddItem(const char* windowClass, const std::string& text, WORD id, DWORD style, short x,
                                   short y, short cx, short cy, DWORD exStyle) {
    // Each item record must start on a four-byte boundary, while the header and earlier items can
    // end on any even size, so zero bytes pad the gap.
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
    // The header is written before any item, so its count is patched in place; a third item writes
    // 3 and 0 into bytes 8 and 9.
    m_bytes[kCountOffset] = static_cast<BYTE>(m_count);
    m_bytes[kCountOffset + 1] = static_cast<BYTE>(m_count >> 8);
}

void DialogTemplateWriter::Word(WORD value) {
    m_bytes.push_back(static_cast<BYTE>(value));
    m_bytes.push_back(static_cast<BYTE>(value >> 8));
}

void DialogTemplateWriter::Dword(DWORD value) {
    Word(static_cast<WORD>(value));
    Word(static_cast<WORD>(value >> 16));
}

void DialogTemplateWriter::Text(const std::string& utf8) {
    for (char16_t c : corvale::text::Utf8ToUtf16(utf8))
        Word(c);
    Word(0);
}

}  // namespace corvale::mfc
