// Umbrella header: the program includes this name; it only gathers our area headers.
#pragma once
#if __has_include("platform/com/api.h")
#include "platform/com/api.h"
#endif
#if __has_include("platform/web/url_history.h")
#include "platform/web/url_history.h"
#endif
