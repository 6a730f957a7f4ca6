// Umbrella header: the program includes this name; it only gathers our area headers.
#pragma once
#if __has_include("platform/core/api.h")
#include "platform/core/api.h"
#endif
#if __has_include("platform/registry/api.h")
#include "platform/registry/api.h"
#endif
#if __has_include("platform/gdi/api.h")
#include "platform/gdi/api.h"
#endif
#if __has_include("platform/user/api.h")
#include "platform/user/api.h"
#endif
#if __has_include("platform/shell/api.h")
#include "platform/shell/api.h"
#endif
