// The hive file's text: the registry-export form, one file per hive.
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Brackwen\Corvale\Settings]
//   @="default value"
//   "UserAgent"="text with \"quotes\" and \\ backslashes"
//   "m_iSaveTime"=dword:0000000a
//   "treeFont"=hex:f4,ff,ff,ff,00,00,00,00,...  (long data goes on over more
//     00,00                                      lines, each but the last ending in "\")
//   "Path"=hex(2):25,54,45,4d,50,25,00
//
// Every key, empty or not, has its own section, so empty keys survive a save.
// Sections come parent first, subkeys in enumeration order; values in the order
// they were first set. Long hex data continues on the next line after a trailing
// backslash. The file is UTF-8 text: strings are the bytes the program stored (the
// system code page), and the hex(2) (expandable string) and hex(7) (string list)
// forms carry those same bytes, so that every value reads back exactly as it was
// written. A string that the quoted form cannot carry exactly (no terminating NUL,
// a NUL, CR or LF inside) is written as hex(1). Names escape \\ and \" and write
// CR and LF as \r and \n.
//
// Reading is forgiving: a line that cannot be understood is skipped (and counted),
// every other value is kept; after a damaged section line the values up to the next
// good section line are skipped, since they cannot be placed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/registry/registry_tree.h"

namespace corvale::registry {

inline constexpr std::string_view kHiveFileHeader = "Windows Registry Editor Version 5.00";
// The deepest key below the root and the longest key name the reader accepts.
inline constexpr std::size_t kMaxKeyDepth = 512;
inline constexpr std::size_t kMaxKeyNameLength = 255;

// A hive's text in the pieces it is made of: short pieces of its own (the header, section
// lines, small values) and the kept written forms of large values, shared with the tree
// rather than copied. It stays whole when the tree changes after it was made.
class HiveText {
  public:
    void Append(std::string_view text);
    void AppendShared(std::shared_ptr<const std::string> text);
    void CountEncoded(std::size_t valueBytes) { m_encodedValueBytes += valueBytes; }

    std::size_t Size() const { return m_size; }
    // Bytes of value data turned into text to make this text; kept forms cost none.
    std::size_t EncodedValueBytes() const { return m_encodedValueBytes; }
    // Hands the pieces to `write` in order; false as soon as `write` returns false.
    bool WriteTo(const std::function<bool(std::string_view)>& write) const;
    std::string Joined() const;

  private:
    struct Piece {
        std::shared_ptr<const std::string> shared; // null: a piece of m_own
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    std::string m_own;
    std::vector<Piece> m_pieces;
    std::size_t m_size = 0;
    std::size_t m_encodedValueBytes = 0;
};

// The text of a hive whose root is called `rootName` (e.g. "HKEY_CURRENT_USER").
// Only stored keys are written; volatile and system keys stay in memory.
HiveText ComposeHiveText(const RegistryKey& root, std::string_view rootName);
std::string WriteHiveText(const RegistryKey& root, std::string_view rootName);

struct ParsedHive {
    std::unique_ptr<RegistryKey> root;
    int damagedLines = 0;
};

// Reads a hive's text. Sections of another root are ignored.
ParsedHive ReadHiveText(std::string_view text, std::string_view rootName);

} // namespace corvale::registry
