// CString append, search and formatting over sizes the program meets: URLs of a few
// dozen bytes, sitemap documents and fetched pages of tens to hundreds of kilobytes.
#include <benchmark/benchmark.h>

#include "platform/core/cstring.h"

namespace {

// Appends list lines until the page is at least bytes long, so it can pass that by one line. The
// closing link comes after them, and its URL occurs nowhere else, so a forward search for it must
// read the whole page.
CString MakePage(int bytes) {
    CString page;
    int n = 0;
    while (page.GetLength() < bytes) {
        page.AppendFormat("<li><a href=\"https://www.example.org/section/%d/page-%d.html\">Page %d</a></li>\n",
                          n % 17, n, n);
        ++n;
    }
    page.Append("<a href=\"https://www.example.org/last\">end</a>");
    return page;
}

void AppendUrls(benchmark::State& state) {
    const CString url("https://www.example.org/section/page.html");
    for (auto _ : state) {
        CString document;
        // The document starts empty each iteration, so the growing of its buffer is timed along
        // with the copying.
        for (int64_t i = 0; i < state.range(0); ++i) {
            document += "<url><loc>";
            document += url;
            document += "</loc></url>";
            document += '\n';
        }
        benchmark::DoNotOptimize(document.GetString());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendUrls)->Arg(100)->Arg(10000);

void AppendCharacters(benchmark::State& state) {
    for (auto _ : state) {
        CString text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text += static_cast<char>('a' + i % 26);
        benchmark::DoNotOptimize(text.GetString());
    }
    // Each append adds one byte, so the bytes processed equal range(0) per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(AppendCharacters)->Arg(4096)->Arg(262144);

void FindTextInPage(benchmark::State& state) {
    const CString page = MakePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(page.Find("https://www.example.org/last"));
    state.SetBytesProcessed(state.iterations() * page.GetLength());
}
BENCHMARK(FindTextInPage)->Arg(16384)->Arg(262144);

void FindEveryLink(benchmark::State& state) {
    const CString page = MakePage(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        int links = 0;
        // Each search starts one past the last hit; one is enough because the pattern cannot
        // overlap itself. The final link is counted too.
        for (int at = page.Find("href=\""); at != -1; at = page.Find("href=\"", at + 1))
            ++links;
        benchmark::DoNotOptimize(links);
    }
    state.SetBytesProcessed(state.iterations() * page.GetLength());
}
BENCHMARK(FindEveryLink)->Arg(262144);

void FindCharacterFromTheEnd(benchmark::State& state) {
    const CString page = MakePage(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ReverseFind('\n'));
}
BENCHMARK(FindCharacterFromTheEnd)->Arg(262144);

void FormatUrlLine(benchmark::State& state) {
    const CString url("https://www.example.org/section/page.html");
    for (auto _ : state) {
        CString line;
        // Mixes a string, an int, a 64-bit hexadecimal value in the Windows %I64X form and a float
        // with two decimals.
        line.Format("%s\t%d\t%I64X\t%.2f", url, 200, 0x1234ABCDull, 0.5);
        benchmark::DoNotOptimize(line.GetString());
    }
}
BENCHMARK(FormatUrlLine);

}  // namespace

BENCHMARK_MAIN();
