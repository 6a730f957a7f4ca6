// The sitemap of a large crawl in the editor: loading 50 MB with SCI_SETTEXT, reading
// it back with SCI_GETTEXT, and painting the last screen after SCI_DOCUMENTEND (with
// the crawl page's lexer, which colours nothing, and with the XML lexer, which styles
// the whole text on the way). The aim is under 200 ms for each.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/module_api.h"
#include "platform/editor/scintilla_messages.h"
#include "platform/user/api.h"

namespace {

// 50 MiB; the generator stops at the first record that crosses this, so the text is slightly
// larger.
constexpr std::size_t kSitemapBytes = 50u * 1024u * 1024u;

// Built on first use and shared by every benchmark; each benchmark calls it before its timed loop,
// so building it is never timed.
const std::string& Sitemap() {
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
        // page % 97 repeats the section numbers through the text, while page keeps each loc
        // unique.
        for (int page = 0; xml.size() < kSitemapBytes; ++page) {
            xml += "  <url>\n    <loc>http://www.example.com/catalogue/section-" + std::to_string(page % 97) +
                   "/item-" + std::to_string(page) + ".html</loc>\n    <lastmod>2024-05-17</lastmod>\n"
                   "    <changefreq>weekly</changefreq>\n    <priority>0.5</priority>\n  </url>\n";
        }
        xml += "</urlset>\n";
        return xml;
    }();
    return text;
}

// The parent and the editor, as on the crawl page.
struct EditorWindow {
    EditorWindow() {
        // Set before the library loads, so the editor runs on the headless display.
        setenv("CORVALE_DISPLAY", "headless", 1);
        // If the library does not load, the "Scintilla" class is not there, editor stays null and
        // each benchmark skips with an error.
        library = LoadLibraryA("scilexer.dll");
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "EditorBenchParent";
        RegisterClassA(&wc);
        parent = CreateWindowExA(0, "EditorBenchParent", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                                 nullptr, nullptr, nullptr);
        editor = CreateWindowExA(WS_EX_CLIENTEDGE, "Scintilla", "", WS_CHILD | WS_VISIBLE, 0, 0, 780, 560, parent,
                                 reinterpret_cast<HMENU>(1095), nullptr, nullptr);
        // Only insertions and deletions raise change notifications to the parent.
        SendMessageA(editor, SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT, 0);
    }
    ~EditorWindow() {
        DestroyWindow(parent);
        FreeLibrary(library);
    }
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) { return SendMessageA(editor, message, wParam, lParam); }
    void Load() {
        Send(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(Sitemap().c_str()));
        // Empties the undo history, so the loaded text is not kept as an undoable insertion.
        Send(SCI_EMPTYUNDOBUFFER);
    }

    HMODULE library = nullptr;
    HWND parent = nullptr;
    HWND editor = nullptr;
};

void SetText50MB(benchmark::State& state) {
    EditorWindow window;
    if (!window.editor) {
        state.SkipWithError("the editor library did not load");
        return;
    }
    const char* text = Sitemap().c_str();
    for (auto _ : state) {
        // Each call replaces the whole document; emptying the undo buffer is paused, so only the
        // replacement is timed.
        window.Send(SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        state.PauseTiming();
        window.Send(SCI_EMPTYUNDOBUFFER);
        state.ResumeTiming();
    }
    // Counts the text's bytes without its terminating zero.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sitemap().size()));
}
BENCHMARK(SetText50MB)->Unit(benchmark::kMillisecond);

void GetText50MB(benchmark::State& state) {
    EditorWindow window;
    if (!window.editor) {
        state.SkipWithError("the editor library did not load");
        return;
    }
    window.Load();
    // One byte more than the text, room for the terminating zero SCI_GETTEXT writes.
    std::string buffer(Sitemap().size() + 1, '\0');
    for (auto _ : state) {
        const auto length = static_cast<std::size_t>(window.Send(SCI_GETLENGTH));
        // wParam is the buffer length including the terminator, so length + 1 returns the whole
        // text.
        window.Send(SCI_GETTEXT, length + 1, reinterpret_cast<LPARAM>(buffer.data()));
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Sitemap().size()));
}
BENCHMARK(GetText50MB)->Unit(benchmark::kMillisecond);

// Argument: the lexer (3, the crawl page's; 5, XML).
void PaintLastScreen(benchmark::State& state) {
    EditorWindow window;
    if (!window.editor) {
        state.SkipWithError("the editor library did not load");
        return;
    }
    window.Load();
    for (auto _ : state) {
        // Going to the start, setting the lexer and painting the first screen are untimed; the
        // timed part is the jump to the end and the paint there, which for SCLEX_XML includes
        // styling the text up to that screen.
        state.PauseTiming();
        window.Send(SCI_DOCUMENTSTART);
        window.Send(SCI_SETLEXER, static_cast<WPARAM>(state.range(0)));
        UpdateWindow(window.editor);
        state.ResumeTiming();
        window.Send(SCI_DOCUMENTEND);
        UpdateWindow(window.editor);
    }
}
// The two arguments run the same measurement with the crawl page's lexer and with XML, so the cost
// of styling shows as their difference.
BENCHMARK(PaintLastScreen)->Arg(SCLEX_CPP)->Arg(SCLEX_XML)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
