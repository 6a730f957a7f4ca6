#include "platform/gdi/text.h"

#include <algorithm>
#include <climits>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <strings.h>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text_layout.h"

namespace corvale::gdi {

namespace {

// One lock for FreeType, fontconfig and the glyph caches.
std::mutex& TextMutex() {
    static std::mutex* mutex = new std::mutex;
    return *mutex;
}

// A glyph's pixels blended in one colour over one background colour.
struct BlendedGlyph {
    std::uint32_t color = 0;  // with the canvas's alpha byte
    std::uint32_t background = 0;
    std::vector<std::uint32_t> pixels;
};

struct Glyph {
    int advance = 0;
    int left = 0;  // from the pen position to the first column
    int top = 0;   // from the baseline up to the first row
    int width = 0;
    int rows = 0;
    std::vector<std::uint8_t> coverage;
    // Per row, the first and one past the last inked column, so blending skips blanks.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> inked;
    // The smallest box holding every inked pixel, from the glyph box's corner; empty
    // for a glyph without ink. Only these pixels can change when the glyph is drawn.
    int inkLeft = 0, inkTop = 0, inkWidth = 0, inkRows = 0;
    // Text mostly lands on one or two background colours (a grid's cells, its selected
    // row): the glyph blended over them is kept and copied as it stands. Kept under the
    // text lock like the rest of the cache.
    mutable std::array<BlendedGlyph, 2> blended;
    mutable std::size_t nextBlended = 0;
};

// One pixel of text: `coverage` of `color` (carrying the canvas's alpha byte) over `d`.
// An uncovered pixel keeps its own value.
inline std::uint32_t BlendPixel(std::uint32_t d, std::uint32_t color, unsigned coverage) {
    if (coverage == 0) return d;
    if (coverage == 255) return color;
    unsigned w = coverage + (coverage >> 7);  // 0..256
    unsigned inv = 256 - w;
    std::uint32_t outRb = (((d & 0xFF00FFu) * inv + (color & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    std::uint32_t outG = (((d & 0x00FF00u) * inv + (color & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return outRb | outG | (color & 0xFF000000u);
}

// Blends the glyph's pixels in `color` over `background` into the glyph's store, in
// place of the blend used least recently.
const std::uint32_t* BlendInto(const Glyph& g, std::uint32_t color, std::uint32_t background) {
    BlendedGlyph& b = g.blended[g.nextBlended];
    g.nextBlended = (g.nextBlended + 1) % g.blended.size();
    b.color = color;
    b.background = background;
    b.pixels.resize(g.coverage.size());
    for (std::size_t i = 0; i < g.coverage.size(); ++i) b.pixels[i] = BlendPixel(background, color, g.coverage[i]);
    return b.pixels.data();
}

// The glyph's pixels in `color` over `background`, from the glyph's store when it has them.
inline const std::uint32_t* BlendedOver(const Glyph& g, std::uint32_t color, std::uint32_t background) {
    for (const BlendedGlyph& b : g.blended)
        if (b.color == color && b.background == background && !b.pixels.empty()) return b.pixels.data();
    return BlendInto(g, color, background);
}

struct FaceFile {
    std::string path;
    int index = 0;
    bool synthBold = false;
    bool synthItalic = false;
};

// Windows face names and the installed families that stand in for them, in order. The
// user-interface faces that dialogs are laid out for get a face with their widths (the
// Arial-metric one), so that texts fill their controls as they were meant to; the wider
// face is only the fall-back.
struct Substitution {
    const char* face;
    std::vector<const char*> families;
};

const std::vector<Substitution>& Substitutions() {
    static const std::vector<Substitution> table = {
        {"MS Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"Microsoft Sans Serif", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Shell Dlg", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Shell Dlg 2", {"Liberation Sans", "DejaVu Sans"}},
        {"Tahoma", {"Liberation Sans", "DejaVu Sans"}},
        {"Verdana", {"DejaVu Sans"}},
        {"System", {"Liberation Sans", "DejaVu Sans"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"Helvetica", {"Liberation Sans", "DejaVu Sans"}},
        {"Courier", {"Liberation Mono", "DejaVu Sans Mono", "monospace"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono", "monospace"}},
        {"Fixedsys", {"DejaVu Sans Mono", "monospace"}},
        {"Terminal", {"DejaVu Sans Mono", "monospace"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif", "serif"}},
        {"Times", {"Liberation Serif", "DejaVu Serif", "serif"}},
    };
    return table;
}

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        FT_Init_FreeType(&lib);
        FcInit();
        // Fontconfig keeps its configuration and caches until told to let them go.
        std::atexit([] { FcFini(); });
        return lib;
    }();
    return library;
}

// A face name as the program gives it, without anything after a comma: style words
// written after commas are not part of a face name.
std::string CleanFaceName(const char* face) {
    std::string name(face ? face : "");
    if (auto comma = name.find(','); comma != std::string::npos) name.erase(comma);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    return name;
}

// A face's full name (the face and its style, as "Tahoma Bold") chooses that face in that
// style, as Windows matches full names of TrueType fonts: the style word is taken off the
// name and the weight or slant raised to it.
void TakeStyleFromFullName(std::string& face, int& weight, bool& italic) {
    static const struct {
        const char* suffix;
        bool bold;
        bool italic;
    } styles[] = {{" Bold Italic", true, true}, {" Bold", true, false}, {" Italic", false, true}};
    for (const auto& style : styles) {
        const std::size_t length = std::strlen(style.suffix);
        if (face.size() <= length || strcasecmp(face.c_str() + face.size() - length, style.suffix) != 0)
            continue;
        face.erase(face.size() - length);
        if (style.bold)
            weight = std::max(weight, static_cast<int>(FW_BOLD));
        italic = italic || style.italic;
        return;
    }
}

bool MatchFamily(const char* family, int weight, bool italic, bool requireFamily, FaceFile* out) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* matched = nullptr;
    int index = 0, matchedWeight = FC_WEIGHT_REGULAR, matchedSlant = FC_SLANT_ROMAN;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
    FcPatternGetInteger(match, FC_SLANT, 0, &matchedSlant);
    FcPatternGetString(match, FC_FAMILY, 0, &matched);
    if (ok && requireFamily) {
        bool generic = std::strcmp(family, "monospace") == 0 || std::strcmp(family, "serif") == 0 ||
                       std::strcmp(family, "sans-serif") == 0;
        ok = generic || (matched && strcasecmp(reinterpret_cast<const char*>(matched), family) == 0);
    }
    if (ok) {
        out->path = reinterpret_cast<const char*>(file);
        out->index = index;
        out->synthBold = weight >= 600 && matchedWeight < FC_WEIGHT_DEMIBOLD;
        out->synthItalic = italic && matchedSlant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return ok;
}

FaceFile FindFaceFile(const std::string& face, int weight, bool italic, BYTE pitchAndFamily) {
    static std::map<std::string, FaceFile> cache;
    std::string key = face + "|" + std::to_string(weight >= 600) + std::to_string(italic) + "|" +
                      std::to_string(pitchAndFamily);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    Library();
    FaceFile file;
    bool found = false;
    for (const Substitution& s : Substitutions()) {
        if (strcasecmp(s.face, face.c_str()) != 0) continue;
        for (const char* family : s.families)
            if (!found) found = MatchFamily(family, weight, italic, true, &file);
    }
    if (!found && !face.empty()) found = MatchFamily(face.c_str(), weight, italic, true, &file);
    if (!found) {
        // Unknown faces fall back by their family and pitch.
        BYTE family = pitchAndFamily & 0xF0;
        const char* generic = (pitchAndFamily & 0x3) == FIXED_PITCH || family == FF_MODERN ? "DejaVu Sans Mono"
                              : family == FF_ROMAN                                           ? "DejaVu Serif"
                                                                                             : "DejaVu Sans";
        found = MatchFamily(generic, weight, italic, true, &file) || MatchFamily("sans-serif", weight, italic, false, &file);
    }
    cache[key] = file;
    return file;
}

FT_Face OpenFace(const FaceFile& file) {
    static std::map<std::pair<std::string, int>, FT_Face> faces;
    auto key = std::make_pair(file.path, file.index);
    if (auto it = faces.find(key); it != faces.end()) return it->second;
    FT_Face face = nullptr;
    if (file.path.empty() || FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) face = nullptr;
    faces[key] = face;
    return face;
}

// Blends of the text colour onto one background, remembered per coverage value until
// another background or another run turns up. One for all runs (they draw under the
// text lock), so that a run need not clear it.
struct BlendMemory {
    std::uint32_t background = 0;
    std::uint32_t generation = 0;
    std::array<std::uint32_t, 256> result{}, stamp{};
    void Forget() {
        if (++generation == 0) {
            stamp.fill(0);
            generation = 1;
        }
    }
};

BlendMemory& RunBlends() {
    static BlendMemory* memory = new BlendMemory;
    return *memory;
}

// Four pixels at once, for the comparisons and copies of whole glyph rows.
using FourPixels = std::uint32_t __attribute__((vector_size(16)));

inline FourPixels LoadFour(const std::uint32_t* p) {
    FourPixels v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void StoreFour(std::uint32_t* p, FourPixels v) { std::memcpy(p, &v, sizeof v); }

// Marks in `differs` the bits in which a row of `width` pixels differs from `value4`.
// Rows of four or more are read four at a time: the first four, the last four, and
// those between (none for the usual glyph of up to eight).
inline void MarkDifferences(const std::uint32_t* row, int width, FourPixels value4, FourPixels& differs) {
    if (width < 4) {
        for (int x = 0; x < width; ++x) differs[0] |= row[x] ^ value4[0];
        return;
    }
    differs |= LoadFour(row) ^ value4;
    differs |= LoadFour(row + width - 4) ^ value4;
    for (int x = 4; x < width - 4; x += 4) differs |= LoadFour(row + x) ^ value4;
}

inline void CopyRow(const std::uint32_t* from, int width, std::uint32_t* to) {
    if (width < 4) {
        for (int x = 0; x < width; ++x) to[x] = from[x];
        return;
    }
    StoreFour(to, LoadFour(from));
    StoreFour(to + width - 4, LoadFour(from + width - 4));
    for (int x = 4; x < width - 4; x += 4) StoreFour(to + x, LoadFour(from + x));
}

inline bool AllZero(FourPixels v) {
    std::uint64_t low, high;
    std::memcpy(&low, &v, sizeof low);
    std::memcpy(&high, reinterpret_cast<const char*>(&v) + sizeof low, sizeof high);
    return (low | high) == 0;
}

// True when every pixel of `a` and of `b` is the one of `value4`.
inline bool BothAre(FourPixels a, FourPixels b, FourPixels value4) {
#if defined(__SSE2__)
    const auto same = (a == value4) & (b == value4);
    return _mm_movemask_epi8(reinterpret_cast<__m128i>(same)) == 0xFFFF;
#else
    return AllZero((a ^ value4) | (b ^ value4));
#endif
}

// Draws a glyph whose ink box lies inside the canvas at (left, top): each row of the
// ink box that lies on the colour under its first pixel gets the glyph blended over that
// colour copied in; a row on other colours (an earlier glyph's ink, a background
// pattern) goes to `blendRow` with its canvas row, to be blended pixel by pixel.
template <class BlendRow>
void DrawInkOverOneColour(const Canvas& canvas, const Glyph& g, int left, int top, std::uint32_t color,
                          BlendRow&& blendRow) {
    std::uint32_t* row = canvas.Row(top) + left;
    const std::uint32_t background = *row;
    const FourPixels background4 = {background, background, background, background};
    // Copied out, since writes through pixel pointers may alias anything.
    const std::ptrdiff_t stride = canvas.stride, glyphWidth = g.width;
    const int width = g.inkWidth, rows = g.inkRows;
    if (width >= 4 && width <= 8 && BothAre(LoadFour(row), LoadFour(row + width - 4), background4)) {
        // Most glyphs of text sizes, their first row on one colour: a row is two
        // overlapping groups of four pixels.
        const int tail = width - 4;
        const std::uint32_t* from = BlendedOver(g, color, background) + g.inkTop * glyphWidth + g.inkLeft;
        // The first row is known to lie on the colour.
        StoreFour(row, LoadFour(from));
        StoreFour(row + tail, LoadFour(from + tail));
        row += stride;
        from += glyphWidth;
        for (int r = 1; r < rows; ++r, row += stride, from += glyphWidth) {
            if (BothAre(LoadFour(row), LoadFour(row + tail), background4)) {
                StoreFour(row, LoadFour(from));
                StoreFour(row + tail, LoadFour(from + tail));
            } else {
                blendRow(top + r);
            }
        }
        return;
    }
    // The blended glyph's row for the current ink row, made when a row first needs it.
    const std::uint32_t* from = nullptr;
    auto blendedRow = [&](int r) {
        return BlendedOver(g, color, background) + (g.inkTop + r) * glyphWidth + g.inkLeft;
    };
    const bool narrow = width < 4 && left + 4 <= canvas.width;
    const std::uint32_t all = 0xFFFFFFFFu;
    const FourPixels mask = {all, width > 1 ? all : 0u, width > 2 ? all : 0u, 0u};
    for (int r = 0; r < rows; ++r, row += stride) {
        FourPixels differs = {};
        // Narrow rows are read four pixels wide when the canvas row goes on that far.
        if (narrow) differs = (LoadFour(row) ^ background4) & mask;
        else MarkDifferences(row, width, background4, differs);
        if (!AllZero(differs)) {
            blendRow(top + r);
            if (from) from += glyphWidth;
            continue;
        }
        if (!from) from = blendedRow(r);
        CopyRow(from, width, row);
        from += glyphWidth;
    }
}

}  // namespace

// A font realised at one pixel size, with its metrics and cached glyphs.
struct FontMetrics {
    FaceFile file;
    FT_Face face = nullptr;
    bool marlett = false;
    bool aliased = false;  // drawn without smoothing, as NONANTIALIASED_QUALITY asks
    int em = 12;
    int emWidth = 0;  // 0 keeps the face's proportions; else the width asked for
    TEXTMETRICA tm{};
    int underlinePosition = 1;  // below the baseline
    int lineThickness = 1;
    std::unordered_map<char32_t, Glyph> glyphs;
    const Glyph* ascii[128] = {};
    // The advances of the ASCII glyphs made so far (-1: not yet), read without a call.
    std::array<int, 128> asciiAdvance = UnknownAdvances();

    const Glyph& GlyphFor(char32_t c) { return c < 128 && ascii[c] ? *ascii[c] : MakeGlyph(c); }
    const Glyph& MakeGlyph(char32_t c);
    void ForgetGlyphs() {
        glyphs.clear();
        std::fill(std::begin(ascii), std::end(ascii), nullptr);
        asciiAdvance = UnknownAdvances();
    }
    static std::array<int, 128> UnknownAdvances() {
        std::array<int, 128> unknown;
        unknown.fill(-1);
        return unknown;
    }
};

namespace {

void SetSize(FontMetrics& f) {
    if (f.face) FT_Set_Pixel_Sizes(f.face, static_cast<FT_UInt>(f.emWidth), static_cast<FT_UInt>(f.em));
}

// Marlett's symbols, drawn as shapes in an em square so that they look the same
// everywhere: window buttons, arrows, check marks and bullets.
Glyph MarlettGlyph(char32_t c, int em) {
    Glyph g;
    g.advance = em;
    g.width = em;
    g.rows = em;
    g.left = 0;
    g.top = em;
    g.coverage.assign(static_cast<std::size_t>(em) * em, 0);
    auto set = [&](int x, int y) {
        if (x >= 0 && y >= 0 && x < em && y < em) g.coverage[std::size_t(y) * em + x] = 255;
    };
    auto box = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) set(x, y);
    };
    int thick = std::max(1, em / 9);
    // Triangles: `size` is the base; they point in one of four directions.
    auto triangle = [&](int size, int dir) {
        int half = (size + 1) / 2;
        int cx = em / 2, cy = em / 2;
        for (int i = 0; i < half; ++i) {
            int span = size - 2 * i;
            if (span <= 0) break;
            for (int k = 0; k < span; ++k) {
                int along = k - span / 2 + (size % 2 ? 0 : 0);
                switch (dir) {
                    case 0: set(cx + along, cy - half / 2 + i); break;  // down
                    case 1: set(cx + along, cy + half / 2 - i); break;  // up
                    case 2: set(cx - half / 2 + i, cy + along); break;  // right
                    case 3: set(cx + half / 2 - i, cy + along); break;  // left
                }
            }
        }
    };
    auto disc = [&](int diameter) {
        double r = diameter / 2.0, cx = em / 2.0, cy = em / 2.0;
        for (int y = 0; y < em; ++y)
            for (int x = 0; x < em; ++x)
                if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r) set(x, y);
    };
    int margin = std::max(1, em / 5);
    // An arrow is about half the em wide, but never fewer than three rows where it fits: a
    // two-row arrow embossed for a disabled button reads as a dash.
    const int arrowBase = em >= 6 ? std::max(5, em / 2 | 1) : em / 2 | 1;
    switch (c) {
        case U'0': box(margin, em - margin - thick, em - 2 * margin, em - margin); break;  // minimise
        case U'1':                                                                       // maximise
            box(margin, margin, em - margin, margin + 2 * thick);
            box(margin, margin, margin + thick, em - margin);
            box(em - margin - thick, margin, em - margin, em - margin);
            box(margin, em - margin - thick, em - margin, em - margin);
            break;
        case U'2': {  // restore: two overlapping windows
            int s = em - 2 * margin - 2;
            int ox = margin + 2, oy = margin;
            box(ox, oy, ox + s, oy + 2 * thick);
            box(ox + s - thick, oy, ox + s, oy + s);
            int bx = margin, by = margin + 3;
            box(bx, by, bx + s, by + 2 * thick);
            box(bx, by, bx + thick, std::min(em, by + s));
            box(bx + s - thick, by, bx + s, std::min(em, by + s));
            box(bx, std::min(em, by + s) - thick, bx + s, std::min(em, by + s));
            break;
        }
        case U'3': triangle(arrowBase, 3); break;
        case U'4': triangle(arrowBase, 2); break;
        case U'5': triangle(arrowBase, 1); break;
        case U'6': triangle(arrowBase, 0); break;
        case U'7': triangle(em / 3 | 1, 3); break;
        case U'8': triangle(em / 3 | 1, 2); break;
        case U'a': {  // check mark: the classic 7 x 7 tick, whole pixels as large as the em allows
            static constexpr const char* kTick[7] = {"......#", ".....##", "#...###", "##.###.",
                                                     "#####..", ".###...", "..#...."};
            const int scale = std::max(1, em / 9);
            const int origin = (em - 7 * scale) / 2;
            for (int ty = 0; ty < 7; ++ty)
                for (int tx = 0; tx < 7; ++tx)
                    if (kTick[ty][tx] == '#')
                        box(origin + tx * scale, origin + ty * scale, origin + (tx + 1) * scale,
                            origin + (ty + 1) * scale);
            break;
        }
        case U'h': disc(std::max(2, em / 3)); break;
        case U'i':
        case U'n': disc(std::max(3, em / 2)); break;
        case U'r': {  // close cross
            int lo = margin, hi = em - margin;
            for (int i = lo; i < hi; ++i) {
                for (int t = 0; t <= thick; ++t) {
                    set(i + t, i);
                    set(hi - 1 - (i - lo) + t, i);
                }
            }
            break;
        }
        default: break;
    }
    return g;
}

}  // namespace

const Glyph& FontMetrics::MakeGlyph(char32_t c) {
    auto it = glyphs.find(c);
    if (it != glyphs.end()) return it->second;
    Glyph g;
    if (c < 0x20 && c != U'\t') {
        // Control characters (line breaks inside single-line text) show nothing.
    } else if (marlett) {
        g = MarlettGlyph(c, em);
    } else if (face) {
        SetSize(*this);
        FT_UInt index = FT_Get_Char_Index(face, c);
        // Unsmoothed glyphs are the smoothed glyphs' outlines, hinted alike and only
        // rendered in two colours: hinted for the two-colour grid some would get other
        // advances, and a text would take other room in each quality (Windows keeps its
        // smoothed text as wide as its unsmoothed text).
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0) {
            FT_GlyphSlot slot = face->glyph;
            int extra = 0;
            if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
                if (file.synthBold) {
                    FT_Pos strength = std::max<FT_Pos>(64, (static_cast<FT_Pos>(em) << 6) / 24);
                    FT_Outline_Embolden(&slot->outline, strength);
                    extra = static_cast<int>(strength >> 6);
                }
                if (file.synthItalic) {
                    FT_Matrix shear{0x10000, 0x3800, 0, 0x10000};
                    FT_Outline_Transform(&slot->outline, &shear);
                }
            }
            g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + extra;
            if (FT_Render_Glyph(slot, aliased ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
                const FT_Bitmap& bm = slot->bitmap;
                g.left = slot->bitmap_left;
                g.top = slot->bitmap_top;
                g.width = static_cast<int>(bm.width);
                g.rows = static_cast<int>(bm.rows);
                g.coverage.resize(static_cast<std::size_t>(g.width) * g.rows);
                for (int y = 0; y < g.rows; ++y) {
                    const unsigned char* src = bm.buffer + std::ptrdiff_t(y) * bm.pitch;
                    std::uint8_t* dst = g.coverage.data() + std::size_t(y) * g.width;
                    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
                        for (int x = 0; x < g.width; ++x) dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
                    } else {
                        std::memcpy(dst, src, static_cast<std::size_t>(g.width));
                    }
                }
            }
        }
    }
    g.inked.resize(static_cast<std::size_t>(g.rows));
    for (int y = 0; y < g.rows; ++y) {
        const std::uint8_t* row = g.coverage.data() + std::size_t(y) * g.width;
        int first = 0, last = g.width;
        while (first < last && !row[first]) ++first;
        while (last > first && !row[last - 1]) --last;
        g.inked[static_cast<std::size_t>(y)] = {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last)};
    }
    int inkRight = 0, inkBottom = 0;
    g.inkLeft = g.width;
    g.inkTop = g.rows;
    for (int y = 0; y < g.rows; ++y) {
        auto [first, last] = g.inked[static_cast<std::size_t>(y)];
        if (first == last) continue;
        g.inkLeft = std::min<int>(g.inkLeft, first);
        inkRight = std::max<int>(inkRight, last);
        g.inkTop = std::min(g.inkTop, y);
        inkBottom = y + 1;
    }
    if (inkRight == 0) g.inkLeft = g.inkTop = 0;
    g.inkWidth = inkRight - g.inkLeft;
    g.inkRows = inkBottom - g.inkTop;
    const Glyph& stored = glyphs.emplace(c, std::move(g)).first->second;
    if (c < 128) {
        ascii[c] = &stored;  // nodes of the map never move
        asciiAdvance[c] = stored.advance;
    }
    return stored;
}

namespace {

int Ceil26(double v) { return static_cast<int>(std::ceil(v - 1e-9)); }

std::shared_ptr<FontMetrics> Realise(const LOGFONTA& lf, int deviceHeight, int deviceWidth) {
    static std::map<std::string, std::shared_ptr<FontMetrics>> realised;
    char faceBuffer[LF_FACESIZE + 1] = {};
    std::memcpy(faceBuffer, lf.lfFaceName, LF_FACESIZE);
    std::string face = CleanFaceName(faceBuffer);
    bool italic = lf.lfItalic != 0;
    int weight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : static_cast<int>(lf.lfWeight);
    TakeStyleFromFullName(face, weight, italic);
    std::string key = face + "|" + std::to_string(weight) + "|" + std::to_string(italic) + "|" +
                      std::to_string(deviceHeight) + "|" + std::to_string(deviceWidth) + "|" +
                      std::to_string(lf.lfPitchAndFamily) + "|" + std::to_string(lf.lfQuality == NONANTIALIASED_QUALITY);
    if (auto it = realised.find(key); it != realised.end()) return it->second;

    auto f = std::make_shared<FontMetrics>();
    f->marlett = strcasecmp(face.c_str(), "Marlett") == 0;
    f->aliased = lf.lfQuality == NONANTIALIASED_QUALITY;
    TEXTMETRICA& tm = f->tm;
    if (f->marlett) {
        f->em = std::max(1, deviceHeight == 0 ? 13 : std::abs(deviceHeight));
        tm.tmHeight = f->em;
        tm.tmAscent = f->em;
        tm.tmAveCharWidth = f->em;
        tm.tmMaxCharWidth = f->em;
        tm.tmCharSet = SYMBOL_CHARSET;
        tm.tmPitchAndFamily = TMPF_TRUETYPE | TMPF_VECTOR | FF_DECORATIVE;
    } else {
        f->file = FindFaceFile(face, weight, italic, lf.lfPitchAndFamily);
        f->face = OpenFace(f->file);
        double upem = 2048, winAscent = 1900, winDescent = 500, lineGap = 0, hheaAscent = 1900, hheaDescent = 500;
        double avgWidth = 0, maxAdvance = 0;
        if (f->face) {
            upem = f->face->units_per_EM ? f->face->units_per_EM : 2048;
            hheaAscent = f->face->ascender;
            hheaDescent = -f->face->descender;
            lineGap = f->face->height - (f->face->ascender - f->face->descender);
            winAscent = hheaAscent;
            winDescent = hheaDescent;
            maxAdvance = f->face->max_advance_width;
            if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f->face, FT_SFNT_OS2))) {
                if (os2->usWinAscent + os2->usWinDescent > 0) {
                    winAscent = os2->usWinAscent;
                    winDescent = os2->usWinDescent;
                }
                avgWidth = os2->xAvgCharWidth;
            }
        }
        // A negative height is the character height, a positive one the cell height.
        double em;
        if (deviceHeight < 0) em = -deviceHeight;
        else if (deviceHeight > 0) em = deviceHeight * upem / (winAscent + winDescent);
        else em = 12;
        f->em = std::max(1, static_cast<int>(std::lround(em)));
        double scale = f->em / upem;
        tm.tmAscent = Ceil26(winAscent * scale);
        tm.tmDescent = Ceil26(winDescent * scale);
        tm.tmHeight = tm.tmAscent + tm.tmDescent;
        tm.tmInternalLeading = std::max(0, static_cast<int>(tm.tmHeight) - f->em);
        double external = lineGap - ((winAscent + winDescent) - (hheaAscent + hheaDescent));
        tm.tmExternalLeading = std::max(0, static_cast<int>(std::lround(external * scale)));
        tm.tmMaxCharWidth = std::max(1, static_cast<int>(std::lround(maxAdvance * scale)));
        tm.tmCharSet = lf.lfCharSet == SYMBOL_CHARSET ? SYMBOL_CHARSET : ANSI_CHARSET;
        bool fixed = f->face && FT_IS_FIXED_WIDTH(f->face);
        // The pitch bit is set for variable-pitch fonts, as Windows reports it.
        tm.tmPitchAndFamily = static_cast<BYTE>((fixed ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                                (lf.lfPitchAndFamily & 0xF0));
        f->lineThickness = std::max(1, f->em / 14);
        f->underlinePosition = std::max(1, static_cast<int>(tm.tmDescent) / 2);
        int xAdvance = f->GlyphFor(U'x').advance;
        tm.tmAveCharWidth = avgWidth > 0 ? std::max(1, static_cast<int>(std::lround(avgWidth * scale))) : xAdvance;
        if (deviceWidth > 0 && f->face) {
            // A width asks for the average character width: the glyphs stretch to it.
            double stretch = double(deviceWidth) / tm.tmAveCharWidth;
            f->emWidth = std::max(1, static_cast<int>(std::lround(f->em * stretch)));
            f->ForgetGlyphs();
            tm.tmAveCharWidth = deviceWidth;
            tm.tmMaxCharWidth = std::max(1, static_cast<int>(std::lround(tm.tmMaxCharWidth * stretch)));
        }
        if (f->file.synthBold) tm.tmOverhang = 0;
    }
    tm.tmWeight = weight;
    tm.tmItalic = italic;
    tm.tmUnderlined = lf.lfUnderline;
    tm.tmStruckOut = lf.lfStrikeOut;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = kScreenDpi;
    realised[key] = f;
    return f;
}

}  // namespace

std::string ResolvedFontFile(const char* faceName, int weight, bool italic) {
    std::lock_guard<std::mutex> lock(TextMutex());
    std::string face = CleanFaceName(faceName);
    TakeStyleFromFullName(face, weight, italic);
    return FindFaceFile(face, weight, italic, 0).path;
}

// ---- Decoding ----

std::u32string DecodeUtf8(const char* text, int count, std::vector<int>* byteEnds) {
    std::u32string out;
    DecodeUtf8Into(text, count, byteEnds, out);
    return out;
}

void DecodeUtf8Into(const char* text, int count, std::vector<int>* byteEnds, std::u32string& out) {
    out.clear();
    if (!text) return;
    std::size_t n = count < 0 ? std::strlen(text) : static_cast<std::size_t>(count);
    out.resize(n);  // at most one character a byte
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    char32_t* to = out.data();
    std::size_t i = 0;
    if (!byteEnds) {
        // Plain ASCII needs no decoding.
        while (i < n && s[i] < 0x80) *to++ = s[i++];
    }
    while (i < n) {
        unsigned c = s[i];
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        char32_t cp = 0xFFFD;
        if (len == 0 || i + len > n) {
            len = 1;
        } else if (len == 1) {
            cp = c;
        } else {
            cp = c & (0x7F >> len);
            bool ok = true;
            for (int k = 1; k < len; ++k) {
                if ((s[i + k] & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            if (!ok) {
                cp = 0xFFFD;
                len = 1;
            }
        }
        *to++ = cp;
        i += len;
        if (byteEnds) byteEnds->push_back(static_cast<int>(i));
    }
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::u32string DecodeUtf16(const WCHAR* text, int count) {
    std::u32string out;
    if (!text) return out;
    std::size_t n = 0;
    if (count < 0) {
        while (text[n]) ++n;
    } else {
        n = static_cast<std::size_t>(count);
    }
    for (std::size_t i = 0; i < n; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(c);
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// ---- Text on a DC ----

TextContext::TextContext(HDC hdc) : lock(TextMutex()) {
    dc = DCOf(hdc);
    if (!dc) return;
    FontObject* font = SelectedFont(dc);
    if (!font) font = Lookup<FontObject>(StockObject(SYSTEM_FONT), ObjectKind::Font);
    int height = font->logfont.lfHeight;
    // Stock fonts are made for the screen; a printer gets them at the same size on paper.
    if (font->stock && dc->type == DCType::Printer) height = MulDiv(height, dc->deviceDpi, kScreenDpi);
    int device = height == 0 ? 0 : (height < 0 ? -ScaleY(dc->state, -height) : ScaleY(dc->state, height));
    if (height != 0 && device == 0) device = height < 0 ? -1 : 1;
    int width = font->logfont.lfWidth ? ScaleX(dc->state, std::abs(font->logfont.lfWidth)) : 0;
    if (!font->resolved || font->resolvedHeight != device || font->resolvedWidth != width) {
        font->resolved = Realise(font->logfont, device, width);
        font->resolvedHeight = device;
        font->resolvedWidth = width;
    }
    metrics = font->resolved;
    asciiAdvances = metrics->asciiAdvance.data();
    logfont = font->logfont;
}

TextContext::~TextContext() = default;

int TextContext::GlyphAdvance(char32_t c) {
    if (c == U'\t' && !metrics->marlett) c = U' ';
    return metrics->GlyphFor(c).advance + dc->state.textCharExtra;
}

int TextContext::Width(const std::u32string& text, std::size_t from, std::size_t to) {
    int w = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i) w += Advance(text[i]);
    return w;
}

const TEXTMETRICA& TextContext::Metrics() const { return metrics->tm; }

int TextContext::ToLogicalX(int device) const {
    if (dc->state.mapMode == MM_TEXT) return device;
    return static_cast<int>(std::llabs(std::int64_t(device) * dc->state.windowExtent.cx / dc->state.viewportExtent.cx));
}

int TextContext::ToLogicalY(int device) const {
    if (dc->state.mapMode == MM_TEXT) return device;
    return static_cast<int>(std::llabs(std::int64_t(device) * dc->state.windowExtent.cy / dc->state.viewportExtent.cy));
}

int TextContext::ToDeviceX(int logical) const { return ScaleX(dc->state, logical); }

// Draws a run of text with its top-left cell corner at (x, y) in canvas pixels.
void TextContext::DrawRun(const Canvas& canvas, const Region& clip, int x, int y, const std::u32string& text,
                          const std::vector<int>* dx, const RECT* clipRect, int underlineFrom, int underlineTo) {
    const TEXTMETRICA& tm = metrics->tm;
    std::uint32_t color = CanvasColor(canvas, dc->state.textColor);
    int baseline = y + tm.tmAscent;
    double angle = logfont.lfEscapement / 10.0 * M_PI / 180.0;
    bool rotated = logfont.lfEscapement % 3600 != 0;

    // Pixels go through the clip: one rectangle is tested directly, more through the list.
    const RECT* single = clip.Rects().size() == 1 ? &clip.Rects()[0] : nullptr;
    auto visible = [&](int cx, int cy) {
        if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) return false;
        if (clipRect && (cx < clipRect->left || cx >= clipRect->right || cy < clipRect->top || cy >= clipRect->bottom))
            return false;
        if (single) return cx >= single->left && cx < single->right && cy >= single->top && cy < single->bottom;
        return clip.Contains(cx, cy);
    };
    auto blend = [&](int cx, int cy, std::uint8_t a) {
        if (!visible(cx, cy)) return;
        std::uint32_t& px = canvas.Row(cy)[cx];
        if (canvas.mono || a == 255) {
            if (canvas.mono && a < 128) return;
            px = color | canvas.alpha;
            return;
        }
        std::uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8) {
            int d = (px >> shift) & 0xFF, s = (color >> shift) & 0xFF;
            out |= static_cast<std::uint32_t>(d + (s - d) * a / 255) << shift;
        }
        px = out | canvas.alpha;
    };
    // The run's width is needed only for lines under or through it and for turning it.
    int width = 0;
    if (rotated || logfont.lfUnderline || logfont.lfStrikeOut)
        for (std::size_t i = 0; i < text.size(); ++i) width += dx ? (*dx)[i] : Advance(text[i]);
    int height = tm.tmHeight;

    if (!rotated) {
        // Each glyph's box is cut to the canvas, the clip rectangle and a one-rectangle
        // clip first, so the inner loop only blends.
        RECT bounds{0, 0, canvas.width, canvas.height};
        auto cut = [](RECT& r, const RECT& by) {
            r.left = std::max(r.left, by.left);
            r.top = std::max(r.top, by.top);
            r.right = std::min(r.right, by.right);
            r.bottom = std::min(r.bottom, by.bottom);
        };
        if (clipRect) cut(bounds, *clipRect);
        if (single) cut(bounds, *single);
        bool exact = single != nullptr || clip.IsEmpty();
        if (clip.IsEmpty()) bounds = RECT{0, 0, 0, 0};
        const std::uint32_t solid = color | canvas.alpha;
        BlendMemory& memory = RunBlends();
        memory.Forget();
        // One glyph blended pixel by pixel over what lies under it, in canvas rows
        // [rowFrom, rowTo) cut to the bounds.
        auto blendGlyph = [&](const Glyph& g, int gx0, int gy0, int rowFrom, int rowTo) {
            int x0 = std::max<int>(gx0, bounds.left), x1 = std::min<int>(gx0 + g.width, bounds.right);
            int y0 = std::max<int>({gy0, bounds.top, rowFrom});
            int y1 = std::min<int>({gy0 + g.rows, bounds.bottom, rowTo});
            if (x0 >= x1 || y0 >= y1) return;
            for (int cy = y0; cy < y1; ++cy) {
                const std::uint8_t* cover = g.coverage.data() + std::size_t(cy - gy0) * g.width - gx0;
                std::uint32_t* row = canvas.Row(cy);
                auto span = g.inked[static_cast<std::size_t>(cy - gy0)];
                int from = std::max(x0, gx0 + span.first), to = std::min(x1, gx0 + span.second);
                if (!exact || canvas.mono) {
                    for (int cx = from; cx < to; ++cx) {
                        unsigned a = cover[cx];
                        if (a) blend(cx, cy, static_cast<std::uint8_t>(a));
                    }
                    continue;
                }
                for (int cx = from; cx < to; ++cx) {
                    unsigned a = cover[cx];
                    if (a == 0) continue;
                    if (a == 255) {
                        row[cx] = solid;
                        continue;
                    }
                    std::uint32_t d = row[cx];
                    // Blends onto one background are remembered per coverage value until
                    // another background turns up.
                    if (d == memory.background && memory.stamp[a] == memory.generation) {
                        row[cx] = memory.result[a];
                        continue;
                    }
                    if (d != memory.background) {
                        memory.background = d;
                        memory.Forget();
                    }
                    std::uint32_t out = BlendPixel(d, solid, a);
                    memory.result[a] = out;
                    memory.stamp[a] = memory.generation;
                    row[cx] = out;
                }
            }
        };
        const bool copies = exact && !canvas.mono;
        // Held apart from the pixels, which writes through pixel pointers might reach.
        FontMetrics& font = *metrics;
        const char32_t* characters = text.data();
        const std::size_t count = text.size();
        const int* advances = dx ? dx->data() : nullptr;
        const RECT inside = bounds;
        int pen = x;
        for (std::size_t i = 0; i < count; ++i) {
            const char32_t c = characters[i];
            const Glyph& g = font.GlyphFor(c == U'\t' ? U' ' : c);
            const int gx0 = pen + g.left, gy0 = baseline - g.top;
            pen += advances ? advances[i] : Advance(c);
            if (g.inkWidth == 0) continue;  // only inked pixels ever change
            const int left = gx0 + g.inkLeft, top = gy0 + g.inkTop;
            if (!copies || left < inside.left || top < inside.top || left + g.inkWidth > inside.right ||
                top + g.inkRows > inside.bottom) {
                blendGlyph(g, gx0, gy0, INT_MIN, INT_MAX);
                continue;
            }
            DrawInkOverOneColour(canvas, g, left, top, solid,
                                 [&](int row) { blendGlyph(g, gx0, gy0, row, row + 1); });
        }
        auto line = [&](int from, int to, int top) {
            for (int t = 0; t < metrics->lineThickness; ++t)
                for (int px = x + from; px < x + to; ++px) blend(px, y + top + t, 255);
        };
        if (logfont.lfUnderline) line(0, width, tm.tmAscent + metrics->underlinePosition);
        if (logfont.lfStrikeOut) line(0, width, tm.tmAscent - std::max(1, static_cast<int>(tm.tmAscent) / 3));
        if (underlineFrom < underlineTo) line(underlineFrom, underlineTo, tm.tmAscent + metrics->underlinePosition);
        return;
    }

    // Rotated runs are rendered into a coverage buffer of their cell, which is then
    // turned about the reference point.
    int pad = metrics->em;  // glyphs may reach past their advance
    int bufferWidth = width + 2 * pad;
    if (bufferWidth <= 0 || height <= 0) return;
    std::vector<std::uint8_t> cover(static_cast<std::size_t>(bufferWidth) * height, 0);
    auto stamp = [&](int bx, int by, std::uint8_t a) {
        if (bx < 0 || by < 0 || bx >= bufferWidth || by >= height) return;
        std::uint8_t& c = cover[std::size_t(by) * bufferWidth + bx];
        c = std::max(c, a);
    };
    int pen = pad;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const Glyph& g = metrics->GlyphFor(text[i] == U'\t' ? U' ' : text[i]);
        for (int gy = 0; gy < g.rows; ++gy)
            for (int gx = 0; gx < g.width; ++gx)
                if (std::uint8_t a = g.coverage[std::size_t(gy) * g.width + gx])
                    stamp(pen + g.left + gx, tm.tmAscent - g.top + gy, a);
        pen += dx ? (*dx)[i] : Advance(text[i]);
    }
    auto line = [&](int from, int to, int top) {
        for (int t = 0; t < metrics->lineThickness; ++t)
            for (int bx = pad + from; bx < pad + to; ++bx) stamp(bx, top + t, 255);
    };
    if (logfont.lfUnderline) line(0, width, tm.tmAscent + metrics->underlinePosition);
    if (logfont.lfStrikeOut) line(0, width, tm.tmAscent - std::max(1, static_cast<int>(tm.tmAscent) / 3));
    if (underlineFrom < underlineTo) line(underlineFrom, underlineTo, tm.tmAscent + metrics->underlinePosition);
    // Turn about the pivot (the reference point of TextOut, else the run's corner):
    // the buffer's (pad, 0) is the unrotated cell corner (x, y); y grows downwards and
    // angles count anticlockwise.
    POINT centre = pivot ? *pivot : POINT{x, y};
    double c = std::cos(angle), s = std::sin(angle);
    // Only the box around the turned corners of the buffer can receive ink.
    double minX = 1e18, minY = 1e18, maxX = -1e18, maxY = -1e18;
    for (double bx : {0.0, double(bufferWidth)}) {
        for (double by : {0.0, double(height)}) {
            double dx = x - pad + bx - centre.x, dy = y + by - centre.y;
            double rx = dx * c + dy * s, ry = -dx * s + dy * c;
            minX = std::min(minX, rx);
            maxX = std::max(maxX, rx);
            minY = std::min(minY, ry);
            maxY = std::max(maxY, ry);
        }
    }
    for (int oy = static_cast<int>(std::floor(minY)) - 1; oy <= static_cast<int>(std::ceil(maxY)) + 1; ++oy) {
        for (int ox = static_cast<int>(std::floor(minX)) - 1; ox <= static_cast<int>(std::ceil(maxX)) + 1; ++ox) {
            double u = ox * c - oy * s;  // inverse rotation of the offset from the pivot
            double v = ox * s + oy * c;
            int bx = static_cast<int>(std::floor(centre.x + u + 0.5)) - x + pad;
            int by = static_cast<int>(std::floor(centre.y + v + 0.5)) - y;
            if (bx < 0 || by < 0 || bx >= bufferWidth || by >= height) continue;
            if (std::uint8_t a = cover[std::size_t(by) * bufferWidth + bx]) blend(centre.x + ox, centre.y + oy, a);
        }
    }
}

}  // namespace corvale::gdi

using namespace corvale::gdi;

HFONT CreateFontIndirect(const LOGFONTA* logfont) {
    if (!logfont) return nullptr;
    auto font = std::make_unique<FontObject>();
    font->logfont = *logfont;
    // A face name always ends inside its 32 bytes, however long the one given.
    font->logfont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return AddHandle<HFONT>(std::move(font));
}

HFONT CreateFontIndirectW(const LOGFONTW* logfont) {
    if (!logfont) return nullptr;
    LOGFONTA a{};
    std::memcpy(&a, logfont, offsetof(LOGFONTW, lfFaceName));
    std::u32string face = DecodeUtf16(logfont->lfFaceName, -1);
    std::string utf8 = EncodeUtf8(face.substr(0, LF_FACESIZE - 1));
    std::strncpy(a.lfFaceName, utf8.c_str(), LF_FACESIZE - 1);
    return CreateFontIndirect(&a);
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, LPCSTR face) {
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

namespace {

BOOL TextOutCore(HDC hdc, int x, int y, UINT options, const RECT* rect, const std::u32string& text, const INT* dx) {
    TextContext t(hdc);
    if (!t.dc) return FALSE;
    DCObject* dc = t.dc;
    CanvasAccess access(dc);
    if (!access.Valid()) return TRUE;
    const Canvas& canvas = access.canvas();
    const Region& clip = ClipOf(dc, canvas);
    const TEXTMETRICA& tm = t.Metrics();
    std::vector<int> advances;
    int width = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        int a = dx ? t.ToDeviceX(dx[i]) : t.Advance(text[i]);
        advances.push_back(a);
        width += a;
    }
    UINT align = dc->state.textAlign;
    POINT ref = (align & TA_UPDATECP) ? dc->state.current : POINT{x, y};
    POINT device = ToDevice(dc->state, ref);
    device.x += dc->origin.x;
    device.y += dc->origin.y;
    int left = device.x, top = device.y;
    switch (align & TA_CENTER) {
        case TA_CENTER: left -= width / 2; break;
        case TA_RIGHT: left -= width; break;
        default: break;
    }
    if ((align & TA_BASELINE) == TA_BASELINE) top -= tm.tmAscent;
    else if (align & TA_BOTTOM) top -= tm.tmHeight;
    std::optional<RECT> clipRect;
    if (rect) {
        RECT r = RectToDevice(dc->state, *rect);
        r.left += dc->origin.x;
        r.right += dc->origin.x;
        r.top += dc->origin.y;
        r.bottom += dc->origin.y;
        if (options & ETO_OPAQUE) {
            BrushObject bk;
            bk.style = BS_SOLID;
            bk.color = dc->state.bkColor;
            PaintRegion(dc, canvas, Region(r), &bk, 0xF0);
        }
        if (options & ETO_CLIPPED) clipRect = r;
    }
    if (dc->state.bkMode == OPAQUE && !(rect && (options & ETO_OPAQUE)) && t.logfont.lfEscapement % 3600 == 0) {
        BrushObject bk;
        bk.style = BS_SOLID;
        bk.color = dc->state.bkColor;
        Region cell(RECT{left, top, left + width, top + static_cast<LONG>(tm.tmHeight)});
        if (clipRect) cell = cell.Intersect(*clipRect);
        PaintRegion(dc, canvas, cell, &bk, 0xF0);
    }
    t.pivot = device;
    t.DrawRun(canvas, clip, left, top, text, &advances, clipRect ? &*clipRect : nullptr, 0, 0);
    if (align & TA_UPDATECP) {
        POINT end = ToLogical(dc->state, POINT{device.x - dc->origin.x + width, device.y - dc->origin.y});
        dc->state.current.x = end.x;
    }
    return TRUE;
}

}  // namespace

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    return TextOutCore(hdc, x, y, 0, nullptr, DecodeUtf8(text, count, nullptr), nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    if (count < 0) return FALSE;
    return TextOutCore(hdc, x, y, 0, nullptr, DecodeUtf16(text, count), nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
    std::vector<int> ends;
    std::u32string decoded = DecodeUtf8(text, text ? static_cast<int>(count) : 0, &ends);
    std::vector<INT> perChar;
    if (dx) {
        // Widths come per byte; a character takes the sum of its bytes' widths.
        int start = 0;
        for (int end : ends) {
            int sum = 0;
            for (int b = start; b < end; ++b) sum += dx[b];
            perChar.push_back(sum);
            start = end;
        }
    }
    return TextOutCore(hdc, x, y, options, rect, decoded, dx ? perChar.data() : nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const INT* dx) {
    return TextOutCore(hdc, x, y, options, rect, DecodeUtf16(text, text ? static_cast<int>(count) : 0), dx);
}

namespace {

int TabStop(TextContext& t, int x, int origin, int tabPositions, const INT* tabStops) {
    int rel = x - origin;
    if (tabPositions > 0 && tabStops) {
        for (int i = 0; i < tabPositions; ++i) {
            int stop = t.ToDeviceX(std::abs(tabStops[i]));
            if (stop > rel) return origin + stop;
        }
        if (tabPositions == 1) {
            int step = t.ToDeviceX(std::abs(tabStops[0]));
            if (step > 0) return origin + (rel / step + 1) * step;
        }
    }
    int step = 8 * t.Metrics().tmAveCharWidth;
    return origin + (rel / step + 1) * step;
}

}  // namespace

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int count, int tabPositions, const INT* tabStops, int tabOrigin) {
    std::u32string decoded = DecodeUtf8(text, count, nullptr);
    int width = 0, height = 0;
    {
        TextContext t(hdc);
        if (!t.dc) return 0;
        height = t.Metrics().tmHeight;
    }
    std::size_t start = 0;
    int pen = x;
    for (std::size_t i = 0; i <= decoded.size(); ++i) {
        if (i < decoded.size() && decoded[i] != U'\t') continue;
        std::u32string run = decoded.substr(start, i - start);
        TextOutCore(hdc, pen, y, 0, nullptr, run, nullptr);
        TextContext t(hdc);
        pen += t.ToLogicalX(t.Width(run, 0, run.size()));
        if (i < decoded.size()) pen = tabOrigin + t.ToLogicalX(TabStop(t, t.ToDeviceX(pen - tabOrigin), 0, tabPositions, tabStops));
        start = i + 1;
    }
    width = pen - x;
    return MAKELONG(width, height);
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int count, int tabPositions, const INT* tabStops) {
    TextContext t(hdc);
    if (!t.dc) return 0;
    std::u32string decoded = DecodeUtf8(text, count, nullptr);
    int pen = 0;
    for (char32_t c : decoded) {
        if (c == U'\t') pen = TabStop(t, pen, 0, tabPositions, tabStops);
        else pen += t.Advance(c);
    }
    return static_cast<DWORD>(MAKELONG(t.ToLogicalX(pen), t.ToLogicalY(t.Metrics().tmHeight)));
}

namespace {

BOOL ExtentOf(HDC hdc, const std::u32string& text, LPSIZE size) {
    if (!size) return FALSE;
    TextContext t(hdc);
    if (!t.dc) return FALSE;
    size->cx = t.ToLogicalX(t.Width(text, 0, text.size()));
    size->cy = t.ToLogicalY(t.Metrics().tmHeight);
    return TRUE;
}

}  // namespace

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int count, LPSIZE size) {
    if (count < 0) return FALSE;
    return ExtentOf(hdc, DecodeUtf8(text, count, nullptr), size);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size) {
    if (count < 0) return FALSE;
    return ExtentOf(hdc, DecodeUtf16(text, count), size);
}

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
    if (count < 0 || !size) return FALSE;
    TextContext t(hdc);
    if (!t.dc) return FALSE;
    std::vector<int> ends;
    std::u32string decoded = DecodeUtf8(text, count, &ends);
    int pen = 0, fitted = 0, start = 0;
    for (std::size_t i = 0; i < decoded.size(); ++i) {
        pen += t.Advance(decoded[i]);
        int logical = t.ToLogicalX(pen);
        if (maxExtent < 0 || logical <= maxExtent) fitted = ends[i];
        if (dx)
            for (int b = start; b < ends[i]; ++b) dx[b] = logical;
        start = ends[i];
    }
    if (fit) *fit = fitted;
    size->cx = t.ToLogicalX(pen);
    size->cy = t.ToLogicalY(t.Metrics().tmHeight);
    return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRICA metrics) {
    if (!metrics) return FALSE;
    TextContext t(hdc);
    if (!t.dc) return FALSE;
    *metrics = t.Metrics();
    if (t.dc->state.mapMode != MM_TEXT) {
        metrics->tmHeight = t.ToLogicalY(metrics->tmHeight);
        metrics->tmAscent = t.ToLogicalY(metrics->tmAscent);
        metrics->tmDescent = t.ToLogicalY(metrics->tmDescent);
        metrics->tmInternalLeading = t.ToLogicalY(metrics->tmInternalLeading);
        metrics->tmExternalLeading = t.ToLogicalY(metrics->tmExternalLeading);
        metrics->tmAveCharWidth = t.ToLogicalX(metrics->tmAveCharWidth);
        metrics->tmMaxCharWidth = t.ToLogicalX(metrics->tmMaxCharWidth);
    }
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW metrics) {
    TEXTMETRICA a;
    if (!metrics || !GetTextMetrics(hdc, &a)) return FALSE;
    std::memcpy(metrics, &a, offsetof(TEXTMETRICA, tmFirstChar));
    metrics->tmFirstChar = a.tmFirstChar;
    metrics->tmLastChar = 0xFFFD;
    metrics->tmDefaultChar = a.tmDefaultChar;
    metrics->tmBreakChar = a.tmBreakChar;
    metrics->tmItalic = a.tmItalic;
    metrics->tmUnderlined = a.tmUnderlined;
    metrics->tmStruckOut = a.tmStruckOut;
    metrics->tmPitchAndFamily = a.tmPitchAndFamily;
    metrics->tmCharSet = a.tmCharSet;
    return TRUE;
}

BOOL GetCharWidth32(HDC hdc, UINT first, UINT last, LPINT widths) {
    if (!widths || last < first) return FALSE;
    TextContext t(hdc);
    if (!t.dc) return FALSE;
    for (UINT c = first; c <= last; ++c) widths[c - first] = t.ToLogicalX(t.Advance(static_cast<char32_t>(c)));
    return TRUE;
}

int GetTextFace(HDC hdc, int count, LPSTR name) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return 0;
    FontObject* font = SelectedFont(dc);
    if (!font) return 0;
    const char* face = font->logfont.lfFaceName;
    int length = static_cast<int>(strnlen(face, LF_FACESIZE));
    if (!name) return length + 1;
    if (count <= 0) return 0;
    int n = std::min(length, count - 1);
    std::memcpy(name, face, static_cast<std::size_t>(n));
    name[n] = '\0';
    return n;
}

UINT SetTextAlign(HDC hdc, UINT align) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return GDI_ERROR;
    UINT previous = dc->state.textAlign;
    dc->state.textAlign = align;
    return previous;
}

UINT GetTextAlign(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc ? dc->state.textAlign : GDI_ERROR;
}

int SetTextCharacterExtra(HDC hdc, int extra) {
    DCObject* dc = DCOf(hdc);
    if (!dc) return static_cast<int>(0x80000000u);
    int previous = dc->state.textCharExtra;
    dc->state.textCharExtra = extra;
    return previous;
}

int GetTextCharacterExtra(HDC hdc) {
    DCObject* dc = DCOf(hdc);
    return dc ? dc->state.textCharExtra : static_cast<int>(0x80000000u);
}

namespace {

struct EnumeratedFace {
    const char* face;
    DWORD type;
    BYTE charSet;
    BYTE pitchAndFamily;
};

// Every face of the substitution table, with the kind of font Windows has under
// that name, and the symbol face the layer draws itself.
const EnumeratedFace kEnumeratedFaces[] = {
    {"Arial", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Courier", RASTER_FONTTYPE, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Courier New", TRUETYPE_FONTTYPE, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Fixedsys", RASTER_FONTTYPE, ANSI_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Marlett", TRUETYPE_FONTTYPE, SYMBOL_CHARSET, DEFAULT_PITCH | FF_DECORATIVE},
    {"MS Sans Serif", RASTER_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"MS Shell Dlg", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"System", RASTER_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Tahoma", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
    {"Terminal", RASTER_FONTTYPE, OEM_CHARSET, FIXED_PITCH | FF_MODERN},
    {"Times New Roman", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN},
    {"Verdana", TRUETYPE_FONTTYPE, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS},
};

int EnumerateFaces(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM data) {
    if (!proc || !DCOf(hdc)) return 0;
    int result = 1;
    for (const EnumeratedFace& e : kEnumeratedFaces) {
        if (face && strcasecmp(face, e.face) != 0) continue;
        LOGFONTA lf{};
        lf.lfHeight = 16;
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = e.charSet;
        lf.lfPitchAndFamily = e.pitchAndFamily;
        std::strncpy(lf.lfFaceName, e.face, LF_FACESIZE - 1);
        HFONT font = CreateFontIndirect(&lf);
        HGDIOBJ old = SelectObject(hdc, font);
        TEXTMETRICA tm{};
        GetTextMetrics(hdc, &tm);
        SelectObject(hdc, old);
        DeleteObject(font);
        lf.lfHeight = tm.tmHeight;
        lf.lfWidth = tm.tmAveCharWidth;
        result = proc(&lf, &tm, e.type, data);
        if (!result) break;
    }
    return result;
}

}  // namespace

int EnumFonts(HDC hdc, LPCSTR face, FONTENUMPROC proc, LPARAM data) { return EnumerateFaces(hdc, face, proc, data); }

int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
    return EnumerateFaces(hdc, family, proc, data);
}
