// Sitemap text comes from any file or the clipboard: reading it must never crash, when
// it finds no url element the document must stay as it was, and the sitemap written
// from what it read must be XML whatever the fields hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "sitemap/sitemap_reader.h"
#include "tests/support/xml_text_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CString text(reinterpret_cast<const char*>(data), static_cast<int>(size));
    CCorvaleDoc doc;
    doc.AddLink("kept");
    bool found = ReadSitemapXml(text, doc);
    if (!found && (doc.m_arrLinks.GetSize() != 1 || doc.m_arrLinks[0]->m_sUrl != "kept" || doc.IsModified()))
        std::abort();
    if (found && (doc.m_arrLinks.GetSize() == 0 || !doc.IsModified()))
        std::abort();
    const CString written = doc.BuildSitemapXml();
    const std::string_view bytes(written.GetString(), static_cast<std::size_t>(written.GetLength()));
    if (corvale::test::FirstByteNotInXml(bytes) != std::string_view::npos)
        std::abort();
    return 0;
}
