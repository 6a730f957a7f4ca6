// Pages come from any web site: the link scan must survive every byte sequence and
// agree with trying a link tag at every position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/file_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string page(reinterpret_cast<const char*>(data), size);
    page = page.c_str();  // the scan ends at a NUL byte, like the page text does
    CFileParser parser;
    CArray<CString, CString> links;
    parser.GetLinks(CString(page.c_str()), links);
    if (page.size() < 4096) {
        INT_PTR at = 0;
        const char* pos = page.c_str();
        while (*pos) {
            CString link;
            if (const char* next = parser.GetNextLink(pos, &link)) {
                if (at >= links.GetSize() || links[at] != link)
                    std::abort();
                ++at;
                pos = next;
            } else {
                ++pos;
            }
        }
        if (at != links.GetSize())
            std::abort();
    }
    return 0;
}
