// Quote files and quote tables come from outside: every reader must survive any bytes,
// and a line either appends one value to each of the seven arrays or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    CDWordArray columns[7];
    const char* pos = text.c_str();
    while (*pos) {
        const INT_PTR before = columns[0].GetSize();
        const char* next = CFileParser::ParseQuoteLine(pos, columns[0], columns[1], columns[2], columns[3], columns[4],
                                                       columns[5], columns[6]);
        for (const CDWordArray& column : columns) {
            if (column.GetSize() != before + (next ? 1 : 0))
                std::abort();
        }
        if (next && next <= pos)
            std::abort();
        pos = next ? next : pos + 1;
        if (const char* header = CFileParser::SkipHeaderLine(pos))
            pos = header;
    }
    CFileParser parser;
    CStringList_t t1, t2, t3, t4;
    CArray<int, int> n1, n2, n3;
    CArray<float, float> p1, p2;
    parser.ReadQuoteTable(CString(text.c_str()), t1, t2, t3, t4, n1, n2, p1, p2, n3);
    if (t1.GetSize() != n3.GetSize() || t4.GetSize() != p2.GetSize())
        std::abort();
    return 0;
}
