// A run of bytes with a gap at the last place edited, so that typing and deleting at
// one place move only the bytes between the old and the new place of the gap.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace corvale::editor {

// A block of bytes that are not cleared when it is made: the gap's bytes are never read,
// and the rest is written before it is read. A large block asks for huge pages, so that
// filling 50 MB of styles costs a few dozen page faults rather than thousands.
struct ByteBlockRelease {
    std::size_t bytes = 0;
    void operator()(char* block) const noexcept;
};

class ByteBlock {
public:
    ByteBlock() = default;
    explicit ByteBlock(std::size_t size);
    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_size; }
    char* data() { return m_data.get(); }
    const char* data() const { return m_data.get(); }
    char& operator[](std::size_t i) { return m_data[i]; }
    const char& operator[](std::size_t i) const { return m_data[i]; }
    void swap(ByteBlock& other) noexcept {
        m_data.swap(other.m_data);
        std::swap(m_size, other.m_size);
    }

private:
    std::unique_ptr<char[], ByteBlockRelease> m_data;
    std::size_t m_size = 0;
};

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
    // Makes room for a text of `length` bytes in all, so that growing to it in many
    // insertions at the end copies nothing again.
    void Reserve(std::size_t length);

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

    ByteBlock m_bytes;
    std::size_t m_gapStart = 0;
    std::size_t m_gapEnd = 0;
};

}  // namespace corvale::editor
