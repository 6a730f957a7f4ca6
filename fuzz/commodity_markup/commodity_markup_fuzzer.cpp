// Commodity files are outside markup: a section read for trial and for real must agree,
// and the four row arrays stay parallel.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    CFileParser parser;
    CStringList_t sections, names, exchanges, symbols;
    const char* pos = text.c_str();
    while (*pos) {
        const char* trial = parser.ReadSection(pos, nullptr, nullptr, nullptr, nullptr);
        const char* real = parser.ReadSection(pos, &sections, &names, &exchanges, &symbols);
        if (trial != real)
            std::abort();
        pos = real ? real : pos + 1;
    }
    if (sections.GetSize() != names.GetSize() || names.GetSize() != exchanges.GetSize() ||
        exchanges.GetSize() != symbols.GetSize())
        std::abort();
    return 0;
}
