// Hive files live in the user's folder and can be edited or damaged by anyone: reading
// must survive any text, and what is read must write and read back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/hive_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvale::registry;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    ParsedHive first = ReadHiveText(text, "HKEY_CURRENT_USER");
    if (!first.root)
        return 0;
    std::string written = WriteHiveText(*first.root, "HKEY_CURRENT_USER");
    ParsedHive second = ReadHiveText(written, "HKEY_CURRENT_USER");
    if (!second.root || second.damagedLines != 0)
        std::abort();
    if (WriteHiveText(*second.root, "HKEY_CURRENT_USER") != written)
        std::abort();
    return 0;
}
