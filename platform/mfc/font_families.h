// The font families a person can choose from in the font dialog.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::mfc {

struct FontFamily {
    std::string face;
    bool fixedPitch = false;
    BYTE charSet = 0;
};

// The faces the drawing layer knows by their usual names, and every scalable family
// installed on the machine, each once (names compared without case), sorted by name.
// The symbol face the layer draws itself is not a font to write with and is left out.
std::vector<FontFamily> InstalledFontFamilies();

}  // namespace corvale::mfc
