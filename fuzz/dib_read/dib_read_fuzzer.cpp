// Bitmap files are picked by users: the reader must refuse damaged ones cleanly, and
// what it accepts must hold together well enough to be written and turned about.
#include <cstddef>
#include <cstdint>

#include "toolkit/decor/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    COXDIB dib;
    if (!dib.Read(&file))
        return 0;
    CMemFile out;
    dib.Write(&out);
    dib.Rotate(90);
    dib.Resize(3, 2);
    dib.HalftoneTo8Bit();
    return 0;
}
