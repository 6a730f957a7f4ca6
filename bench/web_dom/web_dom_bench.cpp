// A large local page: loading it (parse, layout and the first drawing) and walking
// its elements by number; and a page whose script builds its content. Aims: each load
// under 300 ms, the walk under 20 ms and linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "platform/com/api.h"
#include "platform/gdi/api.h"
#include "platform/web/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/layout.h"

namespace {

using corvale::web::BlankBrowser;
using corvale::web::HtmlDocument;

// About 2 MB in 20,000 elements: paragraphs of text with links, fields and tables.
std::string MakePage(int elements) {
    // made starts at 4 because html, head, title and body are already in the string.
    std::string page = "<html><head><title>Large page</title></head><body>";
    int made = 4;
    // Text enough that the page comes to about 100 bytes an element.
    std::string words;
    for (int w = 0; w < 7; ++w)
        words += "word" + std::to_string(w) + " lorem ipsum dolor sit amet ";
    // The loop cycles through four shapes and stops once made reaches the target, so the page can
    // overshoot by up to three elements: at 19,998 a table adds 4 and gives 20,002.
    for (int i = 0; made < elements; ++i) {
        switch (i % 4) {
        case 0:
            page += "<p id='p" + std::to_string(i) + "'>" + words + "</p>";
            made += 1;
            break;
        case 1:
            page += "<div><a href='page" + std::to_string(i) + ".html' name='a" + std::to_string(i) + "'>" + words +
                    "</a></div>";
            made += 2;
            break;
        case 2:
            // The input's value takes only the first 40 characters of the words.
            page += "<form><input name='f" + std::to_string(i) + "' value='" + words.substr(0, 40) + "'></form>";
            made += 2;
            break;
        default:
            page += "<table><tr><td>" + words + "</td></tr></table>";
            made += 4;  // table, tbody, tr, td
            break;
        }
    }
    return page + "</body></html>";
}

const std::string& PagePath() {
    // The lambda runs once, so the page is written on the first call only; the name carries the
    // process id, and main removes the file.
    static const std::string path = [] {
        std::string file = "/tmp/corvale_web_dom_bench_" + std::to_string(getpid()) + ".html";
        std::ofstream(file, std::ios::binary) << MakePage(20000);
        return file;
    }();
    return path;
}

// An 800 x 600 memory DC with a bitmap selected into it; the destructor selects the old object
// back first, so the bitmap is no longer selected when it is deleted.
struct Canvas {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ old;
    Canvas() {
        // The display DC only supplies the format for the bitmap and is deleted right away.
        HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        bitmap = CreateCompatibleBitmap(display, 800, 600);
        DeleteDC(display);
        old = SelectObject(dc, bitmap);
    }
    ~Canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// A page whose script makes 10,000 elements, one at a time, and places each.
const std::string& ScriptedPagePath() {
    // Written once, like the large page, and removed in main.
    static const std::string path = [] {
        std::string file = "/tmp/corvale_web_dom_bench_scripted_" + std::to_string(getpid()) + ".html";
        std::ofstream(file, std::ios::binary)
            << "<html><head><title>Built by its script</title></head><body><div id='list'></div><script>"
               "var list = document.getElementById('list');"
               "for (var i = 0; i < 10000; ++i) {"
               "  var item = document.createElement(i % 2 ? 'p' : 'div');"
               "  item.innerText = 'item ' + i + ' lorem ipsum dolor sit amet';"
               "  list.appendChild(item);"
               "}</script></body></html>";
        return file;
    }();
    return path;
}

// The default argument is evaluated on each call; the caller owns the browser and ends it with
// Release.
BlankBrowser* LoadPage(const std::string& path = PagePath()) {
    auto* browser = new BlankBrowser;
    BSTR url = corvale::web::BstrOfText("file://" + path);
    browser->Navigate(url, nullptr, nullptr, nullptr, nullptr);
    SysFreeString(url);
    return browser;
}

// The timed part is navigation, sizing the client area and drawing from the root onto the canvas;
// the release falls outside the timing.
void BM_LoadLayOutAndDraw(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        BlankBrowser* browser = LoadPage();
        HtmlDocument* document = browser->Document();
        document->SetClientSize(800, 600);
        corvale::web::DrawNode(canvas.dc, *document, document->Root(), POINT{0, 0});
        state.PauseTiming();
        browser->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadLayOutAndDraw)->Unit(benchmark::kMillisecond);

void BM_ScriptBuildsThePage(benchmark::State& state) {
    Canvas canvas;
    for (auto _ : state) {
        BlankBrowser* browser = LoadPage(ScriptedPagePath());
        HtmlDocument* document = browser->Document();
        document->SetClientSize(800, 600);
        corvale::web::DrawNode(canvas.dc, *document, document->Root(), POINT{0, 0});
        state.PauseTiming();
        // The element count is taken after the script has run, which shows whether all 10,000
        // items were built.
        state.counters["elements"] = static_cast<double>(document->AllElements().size());
        browser->Release();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScriptBuildsThePage)->Unit(benchmark::kMillisecond);

// The parser's share of the load: the page's bytes to the document's nodes.
void BM_ParseOnly(benchmark::State& state) {
    // The page is read before the loop, so only ParseDocument is timed.
    std::ifstream file(PagePath(), std::ios::binary);
    std::string page((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    state.counters["bytes"] = static_cast<double>(page.size());
    for (auto _ : state)
        benchmark::DoNotOptimize(corvale::web::ParseDocument(page));
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond);

// The page is loaded once, outside the loop; each pass fetches the collection and asks for every
// element by number, releasing both references each time.
void BM_WalkAllByItem(benchmark::State& state) {
    BlankBrowser* browser = LoadPage();
    HtmlDocument* document = browser->Document();
    for (auto _ : state) {
        IHTMLElementCollection* all = nullptr;
        document->get_all(&all);
        LONG length = 0;
        all->get_length(&length);
        for (LONG i = 0; i < length; ++i) {
            // The same VT_I4 variant is passed as both the name and the index arguments of item.
            VARIANT index;
            VariantInit(&index);
            index.vt = VT_I4;
            index.lVal = i;
            IDispatch* item = nullptr;
            all->item(index, index, &item);
            IHTMLElement* element = nullptr;
            item->QueryInterface(IID_IHTMLElement, reinterpret_cast<void**>(&element));
            benchmark::DoNotOptimize(element);
            element->Release();
            item->Release();
        }
        all->Release();
        state.counters["elements"] = length;
    }
    browser->Release();
}
BENCHMARK(BM_WalkAllByItem)->Unit(benchmark::kMillisecond);

}  // namespace

// A main of its own, so the temporary pages can be removed after every benchmark has run; calling
// the path functions here writes any page no benchmark used before deleting it.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::remove(PagePath().c_str());
    std::remove(ScriptedPagePath().c_str());
    return 0;
}
