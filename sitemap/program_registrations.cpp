/*
 * Registers the program's window messages and clipboard formats once, through a function-local
 * static, and holds a reference to the result in a namespace-scope object so that the registering
 * runs while this module is initialized rather than at the first call.
 */
#include "sitemap/program_registrations.h"

#include "toolkit/bars/command_drag.h"

namespace {

ProgramRegistrations RegisterProgramNames() {
    ProgramRegistrations r;
    // Both trace fields register the same name, so the system gives them the same number.
    r.traceListChange = ::RegisterWindowMessage("UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}");
    r.traceWindowChange = ::RegisterWindowMessage("UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}");
    r.setCaptionPainter = ::RegisterWindowMessage("_SET_CAPTION_PAINTER_");
    r.getCaptionPainter = ::RegisterWindowMessage("_GET_CAPTION_PAINTER_");
    r.dockMdiChild = ::RegisterWindowMessage("_DOCK_MDICHILD_");
    r.popupBarOk = ::RegisterWindowMessage("_POPUPBAR_OK_");
    r.popupBarCancel = ::RegisterWindowMessage("_POPUPBAR_CANCEL_");
    r.popupBarCustomButtonPicked = ::RegisterWindowMessage("_POPUPBAR_CUSTOMBUTTONPICKED_");
    r.popupBarTearOff = ::RegisterWindowMessage("_POPUPBAR_TEAROFF_");
    // The toolkit registers the command-button format itself; the program lists its number.
    r.toolbarButtonFormat = GetCommandButtonClipboardFormat();
    r.shortcutBarItemFormat = ::RegisterClipboardFormat("Shortcut bar child window item");
    return r;
}

// Made while the program is loaded, not at the first question.
[[maybe_unused]] const ProgramRegistrations& g_registrationsAtLoad = GetProgramRegistrations();

}  // namespace

const ProgramRegistrations& GetProgramRegistrations() {
    // Built on the first call, which the load-time reference below makes; the language runs this
    // initialization only once, even with several threads.
    static const ProgramRegistrations registrations = RegisterProgramNames();
    return registrations;
}
