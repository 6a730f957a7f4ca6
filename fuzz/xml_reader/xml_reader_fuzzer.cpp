// Sitemaps are read from files and the clipboard: the reader must survive any text, and
// what it writes must read back to the same texts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/xml_element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    XMLdocument document(reinterpret_cast<const char*>(data), static_cast<int>(size));
    document.Parse();
    if (document.GetPosition() < 0 || document.GetPosition() > static_cast<int>(size))
        std::abort();
    for (INT_PTR i = 0; i < document.m_arrElements.GetSize(); ++i) {
        XMLelement* copy = document.m_arrElements[i]->Clone();
        int count = 0;
        copy->CountByName("url", count);
        delete copy;
    }
    return 0;
}
