// The grid's set of selected cells, keyed by the full (row, column). Selecting half of a
// million-row list puts millions of cells in it at once: the cells lie side by side in
// one array and an open-addressed index finds them by key, so a cell costs no allocation
// of its own and emptying the set keeps its memory for the next selection. Iteration
// walks the array; removing a cell moves the last one into its place, so the order is
// no promise.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "afxwin.h"
#include "controls/grid/cell_range.h"

class CCellIdSet {
  public:
    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_entries.size()); }
    BOOL IsEmpty() const { return m_entries.empty(); }

    // Makes room for `count` cells at once, so that filling the set does not re-index it
    // on the way.
    void Reserve(std::size_t count);
    BOOL Contains(ULONGLONG key) const { return Find(key) != kNoSlot; }
    // Adds the cell under its key; a key already there keeps its cell.
    void SetAt(ULONGLONG key, const CCellID& cell);
    BOOL RemoveKey(ULONGLONG key);
    void RemoveAll();

    // The cell of each entry, 0 to GetCount() - 1, in the order iteration gives.
    const CCellID& GetCellAt(INT_PTR entry) const { return m_entries[static_cast<std::size_t>(entry)].cell; }
    POSITION GetStartPosition() const { return EntryPosition(0); }
    void GetNextAssoc(POSITION& rNextPosition, ULONGLONG& rKey, CCellID& rCell) const;

  private:
    struct Entry {
        ULONGLONG key;
        CCellID cell;
    };
    static constexpr std::size_t kNoSlot = SIZE_MAX;
    static constexpr std::size_t kSmallestIndex = 32;

    std::size_t HomeSlot(ULONGLONG key) const;
    std::size_t Find(ULONGLONG key) const;
    void Reindex(std::size_t slots);
    POSITION EntryPosition(std::size_t entry) const;

    std::vector<Entry> m_entries;
    // Slots made zero without being written: a large index comes as untouched zeroed
    // pages, so making room for millions of cells costs nothing until the cells go in,
    // a step at a time.
    class Slots {
      public:
        Slots() = default;
        Slots(const Slots& other) { *this = other; }
        Slots& operator=(const Slots& other) {
            if (this != &other) {
                Reset(other.m_size);
                if (m_size != 0)
                    std::memcpy(m_data.get(), other.m_data.get(), m_size * sizeof(std::uint32_t));
            }
            return *this;
        }
        Slots(Slots&&) noexcept = default;
        Slots& operator=(Slots&&) noexcept = default;

        // `count` empty slots in place of the present ones.
        void Reset(std::size_t count) {
            void* block = count != 0 ? std::calloc(count, sizeof(std::uint32_t)) : nullptr;
            if (count != 0 && block == nullptr)
                throw std::bad_alloc();
            m_data.reset(static_cast<std::uint32_t*>(block));
            m_size = count;
        }
        std::size_t size() const { return m_size; }
        bool empty() const { return m_size == 0; }
        std::uint32_t& operator[](std::size_t slot) { return m_data[slot]; }
        std::uint32_t operator[](std::size_t slot) const { return m_data[slot]; }
        void Clear() {
            if (m_size != 0)
                std::memset(m_data.get(), 0, m_size * sizeof(std::uint32_t));
        }

      private:
        struct Free {
            void operator()(std::uint32_t* block) const { std::free(block); }
        };
        std::unique_ptr<std::uint32_t[], Free> m_data;
        std::size_t m_size = 0;
    };

    // Per slot, the number of the entry it leads to plus one; 0 marks an empty slot. The
    // slot count is a power of two at least twice the entries.
    Slots m_index;
};
