// Access logs hold whatever clients sent: a line is read within the text or refused.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/file_parser.h"

// Cuts the input at its first NUL byte, then walks the text calling ParseLogLine at each position.
// A refused line (null result) moves on one byte. An accepted one must return a point after the
// current position and no further than the text's end, or the run aborts. Either way the loop
// moves forward and stops at the NUL.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    const char* begin = text.c_str();
    const char* end = begin + std::strlen(begin);
    const char* pos = begin;
    while (*pos) {
        DWORD address = 0, status = 0, bytes = 0;
        CString path, referrer;
        CFileParser::LogTimestamp stamp;
        const char* next = CFileParser::ParseLogLine(pos, address, stamp, path, status, bytes, referrer);
        if (next && (next <= pos || next > end))
            std::abort();
        pos = next ? next : pos + 1;
    }
    return 0;
}
