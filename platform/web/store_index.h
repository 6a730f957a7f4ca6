// The index files of the browser's stores (cookies, cache, history). Each store is a
// file of records, one per line, fields separated by tabs; a store reads its file on
// every use, so a file deleted from outside reads as an empty store at once. Writes
// are atomic: a temporary file of the write's own in the same folder, flushed, renamed
// over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/wintypes.h"

namespace corvale::web {

using StoreRecord = std::vector<std::string>;

// The Linux path of a store's index file: "%USERPROFILE%" joined with `relative`
// (a Windows path starting with "\").
std::string StoreIndexPath(const char* relative);

// The records of the file; none when it is missing or unreadable.
std::vector<StoreRecord> ReadStoreIndex(const std::string& path);

// Replaces the file with these records, creating its folder when missing.
bool WriteStoreIndex(const std::string& path, const std::vector<StoreRecord>& records);

// Numbers kept in records.
std::string StoreNumber(std::int64_t value);
std::int64_t StoreNumberValue(const std::string& text);

// Microseconds since 1970 on the platform's wall clock (virtual in tests).
std::int64_t StoreNowUs();

// Such a time as a FILETIME (100-nanosecond steps since 1601); zero for 0.
FILETIME StoreFileTime(std::int64_t us);

}  // namespace corvale::web
