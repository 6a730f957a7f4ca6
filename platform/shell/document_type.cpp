/*
 * Writes a document type's class keys under HKEY_CLASSES_ROOT, each as a key's default string
 * value, and stops at the first registry failure.
 */
#include "platform/shell/document_type.h"

#include <vector>

#include "platform/registry/registry_api.h"
#include "platform/registry/registry_constants.h"

namespace corvale::shell {
namespace {

LONG SetDefault(const std::string& key, const std::string& value) {
    // The size passed is the string's characters, without its terminating null.
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), static_cast<DWORD>(value.size()));
}

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

LONG RegisterDocumentType(const DocumentType& type) {
    // The extension needs its dot and at least one more character (".q" passes, "." fails). The id
    // and the program must be non-empty, but an empty description is written as it is.
    if (type.extension.size() < 2 || type.extension[0] != '.' || type.fileTypeId.empty() ||
        type.programPath.empty())
        return ERROR_INVALID_PARAMETER;
    const std::string& id = type.fileTypeId;
    const std::string program = Quoted(type.programPath);
    struct Entry {
        std::string key;
        std::string value;
    };
    // Keys are written in this order, starting with the extension's link to the id. An error part
    // way leaves the keys already written in place.
    std::vector<Entry> entries = {
        {type.extension, id},
        {id, type.description},
        {id + "\\DefaultIcon", type.programPath + "," + std::to_string(type.iconIndex)},
        {id + "\\shell\\open\\command", program + " \"%1\""},
    };
    if (type.openThroughDde) entries.push_back({id + "\\shell\\open\\ddeexec", "[open(\"%1\")]"});
    if (type.printCommands) {
        entries.push_back({id + "\\shell\\print\\command", program + " /p \"%1\""});
        entries.push_back({id + "\\shell\\printto\\command", program + " /pt \"%1\" \"%2\" \"%3\" \"%4\""});
    }
    for (const Entry& entry : entries) {
        LONG status = SetDefault(entry.key, entry.value);
        if (status != ERROR_SUCCESS) return status;
    }
    return ERROR_SUCCESS;
}

}  // namespace corvale::shell
