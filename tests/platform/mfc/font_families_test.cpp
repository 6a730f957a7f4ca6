// The families the font dialog offers: the drawing layer's usual faces and the
// installed ones, each once, in order, with the fixed-pitch ones marked.
#include "platform/mfc/font_families.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>

#include "platform/gdi/gdi_types.h"

namespace corvale::mfc {
namespace {

const FontFamily* Find(const std::vector<FontFamily>& families, const char* face) {
    // strcasecmp makes the lookup ignore case; the returned pointer points into the vector and is
    // null when the face is absent.
    auto it = std::find_if(families.begin(), families.end(),
                           [face](const FontFamily& f) { return strcasecmp(f.face.c_str(), face) == 0; });
    return it == families.end() ? nullptr : &*it;
}

TEST(FontFamiliesTest, UsualFacesAreListedWithTheirPitch) {
    std::vector<FontFamily> families = InstalledFontFamilies();
    struct Case {
        const char* face;
        bool fixed;
    } const cases[] = {{"Arial", false}, {"Courier New", true}, {"Times New Roman", false}, {"Tahoma", false}};
    for (const Case& c : cases) {
        const FontFamily* family = Find(families, c.face);
        ASSERT_NE(family, nullptr) << c.face;
        // The face is compared exactly here, so the stored spelling must match the expected one
        // even though Find ignores case.
        EXPECT_EQ(family->face, c.face);
        EXPECT_EQ(family->fixedPitch, c.fixed) << c.face;
    }
    EXPECT_EQ(Find(families, "Marlett"), nullptr) << "the symbol face is drawn by the layer, not written with";
}

TEST(FontFamiliesTest, InstalledFamiliesJoinOnceEachInOrder) {
    std::vector<FontFamily> families = InstalledFontFamilies();
    const FontFamily* dejaVuMono = Find(families, "DejaVu Sans Mono");
    ASSERT_NE(dejaVuMono, nullptr) << "the installed monospace family is offered";
    EXPECT_TRUE(dejaVuMono->fixedPitch);
    // Each name must sort strictly before the next, ignoring case, which also shows that no face
    // appears twice.
    for (size_t i = 1; i < families.size(); ++i)
        EXPECT_LT(strcasecmp(families[i - 1].face.c_str(), families[i].face.c_str()), 0)
            << families[i - 1].face << " before " << families[i].face;
    // Each name leaves room for the terminator in a LOGFONT's LF_FACESIZE-byte face field.
    for (const FontFamily& family : families)
        EXPECT_LT(family.face.size(), static_cast<size_t>(LF_FACESIZE)) << family.face;
}

}  // namespace
}  // namespace corvale::mfc
