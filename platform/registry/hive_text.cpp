/*
 * Turns a registry key tree into the text of a registry export and parses such text back into a
 * tree. HiveTextComposer walks persistent keys depth first, writing a section line per key and a
 * line per value into a HiveText; values of 4096 bytes or more keep their encoded line on the
 * value and are appended by sharing that string. HiveReader splits the text into lines, sends
 * value lines to the key of the latest section, joins hex data continued over lines, and counts
 * malformed lines instead of stopping.
 */
#include "platform/registry/hive_text.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/registry/registry_constants.h"

namespace corvale::registry {
namespace {

// Hex data wraps before this column, as registry exports do.
constexpr std::size_t kHexLineWidth = 80;
// Continuation lines of hex data begin with this indent, and AppendHex restarts its column count
// at its width.
constexpr std::string_view kContinuationIndent = "  ";

// ---- writing ----

// Values at least this large keep their written form: encoding them again at every save
// of the hive would cost far more than the memory.
constexpr std::size_t kKeptFormBytes = 4096;

// Escapes backslash, quote, CR and LF so a name stays on one line and ReadQuoted gives back the
// same bytes; a name a"b is written as "a\"b".
void AppendQuotedName(std::string& out, std::string_view name) {
    out += '"';
    for (char c : name) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    out += '"';
}

// Copies the text a run at a time: only quotes and backslashes need a backslash before them.
void AppendQuotedText(std::string& out, const std::vector<BYTE>& terminated) {
    // FitsQuotedForm has already checked that the data ends in its NUL, so the length leaves that
    // NUL out and no line breaks need escaping.
    const char* text = reinterpret_cast<const char*>(terminated.data());
    const std::size_t length = terminated.size() - 1;
    out.reserve(out.size() + length + 3);
    out += '"';
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] == '\\' || text[i] == '"') {
            out.append(text + runStart, i - runStart);
            out += '\\';
            // The next run starts at the quote or backslash itself, so it is copied after the
            // inserted backslash: a"b becomes a, then the backslash, then "b.
            runStart = i;
        }
    }
    out.append(text + runStart, length - runStart);
    out += '"';
}

// The quoted form carries a string exactly only when it ends in its one NUL and holds
// no line breaks.
bool FitsQuotedForm(const std::vector<BYTE>& data) {
    // An empty value or one without a final NUL cannot be quoted, since reading adds a NUL:
    // {'h','i',0} fits, while {'h',0,'i',0} or text with a line break goes out as hex.
    if (data.empty() || data.back() != 0)
        return false;
    for (std::size_t i = 0; i + 1 < data.size(); ++i) {
        if (data[i] == 0 || data[i] == '\r' || data[i] == '\n')
            return false;
    }
    return true;
}

// `column` is how much of the line is written already (the value's name and type).
void AppendHex(std::string& out, std::size_t column, const std::vector<BYTE>& data) {
    static const char kDigits[] = "0123456789abcdef";
    // 80 / 3 gives 26 pairs; the reserve counts three characters per byte and four per line break
    // for backslash, newline and indent.
    constexpr std::size_t kPairsPerLine = kHexLineWidth / 3;
    out.reserve(out.size() + data.size() * 3 + (data.size() / kPairsPerLine + 1) * 4);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool last = i + 1 == data.size();
        const std::size_t pieceWidth = last ? 2 : 3;
        // Leave room for the trailing backslash of a continued line.
        if (column + pieceWidth + 1 > kHexLineWidth && column > kContinuationIndent.size()) {
            // At column 77 a middle byte wraps, since 77 + 3 + 1 exceeds 80, while at 76 it fits
            // and the backslash lands at column 80. The second test stops a line holding only the
            // indent from wrapping again, so every line gets at least one byte even when a long
            // name fills the first.
            out += "\\\n";
            out += kContinuationIndent;
            column = kContinuationIndent.size();
        }
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
        if (!last)
            out += ',';
        column += pieceWidth;
    }
}

// Other types carry their number in lowercase hex, as hex(7): for type 7; 24 bytes hold the
// longest form, hex(ffffffff):.
std::string HexTypePrefix(DWORD type) {
    if (type == REG_BINARY)
        return "hex:";
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "hex(%x):", static_cast<unsigned>(type));
    return buffer;
}

void WriteValue(std::string& out, const RegistryValue& value) {
    // Remembered so AppendHex knows how far along its line the name and type already reach.
    const std::size_t lineStart = out.size();
    if (value.name.empty())
        out += '@';
    else
        AppendQuotedName(out, value.name);
    out += '=';
    // A string that cannot round-trip through quotes falls through to the hex form with its type
    // number.
    if (value.type == REG_SZ && FitsQuotedForm(value.data)) {
        AppendQuotedText(out, value.data);
    } else if (value.type == REG_DWORD && value.data.size() == 4) {
        // The bytes are little-endian: 01 00 00 00 becomes dword:00000001. A DWORD of any other
        // size goes out as hex so no byte is lost.
        DWORD number = static_cast<DWORD>(value.data[0]) | static_cast<DWORD>(value.data[1]) << 8 |
                       static_cast<DWORD>(value.data[2]) << 16 | static_cast<DWORD>(value.data[3]) << 24;
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "dword:%08x", static_cast<unsigned>(number));
        out += buffer;
    } else {
        out += HexTypePrefix(value.type);
        AppendHex(out, out.size() - lineStart, value.data);
    }
    out += '\n';
}

class HiveTextComposer {
  public:
    // Moves m_text out, so each composer writes one hive.
    HiveText Compose(const RegistryKey& root, std::string_view rootName) {
        m_text.Append(kHiveFileHeader);
        m_text.Append("\n");
        // The root's section and every path below it are named by rootName, not by the key's own
        // name.
        ComposeKey(root, std::string(rootName), true);
        return std::move(m_text);
    }

  private:
    void ComposeKey(const RegistryKey& key, const std::string& path, bool isRoot) {
        // A key that is not persistent is skipped together with all its subkeys, persistent ones
        // too.
        if (!key.IsPersistent())
            return;
        // The root has no section of its own unless it holds values.
        if (!isRoot || !key.Values().empty()) {
            m_line.assign("\n[").append(path).append("]\n");
            m_text.Append(m_line);
            for (const RegistryValue& value : key.Values())
                ComposeValue(value);
        }
        for (const auto& subkey : key.Subkeys())
            ComposeKey(*subkey, path + '\\' + subkey->Name(), false);
    }

    void ComposeValue(const RegistryValue& value) {
        // A kept form is appended as it is, without encoding or counting, so it matches the value
        // only while the value's name and data are unchanged since it was made.
        if (value.writtenForm) {
            m_text.AppendShared(value.writtenForm);
            return;
        }
        m_line.clear();
        WriteValue(m_line, value);
        m_text.CountEncoded(value.data.size());
        // Smaller lines are copied into the shared buffer, leaving m_line's memory for the next
        // value.
        if (value.data.size() < kKeptFormBytes) {
            m_text.Append(m_line);
            return;
        }
        // The value is reached through a const reference, so writtenForm is assignable here only
        // as a mutable member; the line moves into it without a copy.
        value.writtenForm = std::make_shared<const std::string>(std::move(m_line));
        // A moved-from string has unspecified contents, so m_line gets an empty one before it is
        // used again.
        m_line = std::string();
        m_text.AppendShared(value.writtenForm);
    }

    HiveText m_text;
    std::string m_line; // one value's or section's text, its memory used again for the next
};

// ---- reading ----

std::string_view TrimRight(std::string_view text) {
    // Dropping CR as well makes lines from CRLF files read the same as LF ones.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads a quoted text starting at text[0] == '"'; moves `text` past the closing quote.
// Copies the text a run at a time between the quotes and backslashes: a value may hold
// megabytes.
std::optional<std::string> ReadQuoted(std::string_view& text) {
    // On any failure `text` stays where it was; it moves only once a closing quote is found.
    if (text.empty() || text.front() != '"')
        return std::nullopt;
    std::string out;
    std::size_t i = 1;
    while (i < text.size()) {
        std::size_t special = i;
        while (special < text.size() && text[special] != '"' && text[special] != '\\')
            ++special;
        out.append(text.substr(i, special - i));
        // Text that runs out before a closing quote, or ends on a lone backslash, is not a quoted
        // string.
        if (special == text.size())
            break;
        if (text[special] == '"') {
            text.remove_prefix(special + 1);
            return out;
        }
        if (special + 1 == text.size())
            break;
        const char escaped = text[special + 1];
        // Only r and n carry a meaning; any other escaped character stands for itself, so a
        // backslash before a quote or a backslash gives that character.
        out += escaped == 'r' ? '\r' : escaped == 'n' ? '\n' : escaped;
        i = special + 2;
    }
    return std::nullopt;
}

std::optional<std::vector<BYTE>> ReadHexBytes(std::string_view text) {
    std::vector<BYTE> bytes;
    text = TrimLeft(TrimRight(text));
    // No data at all reads as a zero-length value, as in hex:.
    if (text.empty())
        return bytes;
    while (true) {
        text = TrimLeft(text);
        // Each byte takes exactly two digits, so 1,2 fails, and a trailing comma fails too since
        // nothing follows it.
        if (text.size() < 2)
            return std::nullopt;
        int high = HexDigit(text[0]), low = HexDigit(text[1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        bytes.push_back(static_cast<BYTE>(high << 4 | low));
        text = TrimLeft(text.substr(2));
        if (text.empty())
            return bytes;
        if (text.front() != ',')
            return std::nullopt;
        text.remove_prefix(1);
    }
}

std::optional<RegistryValue> ReadValueData(std::string name, std::string_view data) {
    RegistryValue value;
    value.name = std::move(name);
    data = TrimRight(data);
    if (!data.empty() && data.front() == '"') {
        // Anything but blanks after the closing quote makes the line damaged.
        auto text = ReadQuoted(data);
        if (!text || !TrimLeft(data).empty())
            return std::nullopt;
        value.type = REG_SZ;
        value.data.assign(text->begin(), text->end());
        value.data.push_back(0);
        return value;
    }
    if (data.starts_with("dword:")) {
        data.remove_prefix(6);
        // One to eight digits, fewer allowed: dword:1 reads as 1, stored little-endian as the
        // writer expects.
        if (data.empty() || data.size() > 8)
            return std::nullopt;
        DWORD number = 0;
        for (char c : data) {
            int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            number = number << 4 | static_cast<DWORD>(digit);
        }
        value.type = REG_DWORD;
        value.data = {static_cast<BYTE>(number), static_cast<BYTE>(number >> 8),
                      static_cast<BYTE>(number >> 16), static_cast<BYTE>(number >> 24)};
        return value;
    }
    if (data.starts_with("hex:")) {
        data.remove_prefix(4);
        value.type = REG_BINARY;
    } else if (data.starts_with("hex(")) {
        std::size_t close = data.find("):");
        // close is where ): begins: 4 means empty parentheses, past 12 the type would exceed eight
        // digits. hex(7):01,02 gives close 5, type 7 and data 01,02.
        if (close == std::string_view::npos || close == 4 || close > 12)
            return std::nullopt;
        DWORD type = 0;
        for (char c : data.substr(4, close - 4)) {
            int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            type = type << 4 | static_cast<DWORD>(digit);
        }
        value.type = type;
        data.remove_prefix(close + 2);
    } else {
        return std::nullopt;
    }
    auto bytes = ReadHexBytes(data);
    if (!bytes)
        return std::nullopt;
    value.data = std::move(*bytes);
    return value;
}

// A line that carries more hex data of the value above: pairs of hex digits and commas,
// ending in a backslash when yet another line follows.
bool IsContinuationLine(std::string_view piece) {
    if (piece.ends_with('\\'))
        piece.remove_suffix(1);
    if (piece.empty())
        return false;
    for (char c : piece) {
        // Section and value lines start with [, a quote or @, none of which pass, so they are
        // never taken as data.
        if (HexDigit(c) < 0 && c != ',' && c != ' ' && c != '\t')
            return false;
    }
    return true;
}

class HiveReader {
  public:
    // The root exists up front so sections can add subkeys to it; the reader keeps views of text
    // and rootName, which must outlive it.
    HiveReader(std::string_view text, std::string_view rootName) : m_text(text), m_rootName(rootName) {
        m_parsed.root = std::make_unique<RegistryKey>(std::string(rootName), KeyKind::Stored);
    }

    ParsedHive Read() {
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_text.remove_prefix(3);
        bool first = true;
        while (auto line = NextLine()) {
            std::string_view trimmed = TrimLeft(TrimRight(*line));
            if (first) {
                first = false;
                // The header is recognised only on the first line; anywhere else it counts as a
                // damaged line.
                if (trimmed == kHiveFileHeader || trimmed == "REGEDIT4")
                    continue;
            }
            if (trimmed.empty() || trimmed.front() == ';')
                continue;
            if (trimmed.front() == '[')
                ReadSection(trimmed);
            else if (trimmed.front() == '"' || trimmed.front() == '@')
                ReadValueLine(trimmed);
            else
                Damaged();
        }
        return std::move(m_parsed);
    }

  private:
    std::optional<std::string_view> NextLine() {
        if (m_position >= m_text.size())
            return std::nullopt;
        // A last line without a newline is still returned; the position then passes the end, and a
        // final newline yields no extra empty line.
        std::size_t end = m_text.find('\n', m_position);
        if (end == std::string_view::npos)
            end = m_text.size();
        std::string_view line = m_text.substr(m_position, end - m_position);
        m_position = end + 1;
        return line;
    }

    void Damaged() { ++m_parsed.damagedLines; }

    void ReadSection(std::string_view line) {
        // Cleared first, so values after a damaged or ignored section are dropped instead of
        // landing in the previous key.
        m_current = nullptr;
        if (line.size() < 2 || line.back() != ']') {
            Damaged();
            return;
        }
        std::string_view path = line.substr(1, line.size() - 2);
        if (path.starts_with('-'))
            return; // a deletion section of an import file: nothing to keep
        // A path with more separators than levels allowed is not split at all.
        if (static_cast<std::size_t>(std::count(path.begin(), path.end(), '\\')) > 2 * kMaxKeyDepth) {
            Damaged();
            return;
        }
        std::vector<std::string> names = SplitKeyPath(path);
        // A section under another root is skipped without counting as damage.
        if (names.empty() || !NamesEqual(names.front(), m_rootName))
            return;
        // What the system's registry refuses is a damaged line here: a key deeper than
        // its levels or with a longer name.
        if (names.size() - 1 > kMaxKeyDepth) {
            Damaged();
            return;
        }
        for (std::size_t i = 1; i < names.size(); ++i) {
            if (names[i].size() > kMaxKeyNameLength) {
                Damaged();
                return;
            }
        }
        RegistryKey* key = m_parsed.root.get();
        // Finds or creates each level, so a section repeated later adds to the same key.
        for (std::size_t i = 1; i < names.size(); ++i) {
            RegistryKey* next = key->FindSubkey(names[i]);
            key = next ? next : &key->AddSubkey(names[i], KeyKind::Stored);
        }
        m_current = key;
    }

    void ReadValueLine(std::string_view line) {
        std::string joined;
        std::string_view rest = line;
        std::string name;
        if (rest.front() == '@') {
            rest.remove_prefix(1);
        } else {
            auto quoted = ReadQuoted(rest);
            if (!quoted) {
                Damaged();
                return;
            }
            name = std::move(*quoted);
        }
        rest = TrimLeft(rest);
        if (rest.empty() || rest.front() != '=') {
            Damaged();
            return;
        }
        rest = TrimLeft(rest.substr(1));
        // Hex data may continue over following lines, each ending in a backslash.
        if (rest.starts_with("hex") && rest.ends_with('\\')) {
            joined.assign(rest.substr(0, rest.size() - 1));
            while (true) {
                // Only a line of hex data continues the value: a section or value line
                // after a stray backslash stays what it is.
                const std::size_t before = m_position;
                auto next = NextLine();
                if (!next)
                    break;
                std::string_view piece = TrimLeft(TrimRight(*next));
                if (!IsContinuationLine(piece)) {
                    m_position = before;
                    break;
                }
                if (piece.ends_with('\\')) {
                    joined += piece.substr(0, piece.size() - 1);
                } else {
                    joined += piece;
                    break;
                }
            }
            rest = joined;
        }
        if (rest == "-")
            return; // an import file's deletion of a value
        auto value = ReadValueData(std::move(name), rest);
        if (!value) {
            Damaged();
            return;
        }
        // Values before any section, or under an ignored one, are parsed and checked but kept
        // nowhere.
        if (m_current)
            m_current->SetValue(value->name, value->type, std::move(value->data));
    }

    std::string_view m_text;
    std::string_view m_rootName;
    std::size_t m_position = 0;
    RegistryKey* m_current = nullptr;
    ParsedHive m_parsed;
};

} // namespace

// Consecutive own appends grow one piece, and a piece after a shared one starts anew. Pieces hold
// offsets, not pointers, because m_own may move as it grows: Append("a") then Append("b") give one
// piece at offset 0, length 2.
void HiveText::Append(std::string_view text) {
    if (m_pieces.empty() || m_pieces.back().shared)
        m_pieces.push_back(Piece{nullptr, m_own.size(), 0});
    m_own.append(text);
    m_pieces.back().length += text.size();
    m_size += text.size();
}

// Holds a reference to the string rather than a copy, so the text stays alive even if the value
// later drops its kept form.
void HiveText::AppendShared(std::shared_ptr<const std::string> text) {
    const std::size_t length = text->size();
    m_pieces.push_back(Piece{std::move(text), 0, length});
    m_size += length;
}

// Hands the pieces over in order and stops at the first write that returns false, returning false
// too.
bool HiveText::WriteTo(const std::function<bool(std::string_view)>& write) const {
    for (const Piece& piece : m_pieces) {
        const std::string_view from = piece.shared ? std::string_view(*piece.shared) : std::string_view(m_own);
        if (!write(from.substr(piece.offset, piece.length)))
            return false;
    }
    return true;
}

// m_size is the exact length, so the string is allocated once; shared pieces are copied in as
// well.
std::string HiveText::Joined() const {
    std::string text;
    text.reserve(m_size);
    WriteTo([&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

HiveText ComposeHiveText(const RegistryKey& root, std::string_view rootName) {
    return HiveTextComposer().Compose(root, rootName);
}

std::string WriteHiveText(const RegistryKey& root, std::string_view rootName) {
    return ComposeHiveText(root, rootName).Joined();
}

ParsedHive ReadHiveText(std::string_view text, std::string_view rootName) {
    return HiveReader(text, rootName).Read();
}

} // namespace corvale::registry
