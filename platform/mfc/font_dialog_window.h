// The font dialog a person sees: the face, style and size lists (each with a field to
// type in), the effects (strikeout, underline, colour) and a sample drawn in the
// chosen font.
#pragma once

#include "platform/mfc/common_dialogs.h"

namespace corvale::mfc {

// The dialog's controls, by the numbers a hook procedure knows them by.
constexpr int kFontFaceCombo = 0x470;
constexpr int kFontStyleCombo = 0x471;
constexpr int kFontSizeCombo = 0x472;
constexpr int kFontColorCombo = 0x473;
constexpr int kFontStrikeout = 0x410;
constexpr int kFontUnderline = 0x411;
constexpr int kFontEffectsGroup = 0x430;
constexpr int kFontSampleGroup = 0x431;
constexpr int kFontColorLabel = 0x443;
constexpr int kFontSample = 0x444;

// The colours of the colour list, in its order, and their names.
constexpr int kFontColorCount = 16;
COLORREF FontListColor(int index);
const char* FontListColorName(int index);

// Runs the dialog for the record: IDOK with the LOGFONT, iPointSize and (with
// CF_EFFECTS) rgbColors written, IDCANCEL, or -1 when the dialog could not be made.
INT_PTR RunFontDialog(LPCHOOSEFONT record);

}  // namespace corvale::mfc
