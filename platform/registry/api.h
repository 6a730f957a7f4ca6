// Everything the registry area gives the program.
#pragma once
#include "platform/registry/registry_constants.h"
#include "platform/registry/registry_api.h"
#if __has_include("platform/registry/profile.h")
#include "platform/registry/profile.h"
#endif
