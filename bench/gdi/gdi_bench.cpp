// Throughput of the fills, copies and text the painters use most, with plain memory
// operations on the same bytes as the yardstick.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/api.h"

namespace {

// At 4 bytes a pixel, each full-frame operation here touches 1920 × 1080 × 4 = 8,294,400 bytes.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// A memory DC with a display-format bitmap of the frame's size selected into it; the destructor
// selects the old bitmap back before deleting, since a bitmap still selected into a DC is not
// deleted.
struct Screen {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    Screen() {
        dc = CreateCompatibleDC(nullptr);
        // The display DC only gives the bitmap its format; a bitmap compatible with the new memory
        // DC would be monochrome.
        HDC display = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        bitmap = CreateCompatibleBitmap(display, kWidth, kHeight);
        DeleteDC(display);
        old = SelectObject(dc, bitmap);
    }
    ~Screen() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

void BM_Memset(benchmark::State& state) {
    std::vector<std::uint32_t> pixels(std::size_t(kWidth) * kHeight);
    for (auto _ : state) {
        // Writes 0x7F into every byte; size() * 4 because each element is one four-byte pixel.
        std::memset(pixels.data(), 0x7F, pixels.size() * 4);
        benchmark::DoNotOptimize(pixels.data());
    }
    // The same byte count as the GDI benchmarks, so their bytes per second compare directly with
    // memset and memcpy.
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_Memset);

void BM_FillRect(benchmark::State& state) {
    Screen screen;
    HBRUSH brush = CreateSolidBrush(RGB(10, 20, 30));
    RECT all{0, 0, kWidth, kHeight};
    for (auto _ : state) FillRect(screen.dc, &all, brush);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
    DeleteObject(brush);
}
BENCHMARK(BM_FillRect);

void BM_Memcpy(benchmark::State& state) {
    // from is filled with 1 and to is zeroed by the vector, so both are touched before timing.
    std::vector<std::uint32_t> from(std::size_t(kWidth) * kHeight, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_Memcpy);

void BM_BitBlt(benchmark::State& state) {
    // Two separate bitmaps, so the copy never reads from the memory it writes.
    Screen from, to;
    for (auto _ : state) BitBlt(to.dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}
BENCHMARK(BM_BitBlt);

void BM_BitBltToSurface(benchmark::State& state) {
    Screen from;
    auto surface = std::make_shared<corvale::gdi::Surface>(kWidth, kHeight);
    // The DC draws into the shared surface; it is released at the end, while surface still holds
    // its reference.
    HDC dc = corvale::gdi::CreateSurfaceDC(surface, POINT{0, 0}, RECT{0, 0, kWidth, kHeight});
    for (auto _ : state) BitBlt(dc, 0, 0, kWidth, kHeight, from.dc, 0, 0, SRCCOPY);
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
    corvale::gdi::ReleaseSurfaceDC(dc);
}
BENCHMARK(BM_BitBltToSurface);

// Ten thousand grid cells, each filled with the window colour and given a short text in
// the grid's default cell format, as a grid paints them.
void BM_DrawTextCells(benchmark::State& state) {
    Screen screen;
    HBRUSH window = CreateSolidBrush(RGB(255, 255, 255));
    // A negative height asks for characters 11 pixels high, not cells 11 pixels high.
    HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
    SelectObject(screen.dc, font);
    // Transparent, so DrawText leaves the cell's background to the FillRect before it.
    SetBkMode(screen.dc, TRANSPARENT);
    std::vector<std::string> texts;
    for (int i = 0; i < 10000; ++i) texts.push_back("https://example.com/page" + std::to_string(i));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Ten columns of 190 pixels and 60 rows of 18 fill 1900 × 1080. For i = 615: column 5,
            // row 61 % 60 = 1, giving left 950, top 18, right 1130, bottom 36. With 600 cells a
            // screen, 10,000 cells cover it about 16 times.
            RECT cell{(i % 10) * 190, (i / 10 % 60) * 18, (i % 10) * 190 + 180, (i / 10 % 60) * 18 + 18};
            FillRect(screen.dc, &cell, window);
            // -1 takes the length up to the terminator; DT_END_ELLIPSIS shortens URLs wider than
            // 180 pixels, and DT_NOPREFIX keeps an ampersand as text.
            DrawText(screen.dc, texts[i].c_str(), -1, &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
    // The font is deselected before it is deleted.
    SelectObject(screen.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(font);
    DeleteObject(window);
}
BENCHMARK(BM_DrawTextCells)->Unit(benchmark::kMillisecond);

// The fills alone of the cells above, so the text's share can be read off.
void BM_FillCells(benchmark::State& state) {
    Screen screen;
    HBRUSH window = CreateSolidBrush(RGB(255, 255, 255));
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            RECT cell{(i % 10) * 190, (i / 10 % 60) * 18, (i % 10) * 190 + 180, (i / 10 % 60) * 18 + 18};
            FillRect(screen.dc, &cell, window);
        }
    }
    // Same cells and brush as above without the text, so the difference between the two timings is
    // the text's cost.
    DeleteObject(window);
}
BENCHMARK(BM_FillCells)->Unit(benchmark::kMillisecond);

void BM_TextOut(benchmark::State& state) {
    Screen screen;
    SetBkMode(screen.dc, TRANSPARENT);
    const char* text = "The quick brown fox jumps over the lazy dog";
    int length = static_cast<int>(std::strlen(text));
    for (auto _ : state) TextOut(screen.dc, 10, 10, text, length);
    // Counted in characters, so the result reads as characters drawn per second.
    state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_TextOut);

}  // namespace

BENCHMARK_MAIN();
