// A workspace archive comes from a file or a registry value anyone may have written: a
// damaged one must be refused whole, with no crash, no unbounded allocation and no object
// of a class the archive has no business holding.
#include <cstddef>
#include <cstdint>

#include "toolkit/bars/workspace_state.h"

// What lives for the process (the screen metrics the dock state scales by) is made once
// before the inputs, so it does not count as a leak of the first one.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    COXWorkspaceState state;
    CByteArray data;
    state.SaveToBytes(data);
    state.LoadFromBytes(data);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CByteArray bytes;
    bytes.SetSize(static_cast<INT_PTR>(size));
    for (std::size_t i = 0; i < size; ++i)
        bytes[static_cast<INT_PTR>(i)] = data[i];
    COXWorkspaceState state;
    state.LoadFromBytes(bytes);
    return 0;
}
