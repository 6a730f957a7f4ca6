/*
 * Implements the in-memory registry key: values are kept in the order they were first set and
 * searched one by one, while subkeys are kept sorted by case-folded name so lookups and inserts
 * use binary search. NamesEqual and NameLess fold case the same way, which keeps the sorted order
 * and the equality test consistent, so lower_bound lands on the matching sibling whenever one
 * exists.
 */
#include "platform/registry/registry_tree.h"

#include <algorithm>
#include <chrono>

namespace corvale::registry {
namespace {

char FoldCase(char c) {
    // Only 'A' to 'Z' are folded; every other byte, UTF-8 included, must match exactly.
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Seconds between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kEpochDifferenceSeconds = 11644473600ULL;

} // namespace

bool NamesEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

bool NameLess(std::string_view a, std::string_view b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Folding comes before the unsigned comparison, so '_' (0x5F) sorts before 'a' (0x61)
        // although it comes after 'A': "_x" orders before "Ab".
        return static_cast<unsigned char>(FoldCase(x)) < static_cast<unsigned char>(FoldCase(y));
    });
}

std::uint64_t FileTimeNow() {
    auto since1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // Nanoseconds are cut to 100-nanosecond units (10,000,000 per second) and the 1601 offset is
    // added in the same units; at the Unix epoch the result is 11644473600 × 10,000,000.
    return kEpochDifferenceSeconds * 10000000ULL + static_cast<std::uint64_t>(since1970.count() / 100);
}

void RegistryKey::Touch() {
    m_lastWrite = FileTimeNow();
}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const {
    for (const RegistryValue& value : m_values) {
        if (NamesEqual(value.name, name))
            return &value;
    }
    return nullptr;
}

void RegistryKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data) {
    for (RegistryValue& value : m_values) {
        if (NamesEqual(value.name, name)) {
            value.type = type;
            value.data = std::move(data);
            // The cached file text no longer matches the data; dropping it makes the next save
            // encode the value again. Position and name case stay as first set.
            value.writtenForm.reset();
            return;
        }
    }
    m_values.push_back(RegistryValue{std::string(name), type, std::move(data), nullptr});
}

bool RegistryKey::RemoveValue(std::string_view name) {
    auto found = std::find_if(m_values.begin(), m_values.end(),
                              [&](const RegistryValue& value) { return NamesEqual(value.name, name); });
    if (found == m_values.end())
        return false;
    m_values.erase(found);
    return true;
}

// Subkeys are kept sorted by NameLess, which folds case as NamesEqual does: a name is
// found by a binary search, not by comparing it with every sibling.
std::vector<std::unique_ptr<RegistryKey>>::const_iterator
RegistryKey::SubkeyPlace(std::string_view name) const {
    return std::lower_bound(m_subkeys.begin(), m_subkeys.end(), name,
                            [](const std::unique_ptr<RegistryKey>& key, std::string_view wanted) {
                                return NameLess(key->Name(), wanted);
                            });
}

RegistryKey* RegistryKey::FindSubkey(std::string_view name) const {
    auto place = SubkeyPlace(name);
    return place != m_subkeys.end() && NamesEqual((*place)->Name(), name) ? place->get() : nullptr;
}

RegistryKey& RegistryKey::AddSubkey(std::string name, KeyKind kind) {
    return AdoptSubkey(std::make_unique<RegistryKey>(std::move(name), kind));
}

RegistryKey& RegistryKey::AdoptSubkey(std::unique_ptr<RegistryKey> key) {
    // upper_bound puts the key after any sibling that compares equal; no duplicate check is made
    // here, and FindSubkey, using lower_bound, keeps finding the first of them.
    auto place = std::upper_bound(m_subkeys.begin(), m_subkeys.end(), key->Name(),
                                  [](const std::string& name, const std::unique_ptr<RegistryKey>& other) {
                                      return NameLess(name, other->Name());
                                  });
    return **m_subkeys.insert(place, std::move(key));
}

std::unique_ptr<RegistryKey> RegistryKey::ReleaseSubkey(std::string_view name) {
    auto place = SubkeyPlace(name);
    if (place == m_subkeys.end() || !NamesEqual((*place)->Name(), name))
        return nullptr;
    // SubkeyPlace is const and yields a const_iterator; its distance from the start gives the
    // mutable iterator needed to move the pointer out and erase it.
    auto it = m_subkeys.begin() + (place - m_subkeys.cbegin());
    std::unique_ptr<RegistryKey> key = std::move(*it);
    m_subkeys.erase(it);
    return key;
}

bool RegistryKey::RemoveSubkey(std::string_view name) {
    return ReleaseSubkey(name) != nullptr;
}

RegistryKey* RegistryKey::Find(const std::vector<std::string>& path) {
    // An empty path yields this key itself.
    RegistryKey* key = this;
    for (const std::string& name : path) {
        key = key->FindSubkey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

std::vector<std::string> SplitKeyPath(std::string_view path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    // The <= lets the last part, which has no separator after it, be taken: "\a\\b\" gives "a" and
    // "b", and an empty path gives no names.
    while (start <= path.size()) {
        std::size_t end = path.find('\\', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            names.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

} // namespace corvale::registry
