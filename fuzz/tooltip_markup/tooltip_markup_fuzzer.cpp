// Tooltip texts can carry page titles, addresses and window titles: the markup drawer
// must survive any style sheet and any markup, stay fast, and open nothing but web and
// mail links. The input is a style sheet, a NUL byte, then the markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "controls/tooltip/html_drawer.h"
#include "platform/shell/launcher.h"

namespace {

struct Canvas {
    Canvas() {
        HDC screen = ::GetDC(nullptr);
        dc = ::CreateCompatibleDC(screen);
        bitmap = ::CreateCompatibleBitmap(screen, 400, 300);
        ::ReleaseDC(nullptr, screen);
        ::SelectObject(dc, bitmap);
    }
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
};

corvale::shell::LaunchRecorder& Recorder() {
    static corvale::shell::LaunchRecorder recorder;
    return recorder;
}

}  // namespace

// Fontconfig keeps what it parsed of its configuration until the process ends; that is
// not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    (void)argc;
    (void)argv;
    setenv("CORVALE_DISPLAY", "headless", 1);
    unsetenv("DISPLAY");
    char folder[] = "/tmp/tooltip-fuzz-XXXXXX";
    if (mkdtemp(folder))
        setenv("CORVALE_HOME", folder, 1);
    corvale::shell::SetLauncherRecorder(&Recorder());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Canvas canvas;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string sheet = split == std::string::npos ? std::string() : input.substr(0, split);
    std::string markup = split == std::string::npos ? input : input.substr(split + 1);
    markup = markup.c_str();

    CPPHtmlDrawer drawer;
    if (split != std::string::npos)
        drawer.SetCssStyles(sheet.c_str());
    CDC* dc = CDC::FromHandle(canvas.dc);
    drawer.MeasureOutput(dc, markup.c_str());
    drawer.DrawOutput(dc, markup.c_str(), CRect(0, 0, 400, 300));

    Recorder().launches.clear();
    const auto areas = drawer.GetHyperlinkAreas();
    for (const HyperlinkArea& area : areas)
        drawer.OnLButtonDown(CPoint(area.left, area.top));
    for (const corvale::shell::LaunchRecord& launch : Recorder().launches) {
        if (launch.argv.size() != 2)
            std::abort();
        const std::string scheme = corvale::shell::UrlScheme(launch.argv[1]);
        if (scheme != "http" && scheme != "https" && scheme != "mailto")
            std::abort();
    }
    return 0;
}
