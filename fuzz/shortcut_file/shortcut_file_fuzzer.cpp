// A shortcut file may be damaged or made by anyone: the loader must never read past
// the data, must change no chord for a file that fails a check, and what it loads must
// write back to a file that loads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/shortcuts/accelerator_manager.h"

namespace {

void Register(CAcceleratorManager& manager) {
    manager.AddCommandAccel(FVIRTKEY | FCONTROL, 57600, 'N', "File - New", true);
    manager.AddCommandAccel(FVIRTKEY | FCONTROL, 57601, 'O', "File - Open", true);
    manager.AddCommand(57616, "File - Open Last File");
    manager.AddCommand(57665, "File - Exit");
    manager.AddCommandAccel(FVIRTKEY, 100, VK_F5, "Tools - Refresh", false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An exact copy of the input, so any read past it is caught.
    std::vector<BYTE> file(data, data + size);
    CAcceleratorManager manager;
    Register(manager);
    manager.LoadFileBytes(file.empty() ? nullptr : file.data(), file.size());
    const std::vector<BYTE> loaded = manager.GetFileBytes();

    // A command left without chords of the user's is not written, so its defaults come
    // back at the next load: the first file written may differ from the second, but from
    // then on a written file loads and writes back the same.
    CAcceleratorManager again;
    Register(again);
    again.LoadFileBytes(loaded.data(), loaded.size());
    const std::vector<BYTE> settled = again.GetFileBytes();

    CAcceleratorManager third;
    Register(third);
    third.LoadFileBytes(settled.data(), settled.size());
    if (third.GetFileBytes() != settled)
        std::abort();  // a written file did not survive a load and a write
    return 0;
}
