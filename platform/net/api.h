// Everything the network area gives the program.
#pragma once
#include "platform/net/wininet_defs.h"
