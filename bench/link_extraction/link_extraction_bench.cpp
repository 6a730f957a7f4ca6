// The crawl scans every fetched page for links: compare our scanner with a full HTML
// parser collecting the same "a href" values, on a realistic page and on a hostile one.
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include <random>
#include <string>

#include "foundation/file_parser.h"

namespace {

// About 1 MB: nested markup, scripts, styles, comments and 2,000 links.
std::string RealisticPage() {
    std::mt19937 random(7);
    std::string page = "<!DOCTYPE html><html><head><title>Shop</title>"
                       "<style>body{margin:0} .x>a{color:red}</style>"
                       "<script>var s='<a href=\"/js\">'; for(var i=0;i<3;i++){}</script></head><body>";
    int links = 0;
    while (page.size() < 1000000) {
        page += "<div class=\"row\" id=\"r" + std::to_string(random() % 1000) + "\"><ul>";
        for (int i = 0; i < 4; ++i) {
            if (links < 2000 && random() % 2 == 0) {
                page += "<li><a class=\"nav\" href=\"/section/page-" + std::to_string(links++) +
                        ".html?ref=home&amp;p=2\" title=\"Page\">Page text</a></li>";
            } else {
                page += "<li><span style=\"font-weight:bold\">Lorem ipsum dolor sit amet, consectetur "
                        "adipiscing elit, sed do eiusmod tempor incididunt ut labore</span></li>";
            }
        }
        page += "</ul><!-- row end --><p>Some <b>bold</b> and <i>italic</i> text with &amp; entities and "
                "more words to read through.</p></div>\n";
    }
    return page + "</body></html>";
}

void CollectGumboLinks(GumboNode* node, std::vector<std::string>& out) {
    if (node->type != GUMBO_NODE_ELEMENT)
        return;
    if (node->v.element.tag == GUMBO_TAG_A)
        if (GumboAttribute* href = gumbo_get_attribute(&node->v.element.attributes, "href"))
            out.emplace_back(href->value);
    GumboVector* children = &node->v.element.children;
    for (unsigned i = 0; i < children->length; ++i)
        CollectGumboLinks(static_cast<GumboNode*>(children->data[i]), out);
}

void BM_GetLinksRealistic(benchmark::State& state) {
    const std::string page = RealisticPage();
    const CString text(page.c_str());
    CFileParser parser;
    for (auto _ : state) {
        CArray<CString, CString> links;
        parser.GetLinks(text, links);
        benchmark::DoNotOptimize(links.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_GetLinksRealistic)->Unit(benchmark::kMillisecond);

void BM_GumboLinksRealistic(benchmark::State& state) {
    const std::string page = RealisticPage();
    for (auto _ : state) {
        GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
        std::vector<std::string> links;
        CollectGumboLinks(output->root, links);
        benchmark::DoNotOptimize(links.size());
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_GumboLinksRealistic)->Unit(benchmark::kMillisecond);

// 5 MB of constructs that never end: the scan must stay linear.
void BM_GetLinksUnterminated(benchmark::State& state) {
    const char* unit = state.range(0) == 0 ? "<a href=\"" : state.range(0) == 1 ? "<!-- <a x " : "<a href=<a ";
    std::string page;
    while (page.size() < 5000000)
        page += unit;
    const CString text(page.c_str());
    CFileParser parser;
    for (auto _ : state) {
        CArray<CString, CString> links;
        parser.GetLinks(text, links);
        benchmark::DoNotOptimize(links.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_GetLinksUnterminated)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
