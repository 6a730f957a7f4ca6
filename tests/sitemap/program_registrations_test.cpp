// The messages and clipboard formats the program registers while it is loaded.
#include <gtest/gtest.h>

#include <string>

#include "sitemap/program_registrations.h"

namespace {

std::string RegisteredName(UINT value) {
    char name[256] = {};
    const int length = ::GetClipboardFormatName(value, name, sizeof name);
    return std::string(name, static_cast<size_t>(length > 0 ? length : 0));
}

TEST(ProgramRegistrationsTest, EveryNameIsRegisteredUnderItsOwnNumber) {
    const ProgramRegistrations& r = GetProgramRegistrations();
    struct Case {
        UINT value;
        const char* name;
    };
    const Case cases[] = {
        {r.traceListChange, "UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}"},
        {r.traceWindowChange, "UWM_TRACE_CHANGE-{44E678F1-DA79-11d3-9FE9-006067718D04}"},
        {r.setCaptionPainter, "_SET_CAPTION_PAINTER_"},
        {r.getCaptionPainter, "_GET_CAPTION_PAINTER_"},
        {r.dockMdiChild, "_DOCK_MDICHILD_"},
        {r.popupBarOk, "_POPUPBAR_OK_"},
        {r.popupBarCancel, "_POPUPBAR_CANCEL_"},
        {r.popupBarCustomButtonPicked, "_POPUPBAR_CUSTOMBUTTONPICKED_"},
        {r.popupBarTearOff, "_POPUPBAR_TEAROFF_"},
        {r.toolbarButtonFormat, "UTB_Command_Button"},
        {r.shortcutBarItemFormat, "Shortcut bar child window item"},
    };
    for (const Case& c : cases) {
        EXPECT_GE(c.value, 0xC000u) << c.name;
        EXPECT_EQ(RegisteredName(c.value), c.name);
    }
    // The two copies of the trace message are one message; the others differ.
    EXPECT_EQ(r.traceListChange, r.traceWindowChange);
    for (size_t i = 1; i < std::size(cases); ++i)
        for (size_t j = i + 1; j < std::size(cases); ++j)
            EXPECT_NE(cases[i].value, cases[j].value) << cases[i].name << " " << cases[j].name;
    // Registering a name again gives the number it already has.
    EXPECT_EQ(::RegisterWindowMessage("_DOCK_MDICHILD_"), r.dockMdiChild);
    EXPECT_EQ(::RegisterClipboardFormat("utb_command_button"), r.toolbarButtonFormat);
}

}  // namespace
