// The state images a list or tree view with check boxes makes for itself: image 0 is
// empty, 1 an unchecked and 2 a checked box, each 16 pixels square.
#pragma once

#include "platform/gdi/image_list.h"

namespace corvale::controls::look {

constexpr int kStateImageSide = 16;

HIMAGELIST MakeCheckBoxStateImages();

}  // namespace corvale::controls::look
