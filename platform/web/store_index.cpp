/*
 * Reads and writes the store index, a text file with one record per line and its fields separated
 * by tabs. Fields are percent-escaped on writing and unescaped on reading, so a field's own tab,
 * line end or percent sign survives the round trip. Writing builds the whole text first, writes it
 * to a reserved temporary file and flushes it to disk, and only then replaces the index. The
 * remaining helpers convert numbers and microsecond times to the forms that records and FILETIMEs
 * use.
 */
#include "platform/web/store_index.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/clock.h"
#include "platform/core/linux_path.h"
#include "platform/core/process_api.h"
#include "platform/core/saving_file.h"
#include "platform/core/user_folders.h"

namespace corvale::web {
namespace {

// Tabs, line ends and the escape character itself cannot stand in a field as they are.
std::string EscapeField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (char c : field) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char code[4];
            // Each such character becomes a percent sign and two upper-case hex digits; for
            // example a tab gives "%09".
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::string UnescapeField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A percent sign not followed by two hex digits, including one near the end of the field,
        // is kept as it is.
        if (field[i] == '%' && i + 2 < field.size()) {
            int high = HexDigit(field[i + 1]);
            int low = HexDigit(field[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

std::string ParentFolder(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // A path without a slash has its folder in the current directory.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        // Partial writes are continued from where they stopped; a write of zero bytes or an error
        // gives up.
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

std::string StoreIndexPath(const char* relative) {
    std::string profile;
    LookupEnvironmentVariable("USERPROFILE", &profile);
    return ToLinuxPath(profile.append(relative));
}

std::vector<StoreRecord> ReadStoreIndex(const std::string& path) {
    std::vector<StoreRecord> records;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are skipped, so a record with no fields, or with one empty field, is written
        // as an empty line and does not come back. A trailing tab gives an empty last field, and a
        // missing file gives no records.
        if (line.empty()) continue;
        StoreRecord record;
        std::size_t start = 0;
        while (true) {
            std::size_t tab = line.find('\t', start);
            record.push_back(UnescapeField(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        records.push_back(std::move(record));
    }
    return records;
}

bool WriteStoreIndex(const std::string& path, const std::vector<StoreRecord>& records) {
    std::string text;
    for (const StoreRecord& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i) text += '\t';
            text += EscapeField(record[i]);
        }
        text += '\n';
    }
    if (!EnsureFolder(ParentFolder(path))) return false;
    // Each write its own file: another copy of the program writing the same store at
    // the same time neither cuts nor deletes this one, and a reader sees one whole file.
    // A store is private to its user when first made; later writes keep what it became.
    const std::string temporary = ReserveSavingFile(path, 0600);
    if (temporary.empty()) return false;
    int fd = ::open(temporary.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
    // The close result also counts, and the file is closed even when writing failed.
    written = (::close(fd) == 0) && written;
    if (!written) {
        ::unlink(temporary.c_str());
        return false;
    }
    return ReplaceWithSavingFile(temporary, path);
}

std::string StoreNumber(std::int64_t value) { return std::to_string(value); }

// Text that does not start with a number gives 0; values past the 64-bit range are clamped by
// strtoll.
std::int64_t StoreNumberValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::int64_t StoreNowUs() { return clock::WallTimeUs(); }

FILETIME StoreFileTime(std::int64_t us) {
    FILETIME time{0, 0};
    if (us <= 0) return time;
    // Microseconds times ten give 100-nanosecond ticks, plus the constant offset, and the result
    // is split into its low and high 32 bits. Zero or negative times give an all-zero FILETIME.
    std::uint64_t ticks = static_cast<std::uint64_t>(us) * 10 + 116444736000000000ULL;
    time.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return time;
}

}  // namespace corvale::web
