// The settings files read at start-up, at sizes far past any real one: "filters.txt" of
// 133,000 and 1,330,000 lines (13.5 and 135 MB) read and split into words as start-up
// does (again in a warm process, and once in a fresh one as at start-up), and a hive
// whose one value line holds 5 or 50 MB (a quoted text, one line of hex data, and hex
// data over continued lines as the hive writer puts it), and a hive of 10,000 and
// 100,000 sibling keys; and the first start's writes of its few new settings into a
// hive that holds one value of 16 or 31 MB (just under the hive file's limit). All must
// grow linearly: the
// time per line (per byte) at the large size stays close to that at the small one, and
// the 135 MB filter file reads in under a second at start-up.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/registry/hive_text.h"
#include "platform/registry/registry_api.h"
#include "platform/registry/registry_seed.h"
#include "sitemap/filter_words.h"
#include "bench/program_heap.h"

namespace {

constexpr std::size_t kFilterLineLength = 100;

void WriteFilterFile(std::size_t lines) {
    std::ofstream out(GetFilterWordsPath().GetString(), std::ios::binary | std::ios::trunc);
    std::string line;
    for (std::size_t i = 0; i < lines; ++i) {
        line = "  word-" + std::to_string(i) + " (old), x";
        line.resize(kFilterLineLength - 2, 'w');
        line += "\r\n";
        out << line;
    }
}

void BM_LoadFilterWords(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    WriteFilterFile(lines);
    CStringArray words;
    for (auto _ : state) {
        if (!LoadFilterWords(words) || static_cast<std::size_t>(words.GetSize()) != lines)
            state.SkipWithError("the filter file did not read whole");
    }
    state.counters["time_per_line"] = benchmark::Counter(
        static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(lines * kFilterLineLength));
}
BENCHMARK(BM_LoadFilterWords)->Arg(133000)->Arg(1330000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The most memory the process has held, from the system's own count.
double PeakMemoryMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024;
    return 0;
}

// The load as start-up meets it: in a fresh process, whose memory is all new (the
// first touch of a page is what costs most in some virtual machines), into an empty
// list. Each iteration forks a child that loads once and tells its time.
void BM_LoadFilterWordsAtStart(benchmark::State& state) {
    const auto lines = static_cast<std::size_t>(state.range(0));
    WriteFilterFile(lines);
    for (auto _ : state) {
        int channel[2];
        if (pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(channel[0]);
            CStringArray words;
            const auto begins = std::chrono::steady_clock::now();
            const bool whole = LoadFilterWords(words) && static_cast<std::size_t>(words.GetSize()) == lines;
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begins).count();
            if (!whole)
                seconds = -1;
            const double told[2] = {seconds, PeakMemoryMegabytes()};
            const bool toldAll = write(channel[1], told, sizeof told) == static_cast<ssize_t>(sizeof told);
            _exit(toldAll ? 0 : 1);  // no clean-up: the process ends as start-up's would not
        }
        close(channel[1]);
        double heardBack[2] = {-1, 0};
        const bool heard =
            child > 0 && read(channel[0], heardBack, sizeof heardBack) == static_cast<ssize_t>(sizeof heardBack);
        const double seconds = heardBack[0];
        state.counters["peak_MB"] = heardBack[1];
        close(channel[0]);
        if (child > 0)
            waitpid(child, nullptr, 0);
        if (!heard || seconds < 0) {
            state.SkipWithError("the filter file did not read whole");
            break;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_LoadFilterWordsAtStart)->Arg(133000)->Arg(1330000)->Unit(benchmark::kMillisecond)->UseManualTime();

enum HiveValueForm { kQuotedText, kHexOneLine, kHexContinued };

std::string HiveWithOneLargeValue(HiveValueForm form, std::size_t bytes) {
    std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Settings]\n";
    if (form == kQuotedText) {
        text += "\"Large\"=\"";
        for (std::size_t i = 0; i < bytes; ++i)
            text += i % 64 == 63 ? "\\\"" : "a";
        text += "\"\n";
        return text;
    }
    text += "\"Large\"=hex:";
    for (std::size_t i = 0; i < bytes; ++i) {
        text += "5a";
        if (i + 1 < bytes)
            text += ',';
        if (form == kHexContinued && i % 25 == 24 && i + 1 < bytes)
            text += "\\\n  ";
    }
    text += "\n\"After\"=dword:00000001\n";
    return text;
}

void BM_ReadHiveWithLargeValue(benchmark::State& state) {
    const auto form = static_cast<HiveValueForm>(state.range(0));
    const auto bytes = static_cast<std::size_t>(state.range(1));
    const std::string text = HiveWithOneLargeValue(form, bytes);
    for (auto _ : state) {
        corvale::registry::ParsedHive parsed = corvale::registry::ReadHiveText(text, "HKEY_CURRENT_USER");
        if (parsed.damagedLines != 0)
            state.SkipWithError("the hive did not read whole");
        benchmark::DoNotOptimize(parsed.root.get());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ReadHiveWithLargeValue)
    ->ArgNames({"form", "bytes"})
    ->ArgsProduct({{kQuotedText, kHexOneLine, kHexContinued}, {5000000, 50000000}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A hive of `count` sibling keys, each with one value, as the hive writer puts them
// (sorted by name).
std::string HiveWithSiblingKeys(std::size_t count) {
    std::string text = "Windows Registry Editor Version 5.00\n";
    char name[32];
    for (std::size_t i = 0; i < count; ++i) {
        std::snprintf(name, sizeof name, "Key%07zu", i);
        text += "\n[HKEY_CURRENT_USER\\Software\\Brackwen\\Corvale\\Many\\";
        text += name;
        text += "]\n\"Value\"=dword:00000001\n";
    }
    return text;
}

// Reading the hive finds each section's key among its siblings: the time per key must
// stay flat from 10,000 to 100,000 siblings (a lookup, not a scan of the siblings).
void BM_ReadHiveWithSiblingKeys(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    const std::string text = HiveWithSiblingKeys(count);
    for (auto _ : state) {
        corvale::registry::ParsedHive parsed = corvale::registry::ReadHiveText(text, "HKEY_CURRENT_USER");
        if (parsed.damagedLines != 0)
            state.SkipWithError("the hive did not read whole");
        benchmark::DoNotOptimize(parsed.root.get());
    }
    state.counters["time_per_key"] = benchmark::Counter(
        static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ReadHiveWithSiblingKeys)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a first start writes into a hive that already holds one large value: a few
// settings it did not find (window places, sort orders), each through RegSetValueEx as
// the program sets them. Each iteration starts as a new process does, from the file.
constexpr int kSettingsWrittenAtStart = 16;

void BM_WriteSettingsBesideLargeValue(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    const std::string text = HiveWithOneLargeValue(kQuotedText, bytes);
    const std::string path = corvale::registry::HiveFilePath(HKEY_CURRENT_USER);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        corvale::registry::ForgetMemoryState();
        state.ResumeTiming();
        HKEY key = nullptr;
        if (RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Brackwen\\Corvale\\Settings\\Window", 0, nullptr, 0,
                           KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            state.SkipWithError("the key could not be made");
            break;
        }
        for (DWORD i = 0; i < kSettingsWrittenAtStart; ++i) {
            const std::string name = "Setting" + std::to_string(i);
            if (RegSetValueEx(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), sizeof i) !=
                ERROR_SUCCESS)
                state.SkipWithError("a setting was not written");
        }
        RegCloseKey(key);
    }
    state.counters["time_per_setting"] = benchmark::Counter(
        kSettingsWrittenAtStart, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    std::remove(path.c_str());
}
BENCHMARK(BM_WriteSettingsBesideLargeValue)
    ->Arg(16000000)
    ->Arg(31000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2);

// The hive's whole text built from a tree that holds one large value, as a save builds it
// (a save then writes its pieces to the file without joining them).
void BM_WriteHiveTextWithLargeValue(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0));
    corvale::registry::ParsedHive parsed =
        corvale::registry::ReadHiveText(HiveWithOneLargeValue(kQuotedText, bytes), "HKEY_CURRENT_USER");
    for (auto _ : state)
        benchmark::DoNotOptimize(corvale::registry::WriteHiveText(*parsed.root, "HKEY_CURRENT_USER"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteHiveTextWithLargeValue)->Arg(16000000)->Arg(31000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    bench::RunWithTheProgramsHeap(argv);
    // The filter file lives in the program folder: keep it out of the user's own.
    if (!std::getenv("CORVALE_HOME")) {
        static char home[] = "/tmp/corvale-settings-bench-XXXXXX";
        if (mkdtemp(home))
            setenv("CORVALE_HOME", home, 1);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(GetFilterWordsPath().GetString());
    return 0;
}
