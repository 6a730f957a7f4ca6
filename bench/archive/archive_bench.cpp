// How fast the archive writes and reads many strings, as a document of links does.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/archive.h"

namespace {

// Builds count URLs; i % 97 repeats the section numbers across the list while the page number
// keeps each URL distinct, so i = 100 gives section 3 and page-100.
std::vector<CString> MakeUrls(size_t count) {
    std::vector<CString> urls;
    urls.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        std::string url = "https://www.example.org/section/" + std::to_string(i % 97) + "/page-" +
                          std::to_string(i) + ".html";
        // Every 50th URL (i = 0, 50, 100 and so on) gets 300 more bytes, so 1,000 URLs hold 20
        // long ones.
        if (i % 50 == 0)
            url += std::string(300, 'q'); // now and then a long one, with the three-byte prefix
        urls.emplace_back(url.c_str());
    }
    return urls;
}

void BM_ArchiveWriteStrings(benchmark::State& state) {
    std::vector<CString> urls = MakeUrls(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // A new file each iteration, so every pass writes into an empty file.
        CMemFile file(64 * 1024);
        CArchive ar(&file, CArchive::store);
        for (const CString& url : urls)
            ar << url;
        // Closing flushes the archive into the file before its length is read.
        ar.Close();
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveWriteStrings)->Arg(1000)->Arg(100000);

void BM_ArchiveReadStrings(benchmark::State& state) {
    std::vector<CString> urls = MakeUrls(static_cast<size_t>(state.range(0)));
    // The file is written once, untimed; the archive's scope ends before the loop, so it is closed
    // and its data is in the file.
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        for (const CString& url : urls)
            ar << url;
    }
    for (auto _ : state) {
        // Rewinds each iteration, since a load reads from the file's current position.
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        CString url;
        // Reads exactly as many strings as were stored; url keeps only the last.
        for (size_t i = 0; i < urls.size(); ++i)
            ar >> url;
        benchmark::DoNotOptimize(url.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveReadStrings)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
