/*
 * Checks document-type registration in two ways. The first is RegisterDocumentType writing class
 * keys, which the tests read back through RegQueryValueA under HKEY_CLASSES_ROOT. The second is
 * the install-desktop-entry.sh script writing a desktop entry, a MIME package and an icon under a
 * data folder inside CORVALE_HOME. Each registry test starts from QxmType and changes one or two
 * fields, so a failure points at those fields. The script tests run it through std::system with
 * XDG_DATA_HOME set on its command line, and they judge it only by its exit code and the files it
 * leaves.
 */
#include "platform/shell/document_type.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry/registry_api.h"
#include "platform/registry/registry_constants.h"

namespace {

// Reads the default (unnamed) value of a key under HKEY_CLASSES_ROOT. Any failure, including a key
// that was never written, comes back as "<missing>", so absence is asserted with the same string
// compare as presence.
std::string DefaultValue(const char* key) {
    char value[MAX_PATH] = "";
    LONG size = sizeof(value);
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key, value, &size) != ERROR_SUCCESS) return "<missing>";
    return value;
}

// A complete type that RegisterDocumentType accepts. Other tests copy it and break one field, such
// as dropping the extension's dot or clearing the program path.
corvale::shell::DocumentType QxmType() {
    corvale::shell::DocumentType type;
    type.extension = ".qxm";
    type.fileTypeId = "QXM.Document";
    type.description = "QXM Document";
    type.programPath = "/opt/corvale/bin/corvale";
    type.iconIndex = 1;
    return type;
}

TEST(DocumentType, WritesTheClassKeys) {
    ASSERT_EQ(corvale::shell::RegisterDocumentType(QxmType()), ERROR_SUCCESS);
    EXPECT_EQ(DefaultValue(".qxm"), "QXM.Document");
    EXPECT_EQ(DefaultValue("QXM.Document"), "QXM Document");
    // The icon value joins the program path and iconIndex with a comma: the path
    // "/opt/corvale/bin/corvale" and index 1 give "/opt/corvale/bin/corvale,1".
    EXPECT_EQ(DefaultValue("QXM.Document\\DefaultIcon"), "/opt/corvale/bin/corvale,1");
    // Both the program and %1 are quoted, so a path containing spaces stays one argument.
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\open\\command"), "\"/opt/corvale/bin/corvale\" \"%1\"");
    // With openThroughDde and printCommands left unset, neither the ddeexec key nor the print verb
    // is written.
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\open\\ddeexec"), "<missing>");
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\print\\command"), "<missing>");
}

TEST(DocumentType, OptionalCommands) {
    auto type = QxmType();
    type.openThroughDde = true;
    type.printCommands = true;
    ASSERT_EQ(corvale::shell::RegisterDocumentType(type), ERROR_SUCCESS);
    // The DDE command hands the document path as %1 inside an open(...) call.
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\open\\ddeexec"), "[open(\"%1\")]");
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\print\\command"), "\"/opt/corvale/bin/corvale\" /p \"%1\"");
    // printto takes the /pt switch, the document as %1, and three more placeholders, each quoted
    // as its own argument.
    EXPECT_EQ(DefaultValue("QXM.Document\\shell\\printto\\command"),
              "\"/opt/corvale/bin/corvale\" /pt \"%1\" \"%2\" \"%3\" \"%4\"");
}

TEST(DocumentType, RefusesIncompleteTypes) {
    auto type = QxmType();
    // An extension without its leading dot is refused with ERROR_INVALID_PARAMETER, and so is an
    // empty program path.
    type.extension = "qxm";
    EXPECT_EQ(corvale::shell::RegisterDocumentType(type), ERROR_INVALID_PARAMETER);
    type = QxmType();
    type.programPath.clear();
    EXPECT_EQ(corvale::shell::RegisterDocumentType(type), ERROR_INVALID_PARAMETER);
}

int RunCommand(const std::string& command) {
    int status = std::system(command.c_str());
    // Returns the shell's exit code, or -1 when the child ended by a signal, so a crash can never
    // pass as exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    // Reads the whole file. A file that cannot be opened yields an empty string, so the find
    // checks that follow fail rather than throw.
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// A stand-in for the built program, where the install step can find it.
std::string MakeProgram() {
    std::string program = std::string(std::getenv("CORVALE_HOME")) + "/bin/corvale";
    std::filesystem::create_directories(std::filesystem::path(program).parent_path());
    // Only a shebang line: enough for the file to exist and be executable.
    std::ofstream(program) << "#!/bin/sh\n";
    // owner_all grants read, write and execute to the owner alone.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    return program;
}

// The install step writes the desktop's association for the document type.
TEST(DesktopEntry, InstallStepWritesValidFiles) {
    std::string data = std::string(std::getenv("CORVALE_HOME")) + "/xdg-data";
    std::string script = std::string(CORVALE_SOURCE_ROOT) + "/scripts/install-desktop-entry.sh";
    const std::string program = MakeProgram();
    // Every path is wrapped in single quotes because std::system passes the line to a shell.
    // Standard output is discarded, so only the exit code is checked.
    ASSERT_EQ(RunCommand("XDG_DATA_HOME='" + data + "' '" + script + "' '" + program + "' >/dev/null"), 0);
    std::string desktop = data + "/applications/corvale.desktop";
    std::string mime = data + "/mime/packages/corvale-qxm.xml";
    ASSERT_TRUE(std::filesystem::exists(desktop));
    ASSERT_TRUE(std::filesystem::exists(mime));
    std::string text = FileText(desktop);
    // The Exec line starts the program through env with a glibc tunable set, followed by the
    // program path and %f for a single file.
    EXPECT_NE(text.find("Exec=env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 " + program + " %f"), std::string::npos) << text;
    EXPECT_NE(text.find("MimeType=application/x-qxm;"), std::string::npos) << text;
    // Newlines on both sides make this match a whole Icon line rather than a prefix of some longer
    // key.
    EXPECT_NE(text.find("\nIcon=corvale\n"), std::string::npos) << "the launcher shows the program's icon: " << text;
    EXPECT_TRUE(std::filesystem::exists(data + "/icons/hicolor/32x32/apps/corvale.png"));
    // The validators are optional tools. When command -v finds one missing, that file is checked
    // only by the string matches.
    if (RunCommand("command -v desktop-file-validate >/dev/null") == 0) {
        EXPECT_EQ(RunCommand("desktop-file-validate '" + desktop + "'"), 0);
    }
    if (RunCommand("command -v xmllint >/dev/null") == 0) {
        EXPECT_EQ(RunCommand("xmllint --noout '" + mime + "'"), 0);
    }
    // A document is a binary archive: declared a kind of XML or text, a file manager
    // would offer it to tools that cannot read it.
    const std::string type = FileText(mime);
    EXPECT_NE(type.find("<glob pattern=\"*.qxm\"/>"), std::string::npos) << type;
    // Any sub-class-of element fails the test, whatever parent type it names.
    EXPECT_EQ(type.find("sub-class-of"), std::string::npos) << "a type of its own: " << type;
}

// A program path that names no program registers nothing: the entry would name a
// command that cannot start.
TEST(DesktopEntry, InstallStepRefusesAProgramThatIsNotThere) {
    std::string data = std::string(std::getenv("CORVALE_HOME")) + "/xdg-data-refused";
    std::string script = std::string(CORVALE_SOURCE_ROOT) + "/scripts/install-desktop-entry.sh";
    // The script must exit non-zero and leave neither file behind. Its own data folder keeps the
    // files from the previous test from counting here.
    EXPECT_NE(RunCommand("XDG_DATA_HOME='" + data + "' '" + script + "' '/nonexistent/corvale' 2>/dev/null"), 0);
    EXPECT_FALSE(std::filesystem::exists(data + "/applications/corvale.desktop"));
    EXPECT_FALSE(std::filesystem::exists(data + "/mime/packages/corvale-qxm.xml"));
}

}  // namespace
