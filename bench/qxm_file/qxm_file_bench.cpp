// A document of 1,000,000 URLs saved through the document's own save and opened again,
// beside the floor for the same bytes: one write of the whole file followed by the same
// flush the save makes, and one read of the file.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sitemap/corvale_doc.h"

namespace {

// BM_OpenDocument checks that an opened document holds exactly this many links.
constexpr int kRecords = 1000000;

std::string Folder() {
    // The process id keeps parallel runs apart, and main removes the folder once all benchmarks
    // are done.
    static const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qxm-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder.string();
}

// URLs of 40 to 120 bytes with the default fields.
void FillDocument(CCorvaleDoc& doc) {
    for (int i = 0; i < kRecords; ++i) {
        std::string url = "https://www.example.org/p/" + std::to_string(i);
        // For example, i = 0 gives 40 and i = 3 gives 40 + 111 % 81 = 70, so lengths span 40 to
        // 120. The 27-byte URL for i = 0 is padded with 13 'a' bytes, and a URL already longer
        // than the target is left as it is.
        std::size_t length = 40 + static_cast<std::size_t>((i * 37) % 81);
        url.append(length > url.size() ? length - url.size() : 0, 'a' + i % 26);
        doc.AddLink(url.c_str());
    }
}

CCorvaleDoc& SharedDocument() {
    // Filled once and never freed, so the million links are built only once per process and shared
    // by the save benchmark and SavedPath.
    static CCorvaleDoc* doc = [] {
        auto* d = new CCorvaleDoc;
        FillDocument(*d);
        return d;
    }();
    return *doc;
}

std::string SavedPath() {
    // The document is saved once, and the file gives both the byte count for the raw write and the
    // file that the open and read benchmarks use.
    static const std::string path = [] {
        std::string p = Folder() + "/saved.qxm";
        SharedDocument().OnSaveDocument(p.c_str());
        return p;
    }();
    return path;
}

std::int64_t FileSize(const std::string& path) {
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

void BM_SaveDocument(benchmark::State& state) {
    CCorvaleDoc& doc = SharedDocument();
    std::string path = Folder() + "/save.qxm";
    for (auto _ : state) {
        if (!doc.OnSaveDocument(path.c_str()))
            state.SkipWithError("the save failed");
    }
    // Bytes per save are taken as the size of the file the last save left.
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteSameBytesAndFlush(benchmark::State& state) {
    // The buffer is the saved file's size filled with 'x', so the floor writes the same number of
    // bytes without encoding them.
    std::vector<char> bytes(static_cast<std::size_t>(FileSize(SavedPath())), 'x');
    std::string path = Folder() + "/raw.bin";
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
        // Short-circuiting skips the write and fsync when open fails, and a short write counts as
        // a failure.
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
            state.SkipWithError("the raw write failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteSameBytesAndFlush)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenDocument(benchmark::State& state) {
    std::string path = SavedPath();
    CCorvaleDoc doc;
    for (auto _ : state) {
        // The link count is checked too, so an open that returns true but loses records is
        // reported.
        if (!doc.OnOpenDocument(path.c_str()) || doc.m_arrLinks.GetSize() != kRecords)
            state.SkipWithError("the open failed");
        // Freeing the records opened is not part of opening.
        state.PauseTiming();
        // Each open then starts from an empty document instead of adding to the last one.
        doc.DeleteAllLinks();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileSize(path));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadSameFile(benchmark::State& state) {
    std::string path = SavedPath();
    std::vector<char> bytes(static_cast<std::size_t>(FileSize(path)));
    for (auto _ : state) {
        int fd = ::open(path.c_str(), O_RDONLY);
        // A single read must return the whole file, or the iteration is reported as failed.
        if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            state.SkipWithError("the raw read failed");
        if (fd >= 0)
            ::close(fd);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadSameFile)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
