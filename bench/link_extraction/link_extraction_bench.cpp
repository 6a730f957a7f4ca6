// The crawl scans every fetched page for links: compare our scanner with a full HTML
// parser collecting the same "a href" values, on a realistic page and on a hostile one,
// and on a corpus of real documentation pages beside a memchr pass over the same bytes
// (the ceiling: finding every "<" and nothing more).
//
// The corpus is every .html file under CORVALE_LINK_CORPUS, by default the Python
// documentation that scripts/packages.txt installs; without it, pages generated to the
// same shape stand in.
#include <benchmark/benchmark.h>
#include <gumbo.h>

#include "bench/program_heap.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "foundation/file_parser.h"

namespace {

// About 1 MB: nested markup, scripts, styles, comments and 2,000 links.
std::string RealisticPage() {
    // A fixed seed, so every run builds the same page and both the scanner and Gumbo read
    // identical bytes.
    std::mt19937 random(7);
    // The script holds a link inside a string literal; an HTML parser treats script content as
    // text, so Gumbo does not report it as a link.
    std::string page = "<!DOCTYPE html><html><head><title>Shop</title>"
                       "<style>body{margin:0} .x>a{color:red}</style>"
                       "<script>var s='<a href=\"/js\">'; for(var i=0;i<3;i++){}</script></head><body>";
    int links = 0;
    // Rows are added until the page reaches 1,000,000 bytes; each row has four items, and each
    // item is a link with even odds until 2,000 links exist, after which every item is a span.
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

// A page that is nothing but links, as a generated index of a large site: the scan must
// stay linear, the time per link the same at 10,000 links and at 1,000,000.
std::string PageOfLinks(int links) {
    // For i = 5 a line reads <a href="/catalogue/section-5/item-5.html">Item 5</a>; i % 97 makes
    // the section names repeat.
    std::string page = "<html><body>\n";
    for (int i = 0; i < links; ++i)
        page += "<a href=\"/catalogue/section-" + std::to_string(i % 97) + "/item-" + std::to_string(i) +
                ".html\">Item " + std::to_string(i) + "</a>\n";
    return page + "</body></html>";
}

// Walks only element nodes, so text and comment nodes end the recursion, and the depth of the
// recursion follows the nesting depth of the page. Only the href attribute of an a element is
// collected.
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
    // The CString is built once, outside the timed loop, so only GetLinks is measured.
    const CString text(page.c_str());
    CFileParser parser;
    for (auto _ : state) {
        // A fresh array each iteration, so links from earlier passes do not accumulate.
        CArray<CString, CString> links;
        parser.GetLinks(text, links);
        benchmark::DoNotOptimize(links.GetSize());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_GetLinksRealistic)->Unit(benchmark::kMillisecond);

void BM_GetLinksPageOfLinks(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const CString text(PageOfLinks(count).c_str());
    CFileParser parser;
    for (auto _ : state) {
        CArray<CString, CString> links;
        parser.GetLinks(text, links);
        // Every link must come back: any count other than the number generated marks the run as
        // failed.
        if (links.GetSize() != count)
            state.SkipWithError("links were lost");
    }
    // count / 1e9 is multiplied by the iterations, divided by the seconds, then inverted. For
    // example, 1,000,000 links in 20 ms gives 0.001 / 0.02 = 0.05, which inverts to 20 ns per
    // link.
    state.counters["ns_per_link"] = benchmark::Counter(static_cast<double>(count) / 1e9,
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
// Five repetitions at each size, so the spread of ns_per_link can be compared; a linear scan shows
// the same value at both sizes.
BENCHMARK(BM_GetLinksPageOfLinks)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Repetitions(5);


void BM_GumboLinksRealistic(benchmark::State& state) {
    const std::string page = RealisticPage();
    for (auto _ : state) {
        // Parsing, the walk and freeing the tree all sit inside the timed loop, so the comparison
        // counts the tree that Gumbo builds.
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
    // Arg 0 repeats an unclosed quoted href, 1 an unclosed comment holding a tag start, and 2 an
    // unquoted href that starts another tag; the unit is appended until the page reaches 5,000,000
    // bytes.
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

// A documentation page as generated documentation makes them: a long navigation list,
// an inline script holding JSON, an SVG figure, a table, and prose with inline links.
std::string GeneratedDocPage(std::mt19937& random, int number) {
    // The head carries a stylesheet link and a script of JSON, neither of them an a element.
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\" />"
                       "<title>Page " + std::to_string(number) + "</title>"
                       "<link rel=\"stylesheet\" href=\"_static/pygments.css\" type=\"text/css\" />"
                       "<script id=\"documentation_options\" data-url_root=\"./\">"
                       "var DOCUMENTATION_OPTIONS = {\"URL_ROOT\": \"./\", \"VERSION\": \"3.11\", "
                       "\"LANGUAGE\": \"en\", \"FILE_SUFFIX\": \".html\", \"HAS_SOURCE\": true, "
                       "\"SOURCELINK_SUFFIX\": \".txt\", \"NAVIGATION_WITH_KEYS\": false};</script>"
                       "</head><body><div class=\"related\" role=\"navigation\"><ul>";
    // 200 navigation links, each with a fragment drawn from 50 values.
    for (int i = 0; i < 200; ++i)
        page += "<li class=\"toctree-l1\"><a class=\"reference internal\" href=\"library/module" +
                std::to_string(i) + ".html#section-" + std::to_string(random() % 50) +
                "\">module" + std::to_string(i) + " \xE2\x80\x94 Something useful</a></li>\n";
    page += "</ul></div><div class=\"body\" role=\"main\">"
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><g fill=\"none\">";
    // 40 SVG paths with random coordinates: markup with many tags and no links.
    for (int i = 0; i < 40; ++i)
        page += "<path d=\"M" + std::to_string(random() % 100) + " 10 L 20 " + std::to_string(random() % 100) +
                " Z\" stroke=\"#333\"/>";
    page += "</g></svg><table class=\"docutils\"><tbody>";
    for (int i = 0; i < 60; ++i)
        page += "<tr class=\"row-odd\"><td><p><code class=\"docutils literal notranslate\"><span class=\"pre\">"
                "value" + std::to_string(i) + "</span></code></p></td><td><p>Returns the thing &amp; more.</p></td></tr>\n";
    page += "</tbody></table>";
    // 120 paragraphs, each with one in-page link to #func-i.
    for (int i = 0; i < 120; ++i)
        page += "<p>The <em>function</em> reads the data and returns a new object; see "
                "<a class=\"reference internal\" href=\"#func-" + std::to_string(i) +
                "\" title=\"func\"><code class=\"xref\">func()</code></a> for the details of how the "
                "arguments are interpreted when several are given at once.</p>\n";
    // As in RealisticPage, a link inside a script string that a parser does not treat as markup.
    page += "<script>$(document).ready(function() { var x = '<a href=\"/nowhere\">'; });</script>"
            "</div></body></html>\n";
    return page;
}

// raw holds each page's bytes for Gumbo, and pages holds the same text as CString for GetLinks;
// bytes is their total length, and generated says which source filled them.
struct Corpus {
    std::vector<CString> pages;
    std::vector<std::string> raw;
    std::int64_t bytes = 0;
    bool generated = false;

    Corpus() {
        const char* configured = std::getenv("CORVALE_LINK_CORPUS");
        std::filesystem::path folder = configured ? configured : "/usr/share/doc/python3.11/html";
        // The error_code overloads keep a missing or unreadable folder from throwing; the walk
        // stops at the first error and keeps the files read so far.
        std::error_code error;
        if (std::filesystem::is_directory(folder, error)) {
            for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
                 !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
                if (it->is_regular_file() && it->path().extension() == ".html") {
                    std::ifstream in(it->path(), std::ios::binary);
                    // Reads the whole file, with its bytes as stored.
                    raw.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
                }
            }
        }
        // Without any .html file, 565 pages from seed 11 stand in, the same pages on every run.
        if (raw.empty()) {
            generated = true;
            std::mt19937 random(11);
            for (int i = 0; i < 565; ++i)
                raw.push_back(GeneratedDocPage(random, i));
        }
        for (const std::string& page : raw) {
            // Both the CString and the byte count stop at the first NUL byte, and Gumbo gets the
            // same strlen length, so all three benchmarks cover the same bytes.
            pages.emplace_back(page.c_str());
            bytes += static_cast<std::int64_t>(std::strlen(page.c_str()));
        }
    }
};

const Corpus& DocCorpus() {
    // Built on first use; each benchmark calls this before its timed loop, so reading the corpus
    // is never timed.
    static const Corpus corpus;
    return corpus;
}

void Describe(benchmark::State& state, const Corpus& corpus) {
    state.SetLabel(std::to_string(corpus.pages.size()) + (corpus.generated ? " generated pages" : " real pages"));
    // Bytes per second over the whole corpus, since each iteration covers every page once.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * corpus.bytes);
}

void BM_GetLinksDocPages(benchmark::State& state) {
    const Corpus& corpus = DocCorpus();
    CFileParser parser;
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const CString& page : corpus.pages) {
            CArray<CString, CString> links;
            parser.GetLinks(page, links);
            // The link total is kept and passed to DoNotOptimize so that the scan cannot be
            // dropped.
            found += links.GetSize();
        }
        benchmark::DoNotOptimize(found);
    }
    Describe(state, corpus);
}
BENCHMARK(BM_GetLinksDocPages)->Unit(benchmark::kMillisecond);

void BM_GumboLinksDocPages(benchmark::State& state) {
    const Corpus& corpus = DocCorpus();
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const std::string& page : corpus.raw) {
            GumboOutput* output = gumbo_parse_with_options(&kGumboDefaultOptions, page.c_str(), std::strlen(page.c_str()));
            std::vector<std::string> links;
            CollectGumboLinks(output->root, links);
            found += static_cast<std::int64_t>(links.size());
            gumbo_destroy_output(&kGumboDefaultOptions, output);
        }
        benchmark::DoNotOptimize(found);
    }
    Describe(state, corpus);
}
BENCHMARK(BM_GumboLinksDocPages)->Unit(benchmark::kMillisecond);

// The ceiling: every "<" of the same pages found and counted, nothing parsed.
void BM_MemchrDocPages(benchmark::State& state) {
    const Corpus& corpus = DocCorpus();
    for (auto _ : state) {
        std::int64_t tags = 0;
        for (const CString& page : corpus.pages) {
            // The CString converts to its character pointer; the end is found with strlen, as the
            // corpus counted its bytes.
            const char* at = page;
            const char* end = at + std::strlen(at);
            // Each hit moves the start past the "<" it found, so every "<" is counted exactly once
            // and the loop ends when none remains.
            while (const void* hit = std::memchr(at, '<', static_cast<std::size_t>(end - at))) {
                ++tags;
                at = static_cast<const char*>(hit) + 1;
            }
        }
        benchmark::DoNotOptimize(tags);
    }
    Describe(state, corpus);
}
BENCHMARK(BM_MemchrDocPages)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::RunWithTheProgramsHeap(argv);
    ::benchmark::Initialize(&argc, argv);
    // An unknown flag ends the program with exit code 1 instead of running the benchmarks.
    if (::benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    return 0;
}
