/*
 * Hands out numbers for registered names from one process-wide table guarded by a mutex. Names are
 * compared with ASCII case folded, so "Foo" and "FOO" get the same number.
 */
#include "platform/user/registered_names.h"

#include <mutex>
#include <vector>

namespace corvale::user {
namespace {

struct NameTable {
    std::mutex mutex;
    std::vector<std::string> names;  // index + kFirstRegisteredName is the number
};

NameTable& Table() {
    static NameTable table;
    return table;
}

bool SameNameIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    // Only ASCII letters are folded; other bytes must match exactly. The loop stops at the end of
    // either string, and the final check requires both strings to end together.
    for (; i < a.size() && b[i]; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y + 32);
        if (x != y)
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

}  // namespace

UINT RegisterName(const char* name) {
    if (!name || !*name)
        return 0;
    NameTable& t = Table();
    std::lock_guard lock(t.mutex);
    for (size_t i = 0; i < t.names.size(); ++i)
        if (SameNameIgnoringCase(t.names[i], name))
            return static_cast<UINT>(i) + kFirstRegisteredName;
    // The table is full once it holds 0x4000 names, since the next number would pass 0xFFFF.
    if (t.names.size() > kLastRegisteredName - kFirstRegisteredName)
        return 0;
    t.names.emplace_back(name);
    return static_cast<UINT>(t.names.size() - 1) + kFirstRegisteredName;
}

bool NameOfRegistered(UINT value, std::string* name) {
    NameTable& t = Table();
    std::lock_guard lock(t.mutex);
    if (value < kFirstRegisteredName || value - kFirstRegisteredName >= t.names.size())
        return false;
    *name = t.names[value - kFirstRegisteredName];
    return true;
}

}  // namespace corvale::user
