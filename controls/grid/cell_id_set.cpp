#include "controls/grid/cell_id_set.h"

#include <algorithm>
#include <bit>

std::size_t CCellIdSet::HomeSlot(ULONGLONG key) const {
    // Rows and columns are small and dense: a multiplicative hash spreads them over the
    // high bits, which the slot takes.
    const ULONGLONG mixed = key * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> (64 - std::countr_zero(m_index.size())));
}

std::size_t CCellIdSet::Find(ULONGLONG key) const {
    if (m_index.empty())
        return kNoSlot;
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t slot = HomeSlot(key);; slot = (slot + 1) & mask) {
        const std::uint32_t entry = m_index[slot];
        if (entry == 0)
            return kNoSlot;
        if (m_entries[entry - 1].key == key)
            return slot;
    }
}

void CCellIdSet::Reindex(std::size_t slots) {
    m_index.Reset(slots);
    const std::size_t mask = slots - 1;
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t slot = HomeSlot(m_entries[i].key);
        while (m_index[slot] != 0)
            slot = (slot + 1) & mask;
        m_index[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

void CCellIdSet::Reserve(std::size_t count) {
    m_entries.reserve(count);
    const std::size_t slots = std::bit_ceil(std::max(kSmallestIndex, 2 * count));
    if (slots > m_index.size())
        Reindex(slots);
}

void CCellIdSet::SetAt(ULONGLONG key, const CCellID& cell) {
    if (2 * (m_entries.size() + 1) > m_index.size())
        Reindex(std::max(kSmallestIndex, 2 * m_index.size()));
    const std::size_t mask = m_index.size() - 1;
    std::size_t slot = HomeSlot(key);
    for (; m_index[slot] != 0; slot = (slot + 1) & mask)
        if (m_entries[m_index[slot] - 1].key == key)
            return;
    m_entries.push_back({key, cell});
    m_index[slot] = static_cast<std::uint32_t>(m_entries.size());
}

BOOL CCellIdSet::RemoveKey(ULONGLONG key) {
    std::size_t hole = Find(key);
    if (hole == kNoSlot)
        return FALSE;
    const std::size_t removed = m_index[hole] - 1;
    // Linear probing without tombstones: the cells after the hole that could sit in it
    // move back, so that every lookup still meets its cell before an empty slot.
    const std::size_t mask = m_index.size() - 1;
    m_index[hole] = 0;
    for (std::size_t slot = (hole + 1) & mask; m_index[slot] != 0; slot = (slot + 1) & mask) {
        const std::size_t home = HomeSlot(m_entries[m_index[slot] - 1].key);
        const bool homeBetween = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
        if (homeBetween)
            continue;
        m_index[hole] = m_index[slot];
        m_index[slot] = 0;
        hole = slot;
    }
    // The last entry fills the removed one's place in the array.
    const std::size_t last = m_entries.size() - 1;
    if (removed != last) {
        m_index[Find(m_entries[last].key)] = static_cast<std::uint32_t>(removed + 1);
        m_entries[removed] = m_entries[last];
    }
    m_entries.pop_back();
    return TRUE;
}

void CCellIdSet::RemoveAll() {
    // A few cells in a large index clear only their own slots: pages of the index never
    // used stay untouched. The slots are all found before any is cleared, as a cleared
    // slot would cut the probe runs of the others.
    if (m_entries.size() * 8 < m_index.size()) {
        std::vector<std::size_t> slots;
        slots.reserve(m_entries.size());
        for (const Entry& entry : m_entries)
            slots.push_back(Find(entry.key));
        for (std::size_t slot : slots)
            m_index[slot] = 0;
    } else {
        m_index.Clear();
    }
    m_entries.clear();
}

POSITION CCellIdSet::EntryPosition(std::size_t entry) const {
    return entry < m_entries.size() ? reinterpret_cast<POSITION>(entry + 1) : nullptr;
}

void CCellIdSet::GetNextAssoc(POSITION& rNextPosition, ULONGLONG& rKey, CCellID& rCell) const {
    const std::size_t entry = reinterpret_cast<std::size_t>(rNextPosition) - 1;
    rKey = m_entries[entry].key;
    rCell = m_entries[entry].cell;
    rNextPosition = EntryPosition(entry + 1);
}
