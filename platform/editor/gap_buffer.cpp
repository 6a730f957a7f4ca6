/*
 * Holds text as one byte block with a movable gap. The bytes before m_gapStart and from m_gapEnd
 * on are the text, and positions passed in count text bytes only. Inserts and erases first move
 * the gap to the edit point with memmove, so repeated edits in one place move little, and the
 * block is reallocated when the gap is too small. Reads either copy around the gap or move it out
 * of the requested range. ByteBlock owns the storage, uses huge-page aligned memory for large
 * blocks, and its deleter frees with the matching form.
 */
#include "platform/editor/gap_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace corvale::editor {
namespace {

// Room left after a growth, so that a run of typing does not reallocate each time.
constexpr std::size_t kMinimumGap = 4096;
// Blocks from this size on are aligned to, and rounded up to, whole huge pages.
constexpr std::size_t kHugePage = 2u * 1024u * 1024u;

std::size_t BlockBytes(std::size_t size) {
    // Rounds up to whole 2 MiB units only from 2 MiB on: 3 MiB becomes 4 MiB, while 1 MiB stays as
    // it is.
    return size < kHugePage ? size : (size + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

// The deleter keeps the rounded size, so it frees with the same aligned or plain form this
// constructor used. A size of 0 allocates nothing.
ByteBlock::ByteBlock(std::size_t size) : m_data(nullptr, ByteBlockRelease{BlockBytes(size)}), m_size(size) {
    if (size == 0) return;
    const std::size_t bytes = BlockBytes(size);
    char* block = nullptr;
    if (bytes < kHugePage) {
        block = static_cast<char*>(::operator new(bytes));
    } else {
        block = static_cast<char*>(::operator new(bytes, std::align_val_t{kHugePage}));
        ::madvise(block, bytes, MADV_HUGEPAGE);  // only advice: small pages still work
    }
    m_data.reset(block);
}

void ByteBlockRelease::operator()(char* block) const noexcept {
    if (bytes < kHugePage) ::operator delete(block);
    else ::operator delete(block, std::align_val_t{kHugePage});
}

// position must not exceed the text length. A move left shifts the bytes between position and the
// gap to the gap's end: gap 10..20 moved to 6 copies bytes 6..9 to 16..19, leaving the gap at
// 6..16.
void GapBuffer::MoveGapTo(std::size_t position) {
    if (position == m_gapStart) return;
    char* data = m_bytes.data();
    if (position < m_gapStart) {
        std::size_t count = m_gapStart - position;
        std::memmove(data + m_gapEnd - count, data + position, count);
        m_gapStart -= count;
        m_gapEnd -= count;
    } else {
        std::size_t count = position - m_gapStart;
        std::memmove(data + m_gapStart, data + m_gapEnd, count);
        m_gapStart += count;
        m_gapEnd += count;
    }
}

void GapBuffer::EnsureGap(std::size_t needed) {
    if (GapLength() >= needed) return;
    std::size_t length = Length();
    // The new gap is needed plus 4096 or an eighth of the text, whichever is larger, so 1,000,000
    // bytes needing 10 get 125,000. The gap keeps its start, and the old block is freed when grown
    // goes out of scope.
    std::size_t newGap = std::max(needed + kMinimumGap, length / 8);
    ByteBlock grown(length + newGap);
    std::memcpy(grown.data(), m_bytes.data(), m_gapStart);
    std::size_t tail = m_bytes.size() - m_gapEnd;
    std::memcpy(grown.data() + m_gapStart + newGap, m_bytes.data() + m_gapEnd, tail);
    m_bytes.swap(grown);
    m_gapEnd = m_gapStart + newGap;
}

void GapBuffer::Reserve(std::size_t length) {
    if (length <= Length()) return;
    // Moving the gap to the end first lets appends up to length fill the gap without reallocating.
    MoveGapTo(Length());
    EnsureGap(length - Length());
}

void GapBuffer::Insert(std::size_t position, const char* bytes, std::size_t length) {
    if (length == 0) return;
    // An empty buffer with too small a gap is replaced outright, and position is then ignored.
    if (Length() == 0 && GapLength() < length) {
        Assign(bytes, length);
        return;
    }
    MoveGapTo(position);
    EnsureGap(length);
    std::memcpy(m_bytes.data() + m_gapStart, bytes, length);
    m_gapStart += length;
}

void GapBuffer::InsertFill(std::size_t position, char value, std::size_t length) {
    if (length == 0) return;
    if (Length() == 0 && GapLength() < length) {
        AssignFill(value, length);
        return;
    }
    MoveGapTo(position);
    EnsureGap(length);
    std::memset(m_bytes.data() + m_gapStart, value, length);
    m_gapStart += length;
}

// The erased bytes themselves are never moved: the gap grows over them from whichever
// side it is on.
void GapBuffer::Erase(std::size_t position, std::size_t length) {
    if (length == 0) return;
    // For a range wholly before the gap, such as gap at 50 and erasing 10..19, the gap moves to 20
    // and its start is then pulled back to 10.
    if (position + length <= m_gapStart) {
        MoveGapTo(position + length);
        m_gapStart -= length;
    } else {
        MoveGapTo(position);
        m_gapEnd += length;
    }
}

// Writes in place across the gap without moving it. The length is unchanged, and the range must
// lie within the text.
void GapBuffer::Overwrite(std::size_t position, const char* bytes, std::size_t length) {
    char* data = m_bytes.data();
    if (position < m_gapStart) {
        std::size_t before = std::min(length, m_gapStart - position);
        std::memcpy(data + position, bytes, before);
        position += before;
        bytes += before;
        length -= before;
    }
    if (length > 0) std::memcpy(data + position + GapLength(), bytes, length);
}

// Replaces all text, and the gap runs from the text's end to the end of the new block.
void GapBuffer::Assign(const char* bytes, std::size_t length) {
    ByteBlock fresh(length + kMinimumGap);
    if (length > 0) std::memcpy(fresh.data(), bytes, length);
    m_bytes.swap(fresh);
    m_gapStart = length;
    m_gapEnd = m_bytes.size();
}

void GapBuffer::AssignFill(char value, std::size_t length) {
    ByteBlock fresh(length + kMinimumGap);
    std::memset(fresh.data(), value, length);
    m_bytes.swap(fresh);
    m_gapStart = length;
    m_gapEnd = m_bytes.size();
}

// Being const, it copies around the gap instead of moving it.
void GapBuffer::CopyOut(std::size_t start, std::size_t length, char* out) const {
    const char* data = m_bytes.data();
    if (start < m_gapStart) {
        std::size_t before = std::min(length, m_gapStart - start);
        std::memcpy(out, data + start, before);
        out += before;
        start += before;
        length -= before;
    }
    if (length > 0) std::memcpy(out, data + start + GapLength(), length);
}

const char* GapBuffer::RangePointer(std::size_t start, std::size_t length) {
    // Only a range that straddles the gap moves it, to the range's end: with the gap at 100, range
    // 90..110 moves it to 110. The pointer stays valid only until the gap next moves or the block
    // is replaced.
    if (start + length > m_gapStart && start < m_gapStart) MoveGapTo(start + length);
    return start < m_gapStart ? m_bytes.data() + start : m_bytes.data() + start + GapLength();
}

}  // namespace corvale::editor
