// Images come from files and pages the program does not control: every decoder must
// refuse damaged data cleanly.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace corvale::gdi;
    DecodedImage image;
    DecodeImage(data, size, &image);
    if (HBITMAP bitmap = BitmapFromBmpFile(data, size, true))
        DeleteObject(bitmap);
    if (HBITMAP bitmap = BitmapFromPackedDib(data, size, false))
        DeleteObject(bitmap);
    if (HICON icon = IconFromIcoFile(data, size, 16, 16, true))
        DestroyIcon(icon);
    return 0;
}
