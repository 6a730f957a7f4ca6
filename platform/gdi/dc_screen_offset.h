// Where the surface behind a DC lies on the screen. The window system answers for the
// DCs of windows, so that GetDCOrgEx reports screen coordinates as callers expect; the
// provider gives false for every other DC.
#pragma once

#include "platform/core/wintypes.h"

namespace corvale::gdi {

using SurfaceScreenOffsetProvider = bool (*)(HDC hdc, POINT* offset);
void SetSurfaceScreenOffsetProvider(SurfaceScreenOffsetProvider provider);

}  // namespace corvale::gdi
