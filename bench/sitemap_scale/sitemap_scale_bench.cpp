// The document's three list-wide steps on their own, at 100,000 and 1,000,000 generated
// URLs: the sort by URL, the sitemap text and reading that text back. Nothing else runs
// between them, so each can be profiled alone (`--step=sort|text|read` repeats only
// that step, `--size=N` at one of the sizes only) and its growth from the smaller list
// to the larger read more steadily than among the program's other steps. The URLs are those of a crawl: shuffled, of varied
// length, all under one long prefix.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/crawled_urls.h"
#include "bench/program_heap.h"
#include "bench/spread.h"
#include "sitemap/corvale_doc.h"
#include "sitemap/sitemap_reader.h"

namespace {

constexpr int kSizes[] = {100000, 1000000};
constexpr int kRepetitions = 7;
// One step alone is repeated more often: its profile should outweigh the preparation.
constexpr int kStepRepetitions = 21;

using Clock = std::chrono::steady_clock;


template <typename Step>
double Time(Step step) {
    const auto begin = Clock::now();
    step();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

using bench::Median;
using bench::Spread;

volatile std::size_t g_kept = 0;
void benchmark_keep(const CString& text) { g_kept = g_kept + static_cast<std::size_t>(text.GetLength()); }
void benchmark_keep(INT_PTR count) { g_kept = g_kept + static_cast<std::size_t>(count); }

}  // namespace

int main(int, char** argv) {
    bench::RunWithTheProgramsHeap(argv);
    std::string only;
    int onlySize = 0;
    for (char** arg = argv + 1; *arg; ++arg)
        if (std::strncmp(*arg, "--step=", 7) == 0)
            only = *arg + 7;
        else if (std::strncmp(*arg, "--size=", 7) == 0)
            onlySize = std::atoi(*arg + 7);
    std::map<int, std::map<std::string, std::vector<double>>> results;
    const char* steps[] = {"sort", "text", "read"};
    if (only.empty()) {
        for (int repetition = 0; repetition < kRepetitions; ++repetition) {
            for (int count : kSizes) {
                CCorvaleDoc doc;
                bench::AddCrawledUrls(doc, count);
                results[count]["sort"].push_back(Time([&] { doc.SortLinksByUrl(); }));
                CString text;
                results[count]["text"].push_back(Time([&] { text = doc.BuildSitemapXml(); }));
                INT_PTR read = 0;
                results[count]["read"].push_back(Time([&] { read = CSitemapReading(text).GetCount(); }));
                if (read != doc.m_arrLinks.GetSize())
                    std::fprintf(stderr, "the reading gave %d of %d records\n", static_cast<int>(read),
                                 static_cast<int>(doc.m_arrLinks.GetSize()));
            }
        }
    } else {
        // One step over and over on the same list, the others done once beforehand.
        for (int count : kSizes) {
            if (onlySize != 0 && count != onlySize)
                continue;
            CCorvaleDoc doc;
            bench::AddCrawledUrls(doc, count);
            const std::vector<CLinkEntry*> shuffled(doc.m_arrLinks.GetData(),
                                                    doc.m_arrLinks.GetData() + doc.m_arrLinks.GetSize());
            if (only != "sort")
                doc.SortLinksByUrl();
            const CString text = only == "read" ? doc.BuildSitemapXml() : CString();
            for (int repetition = 0; repetition < kStepRepetitions; ++repetition) {
                if (only == "sort") {
                    std::copy(shuffled.begin(), shuffled.end(), doc.m_arrLinks.GetData());
                    results[count]["sort"].push_back(Time([&] { doc.SortLinksByUrl(); }));
                } else if (only == "text") {
                    results[count]["text"].push_back(Time([&] { benchmark_keep(doc.BuildSitemapXml()); }));
                } else {
                    results[count]["read"].push_back(Time([&] { benchmark_keep(CSitemapReading(text).GetCount()); }));
                }
            }
        }
    }
    const int small = kSizes[0], large = kSizes[1];
    std::printf("ms min/median/max of %d repetitions; growth is the ratio of the medians (n log n: %.1f)\n",
                only.empty() ? kRepetitions : kStepRepetitions, (large * std::log(large)) / (small * std::log(small)));
    for (const char* step : steps) {
        const auto& a = results[small][step];
        const auto& b = results[large][step];
        if (a.empty() && b.empty())
            continue;
        const double growth = a.empty() || b.empty() ? 0 : Median(b) / Median(a);
        std::printf("%-6s %28s %28s %6.1f\n", step, Spread(a).c_str(), Spread(b).c_str(), growth);
    }
    return 0;
}
