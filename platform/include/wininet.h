// Umbrella header: the program includes this name; it only gathers our area headers.
#pragma once
#if __has_include("platform/core/api.h")
#include "platform/core/api.h"
#endif
#if __has_include("platform/net/api.h")
#include "platform/net/api.h"
#endif
#if __has_include("platform/web/url_cache.h")
#include "platform/web/url_cache.h"
#include "platform/web/connection_options.h"
#endif
