// Dragged shortcut-bar items arrive as byte records that any window may have made: the
// reader must refuse damaged ones cleanly, and what it accepts must write again.
#include <cstddef>
#include <cstdint>

#include "toolkit/views/shb_item_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SHBItemRecord record;
    if (!ReadSHBItemRecord(data, size, &record))
        return 0;
    if (HGLOBAL hGlobal = WriteSHBItemRecord(record))
        ::GlobalFree(hGlobal);
    return 0;
}
