// The question a bar asks the main window before a drag by its empty area: a non-zero
// answer means the frame docks bars into its size dock bars.
#pragma once

#include "platform/core/wintypes.h"

constexpr UINT WM_OX_QUERYDOCKINGMODE = 0x045C;
