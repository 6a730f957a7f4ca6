// Query strings come from addresses found anywhere: splitting never fails, names and
// values stay paired, and decoding what was encoded gives the text back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    const CString query(text.c_str());
    CStringList_t names, values;
    CFileParser::SplitQuery(query, names, values);
    if (names.GetSize() != values.GetSize())
        std::abort();
    CFileParser parser;
    parser.SplitUrl(query);
    if (names.GetSize() > 0)
        (void)parser.GetQueryValue(names[0]);
    if (CFileParser::DecodePercent(CFileParser::PercentEncodeAll(query)) != query)
        std::abort();
    // The query form writes "+" only for a blank and codes every "+" and "%" it meets.
    CString encoded = CFileParser::UrlEncode(query);
    encoded.Replace('+', ' ');
    if (CFileParser::DecodePercent(encoded) != query)
        std::abort();
    return 0;
}
