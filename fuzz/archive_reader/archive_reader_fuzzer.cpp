// Documents and archived element trees are read from files anyone can damage: loading
// must end in a clean archive exception, never a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/xml_element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        XMLelement element;
        element.Serialize(ar);
        CStringArray strings;
        strings.Serialize(ar);
        CObject* object = ar.ReadObject(nullptr);
        delete object;
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
