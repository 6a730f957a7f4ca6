// The text of a grid cell in 16 bytes: up to 15 characters are held in place (the
// numbers, dates and short words most cells hold), a longer text in one block of its
// own. A grid keeps one cell object per cell, so the few bytes saved here count once
// per cell.
#pragma once

#include <cstddef>

class CGridCellText {
public:
    CGridCellText() noexcept;
    ~CGridCellText();
    CGridCellText(const CGridCellText& other);
    CGridCellText& operator=(const CGridCellText& other);

    // Replaces the text; NULL stands for the empty text. The text may be this one's own.
    void Assign(const char* text);
    void Empty() { Assign(nullptr); }
    // Never NULL.
    const char* Get() const;
    bool IsEmpty() const { return Get()[0] == '\0'; }

private:
    static constexpr std::size_t kSize = 16;
    // Set in the last byte while the text lives in a block; in place that byte is the
    // terminator of a 15-character text or padding, zero either way.
    static constexpr char kOnHeap = 1;

    bool OnHeap() const { return m_bytes[kSize - 1] == kOnHeap; }
    char* HeapText() const;
    void Release() noexcept;

    alignas(char*) char m_bytes[kSize];
};
