// Internal to the drawing layer: text decoding and the realised font of a DC, shared
// by the text calls and DrawText's layout.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/gdi_object.h"

namespace corvale::gdi {

// Code points of UTF-8 text (bad bytes become U+FFFD one by one); `byteEnds` receives
// the byte offset after each character.
std::u32string DecodeUtf8(const char* text, int count, std::vector<int>* byteEnds);
// The same into `out`, whose storage is reused.
void DecodeUtf8Into(const char* text, int count, std::vector<int>* byteEnds, std::u32string& out);
std::u32string DecodeUtf16(const WCHAR* text, int count);
std::string EncodeUtf8(const std::u32string& text);

struct FontMetrics;

// The font selected in a DC, realised at the DC's scale, held under the text lock for
// the life of the context.
class TextContext {
public:
    explicit TextContext(HDC hdc);
    ~TextContext();
    TextContext(const TextContext&) = delete;
    TextContext& operator=(const TextContext&) = delete;

    int Advance(char32_t c) {  // device pixels
        // Letters met before come from the font's table without a call.
        if (c < 128 && c != U'\t' && asciiAdvances && asciiAdvances[c] >= 0)
            return asciiAdvances[c] + dc->state.textCharExtra;
        return GlyphAdvance(c);
    }
    int Width(const std::u32string& text, std::size_t from, std::size_t to);
    int GlyphAdvance(char32_t c);
    const TEXTMETRICA& Metrics() const;  // device pixels
    int ToLogicalX(int device) const;
    int ToLogicalY(int device) const;
    int ToDeviceX(int logical) const;

    // Draws a run with its cell's top-left corner at (x, y) in canvas pixels, with
    // optional per-character advances and an underline under [underlineFrom, underlineTo)
    // pixels of the run.
    void DrawRun(const Canvas& canvas, const Region& clip, int x, int y, const std::u32string& text,
                 const std::vector<int>* dx, const RECT* clipRect, int underlineFrom, int underlineTo);

    std::unique_lock<std::mutex> lock;
    DCObject* dc = nullptr;
    std::shared_ptr<FontMetrics> metrics;
    const int* asciiAdvances = nullptr;
    LOGFONTA logfont{};
    // Rotated text turns about this canvas point when set.
    std::optional<POINT> pivot;
};

}  // namespace corvale::gdi
