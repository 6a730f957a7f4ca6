// The program's entry point: the one application object and the platform's main.
#include "sitemap/corvale_app.h"

CCorvaleApp theApp;

int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
