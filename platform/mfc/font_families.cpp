#include "platform/mfc/font_families.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <algorithm>

#include "platform/gdi/api.h"

namespace corvale::mfc {

namespace {

int CALLBACK CollectFace(const LOGFONTA* logfont, const TEXTMETRICA*, DWORD, LPARAM data) {
    if (logfont->lfCharSet == SYMBOL_CHARSET)
        return 1;
    auto* families = reinterpret_cast<std::vector<FontFamily>*>(data);
    families->push_back(FontFamily{logfont->lfFaceName, (logfont->lfPitchAndFamily & 3) == FIXED_PITCH,
                                   logfont->lfCharSet});
    return 1;
}

void CollectInstalled(std::vector<FontFamily>* families) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    if (!fonts)
        return;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch || !family)
            continue;
        std::string face(reinterpret_cast<const char*>(family));
        // A LOGFONT holds a face of fewer than 32 bytes; a longer one could not be chosen.
        if (face.empty() || face.size() >= LF_FACESIZE)
            continue;
        int spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(fonts->fonts[i], FC_SPACING, 0, &spacing);
        families->push_back(FontFamily{face, spacing == FC_MONO || spacing == FC_CHARCELL, ANSI_CHARSET});
    }
    FcFontSetDestroy(fonts);
}

}  // namespace

std::vector<FontFamily> InstalledFontFamilies() {
    std::vector<FontFamily> families;
    HDC dc = CreateCompatibleDC(nullptr);
    EnumFontFamilies(dc, nullptr, &CollectFace, reinterpret_cast<LPARAM>(&families));
    DeleteDC(dc);
    CollectInstalled(&families);
    // The layer's names come first, so a family listed by both keeps its usual kind.
    std::stable_sort(families.begin(), families.end(), [](const FontFamily& a, const FontFamily& b) {
        return strcasecmp(a.face.c_str(), b.face.c_str()) < 0;
    });
    std::vector<FontFamily> unique;
    for (const FontFamily& family : families) {
        if (!unique.empty() && strcasecmp(unique.back().face.c_str(), family.face.c_str()) == 0) {
            // Any font of the family with fixed cells makes it a fixed-pitch family.
            unique.back().fixedPitch = unique.back().fixedPitch || family.fixedPitch;
            continue;
        }
        unique.push_back(family);
    }
    return unique;
}

}  // namespace corvale::mfc
