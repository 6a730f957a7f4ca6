// Everything the registry area gives the program.
#pragma once
#include "platform/registry/profile.h"
#include "platform/registry/registry_api.h"
#include "platform/registry/registry_constants.h"
