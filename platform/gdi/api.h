// Everything the drawing layer gives the program.
#pragma once
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/region.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/icon.h"
#include "platform/gdi/surface.h"
#if __has_include("platform/gdi/text.h")
#include "platform/gdi/text.h"
#endif
#if __has_include("platform/gdi/user_draw.h")
#include "platform/gdi/user_draw.h"
#endif
#if __has_include("platform/gdi/image_list.h")
#include "platform/gdi/image_list.h"
#endif
#include "platform/gdi/gdiplus.h"
#include "platform/gdi/image_codecs.h"
#if __has_include("platform/gdi/printing.h")
#include "platform/gdi/printing.h"
#endif
