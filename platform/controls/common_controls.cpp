/*
 * Registers the window classes of every control in this library in two guarded groups: the
 * standard dialog classes first, then the common controls. The public InitCommonControls entry
 * points both lead into the full registration. Each group keeps its own static flag, so repeated
 * calls do no further work.
 */
#include "platform/controls/common_controls.h"

#include "platform/controls/animation.h"
#include "platform/controls/button.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/combo_box_ex.h"
#include "platform/controls/date_time_picker.h"
#include "platform/controls/edit.h"
#include "platform/controls/header.h"
#include "platform/controls/hot_key.h"
#include "platform/controls/ip_address.h"
#include "platform/controls/list_box.h"
#include "platform/controls/list_view.h"
#include "platform/controls/month_calendar.h"
#include "platform/controls/progress.h"
#include "platform/controls/rebar.h"
#include "platform/controls/rich_edit.h"
#include "platform/controls/scroll_bar.h"
#include "platform/controls/static_control.h"
#include "platform/controls/status_bar.h"
#include "platform/controls/tab_control.h"
#include "platform/controls/toolbar.h"
#include "platform/controls/tooltip.h"
#include "platform/controls/trackbar.h"
#include "platform/controls/tree_view.h"
#include "platform/controls/up_down.h"

namespace corvale::controls {

void RegisterStandardControls() {
    // The flag is set before the registrations run, so a call that re-enters from one of them
    // returns at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterButtonClass();
    RegisterStaticClass();
    RegisterEditClass();
    RegisterListBoxClasses();
    RegisterComboBoxClass();
    RegisterScrollBarClass();
}

void RegisterAllControls() {
    // The standard group comes first and keeps its own guard, so calling this after
    // RegisterStandardControls registers only the remaining classes.
    RegisterStandardControls();
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    RegisterProgressClass();
    RegisterUpDownClass();
    RegisterTabControlClass();
    RegisterStatusBarClass();
    RegisterToolTipClass();
    RegisterToolbarClass();
    RegisterRebarClass();
    RegisterTreeViewClass();
    RegisterHeaderClass();
    RegisterListViewClass();
    RegisterHotKeyClass();
    RegisterDateTimePickerClass();
    RegisterAnimationClass();
    RegisterRichEditClasses();
    RegisterMonthCalendarClass();
    RegisterComboBoxExClass();
    RegisterTrackbarClass();
    RegisterIpAddressClass();
}

}  // namespace corvale::controls

void InitCommonControls() { corvale::controls::RegisterAllControls(); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // Only the exact structure size is accepted. dwICC is never read, so any class mask, including
    // zero, registers everything and gives TRUE.
    if (!init || init->dwSize != kInitCommonControlsExSize)
        return FALSE;
    // The classes cost nothing until used, so every request registers them all.
    corvale::controls::RegisterAllControls();
    return TRUE;
}
