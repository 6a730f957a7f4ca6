// The program as users get it, with the tour's probe inside: the same application
// object and resources, and the probe answering in the folder CORVALE_TOUR_PROBE names.
#include <cstdlib>

#include "sitemap/corvale_app.h"
#include "tests/e2e/program_tour/tour_probe.h"

CCorvaleApp theApp;

int main(int argc, char** argv) {
    if (const char* folder = std::getenv("CORVALE_TOUR_PROBE"))
        corvale::tour::StartProbe(folder);
    return AfxWinMain(argc, argv);
}
