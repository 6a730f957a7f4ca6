// A run of bytes with a gap at the last place edited, so that typing and deleting at
// one place move only the bytes between the old and the new place of the gap.
#pragma once

#include <cstddef>
#include <vector>

namespace corvale::editor {

class GapBuffer {
public:
    std::size_t Length() const { return m_bytes.size() - GapLength(); }
    // The bytes held, gap and spare capacity included.
    std::size_t ReservedBytes() const { return m_bytes.capacity(); }
    char At(std::size_t position) const {
        return position < m_gapStart ? m_bytes[position] : m_bytes[position + GapLength()];
    }
    void SetAt(std::size_t position, char value) {
        (position < m_gapStart ? m_bytes[position] : m_bytes[position + GapLength()]) = value;
    }

    void Insert(std::size_t position, const char* bytes, std::size_t length);
    // Inserts `length` copies of one byte.
    void InsertFill(std::size_t position, char value, std::size_t length);
    void Erase(std::size_t position, std::size_t length);
    // Writes over [position, position + length) without changing the length.
    void Overwrite(std::size_t position, const char* bytes, std::size_t length);
    // Replaces everything; the gap goes to the end.
    void Assign(const char* bytes, std::size_t length);
    void AssignFill(char value, std::size_t length);

    // Copies [start, start + length) out, across the gap.
    void CopyOut(std::size_t start, std::size_t length, char* out) const;
    // A contiguous view of [start, start + length): moves the gap out of the way first.
    const char* RangePointer(std::size_t start, std::size_t length);
    char* WritableRangePointer(std::size_t start, std::size_t length) {
        return const_cast<char*>(RangePointer(start, length));
    }

private:
    std::size_t GapLength() const { return m_gapEnd - m_gapStart; }
    void MoveGapTo(std::size_t position);
    void EnsureGap(std::size_t needed);

    std::vector<char> m_bytes;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

}  // namespace corvale::editor
