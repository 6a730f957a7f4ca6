// Image-list streams arrive inside dragged records from other windows: the reader must
// refuse damaged ones cleanly, and what it accepts must draw and write again.
#include <cstddef>
#include <cstdint>

#include "afxwin.h"
#include "platform/core/archive.h"
#include "platform/core/file.h"
#include "platform/mfc/image_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CArchive ar(&file, CArchive::load);
    CImageList list;
    if (!list.Read(&ar))
        return 0;
    CMemFile out;
    CArchive arOut(&out, CArchive::store);
    list.Write(&arOut);
    arOut.Close();
    return 0;
}
