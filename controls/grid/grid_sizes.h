// The heights of a grid's rows (or the widths of its columns) with their running sums,
// so that the offset of a row, the row at an offset and the total cost logarithmic
// time however many rows there are. The sums are rebuilt lazily after bulk changes
// (count changes, insertions, the row exchanges of a sort) and updated in place after
// a single size change.
#pragma once

#include <cstddef>
#include <vector>

using std::size_t;

class CGridSizes {
  public:
    int GetCount() const { return static_cast<int>(m_sizes.size()); }
    int GetAt(int index) const { return static_cast<int>(m_sizes[static_cast<size_t>(index)]); }
    void SetAt(int index, int size);
    void SetCount(int count, int sizeOfNew);
    void InsertAt(int index, int size);
    void RemoveAt(int index);
    void RemoveAll();
    void Swap(int a, int b);

    // The sum of the sizes of the entries before `index` (0..count).
    long long Prefix(int index) const;
    long long Sum(int first, int end) const { return Prefix(end) - Prefix(first); }
    long long Total() const { return Prefix(GetCount()); }
    // The entry that covers `offset` from the start (Prefix(i) <= offset < Prefix(i + 1));
    // GetCount() when the offset lies at or beyond the total.
    int IndexAt(long long offset) const;
    // The smallest index whose prefix reaches `target` (Prefix(i) >= target), or
    // GetCount() + 1 when even the total stays below it.
    int FirstReaching(long long target) const;

  private:
    void Rebuild() const;
    void Touch() { m_dirty = true; }

    std::vector<unsigned> m_sizes;
    mutable std::vector<long long> m_tree; // Fenwick tree over m_sizes, 1-based
    mutable bool m_dirty = true;
};
