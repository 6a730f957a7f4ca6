// Documents and archived element trees are read from files anyone can damage: loading
// must end in a clean archive exception, never a crash or an unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "foundation/xml_element.h"

namespace {

// A collection read from an archive does not own the objects in it: whoever read it
// deletes them. Everything it reaches is gathered first, each object once (an archive
// may name one object twice, or hold a list inside itself), then deleted.
void DeleteWithElements(CObject* root) {
    std::set<CObject*> reached;
    std::vector<CObject*> pending{root};
    while (!pending.empty()) {
        CObject* object = pending.back();
        pending.pop_back();
        if (object == nullptr || !reached.insert(object).second)
            continue;
        corvale::AddCollectionElements(object, pending);
    }
    for (CObject* object : reached)
        delete object;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        XMLelement element;
        element.Serialize(ar);
        CStringArray strings;
        strings.Serialize(ar);
        DeleteWithElements(ar.ReadObject(nullptr));
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}
