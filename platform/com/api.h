// Everything the COM area gives the program.
#pragma once
#include "platform/com/unknown.h"
#include "platform/com/guid.h"
#include "platform/com/com_init.h"
#include "platform/com/task_memory.h"
#include "platform/com/class_registry.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/com/dispatch.h"
#include "platform/com/data_object.h"
#include "platform/com/drag_drop.h"
#include "platform/com/ole_clipboard.h"
#include "platform/com/ole_control.h"
