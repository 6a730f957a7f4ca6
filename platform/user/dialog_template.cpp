/*
 * Reads a binary dialog template, classic or extended, into a DialogTemplate record by walking it
 * with a bounds-checked cursor. ParseDialogTemplate first peeks at the first two words to choose
 * the layout. It then reads the header, the menu, class and title fields, the optional font block
 * and each item in turn, aligning every item to four bytes. Any read that would pass the given
 * size makes the whole parse return nullopt, so a partial record never escapes. ClassNameOfAtom
 * maps the predefined control class atoms to their names.
 */
#include "platform/user/dialog_template.h"

#include <cstring>

#include "platform/core/codepage.h"

namespace corvale::user {
namespace {

constexpr WORD kExtendedSignature = 0xFFFF;

// A cursor over the template bytes. Read and Bytes leave the cursor unmoved when they fail; Text
// may have advanced, but every caller abandons the parse on any failure.
class Reader {
public:
    Reader(const BYTE* data, std::size_t size) : data_(data), size_(size) {}
    template <typename T>
    bool Read(T* v) {
        // Example: with size_ 10 and pos_ 8, a WORD fits (8 + 2 is not above 10) but a DWORD does
        // not.
        if (pos_ + sizeof(T) > size_) return false;
        // memcpy rather than a cast, because template fields need not sit at aligned addresses.
        std::memcpy(v, data_ + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }
    // Collects UTF-16 units up to a zero terminator and converts them to UTF-8; running out of
    // bytes before the terminator fails.
    bool Text(std::string* out) {
        std::u16string wide;
        for (;;) {
            WORD c;
            if (!Read(&c)) return false;
            if (c == 0) break;
            wide += static_cast<char16_t>(c);
        }
        *out = corvale::text::Utf16ToUtf8(wide);
        return true;
    }
    bool Name(TemplateName* out) {
        WORD first;
        if (!Read(&first)) return false;
        // A zero word means the field is absent, so out is left as it was (empty in a fresh
        // record).
        if (first == 0) return true;
        if (first == 0xFFFF) {
            out->isNumber = true;
            return Read(&out->number);
        }
        // The word was the first character of a string, so step back and read the whole string.
        pos_ -= 2;
        return Text(&out->text);
    }
    bool Bytes(std::size_t count, std::vector<BYTE>* out) {
        if (pos_ + count > size_) return false;
        out->assign(data_ + pos_, data_ + pos_ + count);
        pos_ += count;
        return true;
    }
    // Rounds up to a multiple of 4 counted from the buffer start, e.g. 18 becomes 20 and 20 stays
    // 20; this may step past size_, after which every read fails.
    void Align4() { pos_ = (pos_ + 3) & ~static_cast<std::size_t>(3); }

private:
    const BYTE* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace

const char* ClassNameOfAtom(WORD atom) {
    switch (atom) {
    case 0x0080: return "Button";
    case 0x0081: return "Edit";
    case 0x0082: return "Static";
    case 0x0083: return "ListBox";
    case 0x0084: return "ScrollBar";
    case 0x0085: return "ComboBox";
    // Any atom other than the six listed has no name here.
    default: return nullptr;
    }
}

// data must point to at least size readable bytes; a null pointer gives nullopt.
std::optional<DialogTemplate> ParseDialogTemplate(const void* data, std::size_t size) {
    if (!data) return std::nullopt;
    Reader r(static_cast<const BYTE*>(data), size);
    DialogTemplate t;
    WORD version = 0, signature = 0;
    {
        // A separate probe reads the first four bytes so that r still starts at offset 0; in the
        // classic layout those same bytes are the style.
        Reader probe(static_cast<const BYTE*>(data), size);
        if (!probe.Read(&version) || !probe.Read(&signature)) return std::nullopt;
    }
    t.extended = version == 1 && signature == kExtendedSignature;
    WORD count = 0;
    if (t.extended) {
        // The extended header reads version and signature again, then puts helpId before exStyle
        // and style, the reverse of the classic style-then-exStyle order.
        if (!r.Read(&version) || !r.Read(&signature) || !r.Read(&t.helpId) || !r.Read(&t.exStyle) ||
            !r.Read(&t.style))
            return std::nullopt;
    } else if (!r.Read(&t.style) || !r.Read(&t.exStyle)) {
        return std::nullopt;
    }
    if (!r.Read(&count) || !r.Read(&t.x) || !r.Read(&t.y) || !r.Read(&t.cx) || !r.Read(&t.cy)) return std::nullopt;
    // Menu and class may be absent, a string or an ordinal; the title is always a string.
    if (!r.Name(&t.menu) || !r.Name(&t.windowClass) || !r.Text(&t.title)) return std::nullopt;
    if (t.style & DS_SETFONT) {
        t.hasFont = true;
        if (!r.Read(&t.pointSize)) return std::nullopt;
        // Only extended templates carry weight, italic and charset between the point size and the
        // face name.
        if (t.extended && (!r.Read(&t.weight) || !r.Read(&t.italic) || !r.Read(&t.charset))) return std::nullopt;
        if (!r.Text(&t.face)) return std::nullopt;
    }
    for (WORD i = 0; i < count; ++i) {
        // Every item, the first included, starts on a four-byte boundary, so the padding after the
        // previous field is skipped.
        r.Align4();
        DialogItemTemplate item;
        if (t.extended) {
            if (!r.Read(&item.helpId) || !r.Read(&item.exStyle) || !r.Read(&item.style)) return std::nullopt;
        } else if (!r.Read(&item.style) || !r.Read(&item.exStyle)) {
            return std::nullopt;
        }
        if (!r.Read(&item.x) || !r.Read(&item.y) || !r.Read(&item.cx) || !r.Read(&item.cy)) return std::nullopt;
        if (t.extended) {
            // Extended ids are a DWORD; a classic id is a WORD widened into item.id.
            if (!r.Read(&item.id)) return std::nullopt;
        } else {
            WORD id;
            if (!r.Read(&id)) return std::nullopt;
            item.id = id;
        }
        if (!r.Name(&item.windowClass) || !r.Name(&item.title)) return std::nullopt;
        WORD extra;
        if (!r.Read(&extra)) return std::nullopt;
        // An extended item counts the bytes that follow; an old one counts its own
        // size word too.
        std::size_t following = t.extended ? extra : (extra >= 2 ? extra - 2u : 0u);
        // Example: a classic item with extra 6 has 4 following bytes, and creationData becomes 6
        // bytes, the size word then those 4. A classic extra of 1 reads nothing yet still stores
        // the word; extra 0 leaves creationData empty.
        if (extra > 0) {
            std::vector<BYTE> bytes;
            if (!r.Bytes(following, &bytes)) return std::nullopt;
            item.creationData.resize(2);
            std::memcpy(item.creationData.data(), &extra, 2);
            item.creationData.insert(item.creationData.end(), bytes.begin(), bytes.end());
        }
        t.items.push_back(std::move(item));
    }
    return t;
}

}  // namespace corvale::user
