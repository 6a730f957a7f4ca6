// A ".qxm" file is whatever the user opens: reading it must end in a clean archive
// exception or a whole list, never a crash, a huge allocation or a part of the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "sitemap/corvale_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CCorvaleDoc doc;
    try {
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        ar.Close();
    } catch (CException* e) {
        e->Delete();
        if (doc.m_arrLinks.GetSize() != 0)
            std::abort();  // a failed read must leave no record behind
    }
    for (INT_PTR i = 0; i < doc.m_arrLinks.GetSize(); ++i) {
        if (doc.m_arrLinks[i] == nullptr)
            std::abort();
    }
    return 0;
}
