/*
 * Keeps a cell's text either inline in sixteen bytes or, when longer than fifteen characters, in a
 * separately allocated block whose pointer fills the first bytes and whose presence is flagged in
 * the last byte. Assign builds the new form completely before Release frees the old one.
 */
#include "controls/grid/grid_cell_text.h"

#include <cstring>

#include "afx.h"

namespace {

// Fifteen characters plus the terminator fill the sixteen bytes, leaving the flag byte zero.
constexpr std::size_t kInPlaceLength = 15;

}  // namespace

CGridCellText::CGridCellText() noexcept { std::memset(m_bytes, 0, kSize); }

CGridCellText::~CGridCellText() { Release(); }

CGridCellText::CGridCellText(const CGridCellText& other) : CGridCellText() { Assign(other.Get()); }

CGridCellText& CGridCellText::operator=(const CGridCellText& other) {
    Assign(other.Get());
    return *this;
}

char* CGridCellText::HeapText() const {
    char* text = nullptr;
    std::memcpy(&text, m_bytes, sizeof text);
    return text;
}

const char* CGridCellText::Get() const { return OnHeap() ? HeapText() : m_bytes; }

void CGridCellText::Release() noexcept {
    if (!OnHeap())
        return;
    char* text = HeapText();
    // Frees length plus one, matching what Assign allocated.
    corvale::text::FreeTextBlock(text, std::strlen(text) + 1);
    std::memset(m_bytes, 0, kSize);
}

void CGridCellText::Assign(const char* text) {
    const std::size_t length = text ? std::strlen(text) : 0;
    // The new text is made whole before the old one goes: it may be the old one.
    char fresh[kSize] = {};
    if (length <= kInPlaceLength) {
        if (length > 0)
            std::memcpy(fresh, text, length);
    } else {
        char* block = static_cast<char*>(corvale::text::AllocateTextBlock(length + 1));
        if (!block)
            AfxThrowMemoryException();
        std::memcpy(block, text, length + 1);
        std::memcpy(fresh, &block, sizeof block);
        fresh[kSize - 1] = kOnHeap;
    }
    Release();
    std::memcpy(m_bytes, fresh, kSize);
}
