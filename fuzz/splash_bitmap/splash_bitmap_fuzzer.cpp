// Splash pictures are bitmap files the user picks: the loader must refuse damaged ones
// cleanly, and the outline traced from what it accepts must end.
#include <cstddef>
#include <cstdint>

#include "afxwin.h"
#include "toolkit/customize/splash_wnd.h"

namespace {

class FuzzedSplash : public COXSplashWnd {
public:
    BOOL Load(const std::uint8_t* data, std::size_t size) {
        if (!m_dib.LoadPacked(data, static_cast<DWORD>(size)))
            return FALSE;
        return SetUpRegion(TRUE, CLR_DEFAULT, nullptr, 8);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Pictures past a few thousand pixels only make the trace slow, not different.
    if (size > 4096)
        return 0;
    FuzzedSplash splash;
    splash.Load(data, size);
    return 0;
}
