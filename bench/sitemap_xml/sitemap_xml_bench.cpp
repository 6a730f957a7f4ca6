// The sitemap of a large site, 50,000 URLs: building its XML, writing it to a file and
// reading it back into a document, each in MB/s of sitemap text, beside a well-formedness
// check of the same file by xmllint as the yardstick for the reading. The same sitemap
// as an element tree is written through CFileHandle (replacing the file whole) and read
// back, beside libxml2 writing and reading the same tree.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/file_handle.h"
#include "foundation/xml_element.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/sitemap_reader.h"

namespace {

// Every reading check compares against this count, so a read passes only when exactly this many
// url records come back.
constexpr int kRecords = 50000;

// Paths of several segments, query strings with "&", now and then a non-ASCII segment.
void FillSite(CCorvaleDoc& doc) {
    // The section is chosen by i % 5: URL 0 goes under "products" and URL 7 (7 % 5 = 2) under
    // "support/articles".
    static const char* sections[] = {"products", "blog", "support/articles", "caf\xC3\xA9/menu", "news/2024"};
    for (int i = 0; i < kRecords; ++i) {
        std::string url = "https://www.example.org/" + std::string(sections[i % 5]) + "/item-" + std::to_string(i);
        // Every third URL (i = 0, 3, 6, ...) gets a query with two "&" that the XML must escape;
        // for i = 3 the query is "id=21&lang=en&page=3".
        if (i % 3 == 0)
            url += "/detail.html?id=" + std::to_string(i * 7) + "&lang=en&page=" + std::to_string(i % 11);
        else
            url += "/index.html";
        // AddLink returns the new entry, and its date, priority and change period are set here, so
        // every record fills the four fields the tree below turns into children.
        CLinkEntry* p = doc.AddLink(url.c_str());
        p->m_sDate = "2024-06-01";
        // Odd i gets "0.8" and even i gets "1.0".
        p->m_sPriority = i % 2 ? "0.8" : "1.0";
        p->m_sPeriod = "weekly";
    }
}

std::string TempFile(const char* name) {
    // Each process gets its own folder, named by its id, so that two runs never share a file;
    // every file this benchmark writes goes into it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sitemap-xml-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

// The 50,000-URL sitemap is built once, its text kept in memory and also written to a file; the
// reading and xmllint benchmarks both go through Shared() to reach it.
struct SitemapFile {
    SitemapFile() {
        CCorvaleDoc doc;
        FillSite(doc);
        text = doc.BuildSitemapXml();
        path = TempFile("sitemap.xml");
        std::ofstream out(path, std::ios::binary);
        // The write uses binary mode and an explicit length, so the file holds exactly the text's
        // bytes and text.GetLength() can stand for the file's size.
        out.write(text.GetString(), text.GetLength());
    }
    // This removes the whole per-process folder, including files the other benchmarks wrote there;
    // it runs when the static in Shared() is destroyed at exit.
    ~SitemapFile() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
    CString text;
    std::string path;
};

// Function-local static: the sitemap is built on the first call only, and both callers make that
// call before their timed loop.
SitemapFile& Shared() {
    static SitemapFile file;
    return file;
}

// The document is filled before the loop, so only the XML building is timed; the bytes summed over
// the iterations let SetBytesProcessed report MB/s of text.
void BM_BuildSitemapXml(benchmark::State& state) {
    CCorvaleDoc doc;
    FillSite(doc);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        CString text = doc.BuildSitemapXml();
        bytes += text.GetLength();
        // Keeps the compiler from dropping the text, which is otherwise unused.
        benchmark::DoNotOptimize(text.GetString());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BuildSitemapXml)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BuildAndWriteSitemapFile(benchmark::State& state) {
    CCorvaleDoc doc;
    FillSite(doc);
    std::string path = TempFile("written.xml");
    std::int64_t bytes = 0;
    for (auto _ : state) {
        CString text = doc.BuildSitemapXml();
        // trunc makes each iteration replace the file whole, so the timing covers building plus
        // one full write.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.GetString(), text.GetLength());
        out.close();
        bytes += text.GetLength();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_BuildAndWriteSitemapFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration reads the whole file into memory, wraps it in a CString and parses it into the
// same document; the check demands exactly kRecords links.
void BM_ReadSitemapFile(benchmark::State& state) {
    const std::string& path = Shared().path;
    CCorvaleDoc doc;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CString text(raw.data(), static_cast<int>(raw.size()));
        if (!ReadSitemapXml(text, doc) || doc.m_arrLinks.GetSize() != kRecords)
            state.SkipWithError("the sitemap did not read back whole");
        bytes += text.GetLength();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadSitemapFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The yardstick: a well-formedness check of the same file, process start included.
void BM_XmllintNoout(benchmark::State& state) {
    if (!std::filesystem::exists("/usr/bin/xmllint")) {
        state.SkipWithError("xmllint is not installed");
        return;
    }
    const SitemapFile& file = Shared();
    // The path is put in single quotes so the shell takes it as one argument.
    std::string command = "/usr/bin/xmllint --noout '" + file.path + "'";
    std::int64_t bytes = 0;
    for (auto _ : state) {
        // Each iteration starts a new xmllint process, so process start is part of the yardstick;
        // a nonzero status counts as a refusal.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("xmllint refused the sitemap");
        bytes += file.text.GetLength();
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_XmllintNoout)->Unit(benchmark::kMillisecond)->UseRealTime();

// The sitemap as an element tree: urlset, then per URL its four children.
struct SitemapTree {
    XMLelement root;
    // Each link becomes a url element under urlset, with loc, lastmod, changefreq and priority
    // children taken from the record's fields.
    SitemapTree() {
        CCorvaleDoc doc;
        FillSite(doc);
        root.m_sName = "urlset";
        for (INT_PTR i = 0; i < doc.m_arrLinks.GetSize(); ++i) {
            const CLinkEntry* link = doc.m_arrLinks[i];
            XMLelement* url = new XMLelement;
            url->m_sName = "url";
            url->AddChild("loc", link->m_sUrl, false);
            url->AddChild("lastmod", link->m_sDate, false);
            url->AddChild("changefreq", link->m_sPeriod, false);
            url->AddChild("priority", link->m_sPriority, false);
            root.m_arrChildren.Add(url);
        }
    }
};

// Built once and shared, so the element writer, the element reader and both libxml2 benchmarks all
// work on the same tree.
const SitemapTree& Tree() {
    static const SitemapTree tree;
    return tree;
}

void BM_XMLelementWriteFile(benchmark::State& state) {
    const SitemapTree& tree = Tree();
    std::string path = TempFile("element.xml");
    for (auto _ : state) {
        CFileHandle file(path.c_str());
        file.Create();
        tree.root.Write(file, "");
        file.Close();
    }
    // Every iteration writes the same file whole, so the bytes are the iteration count times the
    // size of the last file written.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_XMLelementWriteFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// Copies the XMLelement tree into libxml2 node for node: urlset, then url, then each child's name
// and text. The caller owns the result and frees it with xmlFreeDoc.
xmlDocPtr LibxmlTree() {
    xmlDocPtr document = xmlNewDoc(BAD_CAST "1.0");
    xmlNodePtr root = xmlNewNode(nullptr, BAD_CAST "urlset");
    xmlDocSetRootElement(document, root);
    const XMLelement& tree = Tree().root;
    for (INT_PTR i = 0; i < tree.m_arrChildren.GetSize(); ++i) {
        const XMLelement* url = tree.m_arrChildren[i];
        xmlNodePtr node = xmlNewChild(root, nullptr, BAD_CAST "url", nullptr);
        for (INT_PTR j = 0; j < url->m_arrChildren.GetSize(); ++j) {
            const XMLelement* child = url->m_arrChildren[j];
            // xmlNewTextChild escapes the text as the writer above does.
            xmlNewTextChild(node, nullptr, BAD_CAST static_cast<LPCTSTR>(child->m_sName),
                            BAD_CAST static_cast<LPCTSTR>(child->m_sText));
        }
    }
    return document;
}

void BM_LibxmlSaveFile(benchmark::State& state) {
    xmlDocPtr document = LibxmlTree();
    std::string path = TempFile("libxml.xml");
    for (auto _ : state) {
        if (xmlSaveFile(path.c_str(), document) < 0)
            state.SkipWithError("xmlSaveFile failed");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
    xmlFreeDoc(document);
}
BENCHMARK(BM_LibxmlSaveFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The file is written once before the loop; the timed part opens it, reads its bytes and parses
// them, then checks for one top-level element holding kRecords children.
void BM_XMLdocumentReadFile(benchmark::State& state) {
    const SitemapTree& tree = Tree();
    std::string path = TempFile("element-read.xml");
    {
        CFileHandle file(path.c_str());
        file.Create();
        tree.root.Write(file, "");
        file.Close();
    }
    for (auto _ : state) {
        CFileHandle file(path.c_str());
        file.OpenRead();
        char* text = file.ReadBytes();
        file.Close();
        // The length is taken with strlen, so the parse relies on the buffer ReadBytes returns
        // ending in a zero byte; the buffer is released with std::free below.
        XMLdocument document(text, static_cast<int>(std::strlen(text)));
        if (!document.Parse() || document.m_arrElements.GetSize() != 1 ||
            document.m_arrElements[0]->m_arrChildren.GetSize() != kRecords)
            state.SkipWithError("the sitemap did not read back whole");
        std::free(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_XMLdocumentReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LibxmlReadFile(benchmark::State& state) {
    // libxml2 writes the file it will read back, and XML_PARSE_NONET keeps the parser off the
    // network.
    xmlDocPtr written = LibxmlTree();
    std::string path = TempFile("libxml-read.xml");
    xmlSaveFile(path.c_str(), written);
    xmlFreeDoc(written);
    for (auto _ : state) {
        xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        if (!document)
            state.SkipWithError("libxml2 did not read the sitemap");
        xmlFreeDoc(document);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_LibxmlReadFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The Shared() sitemap's destructor runs after this main returns and removes the temporary folder.
BENCHMARK_MAIN();
