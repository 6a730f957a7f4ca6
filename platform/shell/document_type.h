// Registering the program's document type with the system: the class keys below
// HKEY_CLASSES_ROOT of our registry, which the program and its open-with fallbacks
// read. The desktop's own association (a .desktop entry and a MIME type) is written
// by the install step, scripts/install-desktop-entry.sh.
#pragma once

#include <string>

#include "platform/core/wintypes.h"

namespace corvale::shell {

struct DocumentType {
    std::string extension;    // ".qxm"
    std::string fileTypeId;   // "QXM.Document"
    std::string description;  // "QXM Document"
    std::string programPath;  // the program's file
    int iconIndex = 0;        // the document icon's index in the program's icons
    bool openThroughDde = false;  // adds shell\open\ddeexec
    bool printCommands = false;   // adds shell\print and shell\printto
};

// Writes the extension's key, the type's key with its description, DefaultIcon
// ("<program>,<index>") and shell\open\command ("\"<program>\" \"%1\""), and the
// optional DDE and print commands. ERROR_SUCCESS, or the first registry error.
LONG RegisterDocumentType(const DocumentType& type);

}  // namespace corvale::shell
