// Everything the controls give the program.
#pragma once
#include "platform/controls/common_controls.h"
#include "platform/controls/button.h"
#include "platform/controls/static_control.h"
#include "platform/controls/edit.h"
#include "platform/controls/list_box.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/scroll_bar.h"
#include "platform/controls/progress.h"
#include "platform/controls/up_down.h"
#include "platform/controls/tab_control.h"
