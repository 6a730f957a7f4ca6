/*
 * Keeps each entry's size in m_sizes and a 1-based Fenwick tree of running sums in m_tree. Bulk
 * edits (SetCount, inserts and removals in the middle, Swap of different sizes, RemoveAll) only
 * set m_dirty, and the next Prefix or FirstReaching rebuilds the tree in one O(n) pass. SetAt,
 * appending with InsertAt and removing the last entry keep a clean tree current in place. IndexAt
 * answers through the binary descent in FirstReaching.
 */
#include "controls/grid/grid_sizes.h"

#include <bit>

void CGridSizes::SetAt(int index, int size) {
    unsigned old = m_sizes[static_cast<size_t>(index)];
    m_sizes[static_cast<size_t>(index)] = static_cast<unsigned>(size);
    if (m_dirty)
        return;
    // The delta may be negative. The loop climbs from node index+1 by adding its lowest set bit
    // each time: for index 2 it updates nodes 3, 4, 8, 16 and so on, while they exist.
    long long delta = static_cast<long long>(static_cast<unsigned>(size)) - old;
    for (size_t i = static_cast<size_t>(index) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += delta;
}

void CGridSizes::SetCount(int count, int sizeOfNew) {
    m_sizes.resize(static_cast<size_t>(count), static_cast<unsigned>(sizeOfNew));
    Touch();
}

void CGridSizes::InsertAt(int index, int size) {
    m_sizes.insert(m_sizes.begin() + index, static_cast<unsigned>(size));
    if (m_dirty || index != GetCount() - 1) {
        Touch();
        return;
    }
    // Appending keeps the sums: the new node covers itself and the nodes it spans.
    size_t i = m_sizes.size();
    long long node = static_cast<unsigned>(size);
    // Node i covers entries lowest+1..i (1-based). Example, i = 6: lowest = 4, and the loop adds
    // m_tree[5] (j = 5, then 5 & 4 = 4 stops it), so node 6 holds entries 5 and 6. push_back puts
    // the node at index i because the clean tree had exactly i entries.
    size_t lowest = i - (i & (~i + 1));
    for (size_t j = i - 1; j > lowest; j &= j - 1)
        node += m_tree[j];
    m_tree.push_back(node);
}

void CGridSizes::RemoveAt(int index) {
    m_sizes.erase(m_sizes.begin() + index);
    // After the erase, index == GetCount() means the removed entry was the last one.
    if (m_dirty || index != GetCount()) {
        Touch();
        return;
    }
    m_tree.pop_back(); // the last node only ever covered entries up to itself
}

void CGridSizes::RemoveAll() {
    m_sizes.clear();
    Touch();
}

void CGridSizes::Swap(int a, int b) {
    std::swap(m_sizes[static_cast<size_t>(a)], m_sizes[static_cast<size_t>(b)]);
    // The sums change only when the two sizes differ, so exchanging equal rows keeps a clean tree.
    if (m_sizes[static_cast<size_t>(a)] != m_sizes[static_cast<size_t>(b)])
        Touch();
}

void CGridSizes::Rebuild() const {
    size_t n = m_sizes.size();
    m_tree.assign(n + 1, 0);
    for (size_t i = 1; i <= n; ++i) {
        m_tree[i] += m_sizes[i - 1];
        // Each node passes its finished sum to the next node that covers it, which builds the
        // whole tree in one linear pass.
        size_t parent = i + (i & (~i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i];
    }
    m_dirty = false;
}

long long CGridSizes::Prefix(int index) const {
    if (m_dirty)
        Rebuild();
    long long sum = 0;
    for (size_t i = static_cast<size_t>(index); i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

int CGridSizes::FirstReaching(long long target) const {
    if (target <= 0)
        return 0;
    if (m_dirty)
        Rebuild();
    // Descend the tree for the longest prefix that stays below the target.
    size_t n = m_sizes.size();
    size_t pos = 0;
    long long sum = 0;
    // Example with sizes 10, 20, 30 and target 25: step 2 skips, because m_tree[2] = 30 is not
    // below 25; step 1 takes m_tree[1] = 10, so pos = 1 and the result is 2 (Prefix(2) = 30
    // reaches 25).
    for (size_t step = n ? std::bit_floor(n) : 0; step > 0; step >>= 1) {
        if (pos + step <= n && sum + m_tree[pos + step] < target) {
            pos += step;
            sum += m_tree[pos];
        }
    }
    return static_cast<int>(pos + 1);
}

int CGridSizes::IndexAt(long long offset) const {
    if (offset < 0)
        return -1;
    // The +1 turns "Prefix(i) <= offset" into "reaches offset+1". With sizes 10, 20, 30 and offset
    // 10, FirstReaching(11) = 2, so the index is 1. An offset of 60 or more gives 4 - 1 = 3, the
    // count.
    int index = FirstReaching(offset + 1) - 1;
    return index > GetCount() ? GetCount() : index;
}
