/*
 * Keeps a device-independent bitmap as one contiguous block: the BITMAPINFOHEADER, then the
 * palette, then the pixel rows bottom-up, so the block's start can be passed to GDI as a
 * BITMAPINFO. Create sizes and allocates the block, and every other call reads the layout from
 * m_header, m_colors and m_lineWidth, which Free and a failed Create reset together. Draw makes a
 * DIB section and a memory DC on first use and reuses them, copying the current rows and palette
 * in on each call; Free deletes both, so the next Create starts from nothing.
 */
#include "controls/tooltip/cexdib.h"

#include <cstring>
#include <new>

namespace {

constexpr DWORD kHeaderSize = sizeof(BITMAPINFOHEADER);
constexpr WORD kBmpFileMagic = 19778;  // "BM"

WORD PaletteEntries(WORD bitCount) {
    switch (bitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

}  // namespace

CCeXDib::~CCeXDib() { Free(); }

void* CCeXDib::Create(DWORD width, DWORD height, WORD bitCount) {
    Free();
    // Row stride rounded up to a multiple of 4 bytes; the mask is the same as
    // floor((bits*width+31)/32)*4. Example: 8 bits, width 10 gives (80+31)/8 = 13, masked to 12.
    m_lineWidth = ((static_cast<DWORD>(bitCount) * width + 31) / 8) & ~3u;
    // Only 1, 4 and 8 bits get a palette; other depths get none, and the palette and pixel setters
    // then return without writing.
    m_colors = PaletteEntries(bitCount);
    m_header.biSize = kHeaderSize;
    m_header.biWidth = static_cast<LONG>(width);
    m_header.biHeight = static_cast<LONG>(height);
    m_header.biPlanes = 1;
    m_header.biBitCount = bitCount;
    m_header.biCompression = BI_RGB;
    // m_colors and biSizeImage must be set before GetSize is called below, because GetSize
    // computes the block length from them.
    m_header.biSizeImage = m_lineWidth * height;
    // The nothrow form yields null instead of throwing, and the failure branch returns the object
    // to the empty state, so every getter reports zero.
    m_block.reset(new (std::nothrow) BYTE[GetSize()]);
    if (!m_block) {
        std::memset(&m_header, 0, sizeof(m_header));
        m_lineWidth = 0;
        m_colors = 0;
        return nullptr;
    }
    // Only the header and palette are zeroed; then the header is copied in so the block starts
    // with a valid BITMAPINFOHEADER.
    std::memset(m_block.get(), 0, kHeaderSize + GetPaletteSize());
    std::memcpy(m_block.get(), &m_header, kHeaderSize);
    return m_block.get();
}

// Recreates this image with the source's size and depth, then copies the whole block, header and
// palette included. A null or empty source leaves this image as it was. If Create fails, this
// image is left freed.
void CCeXDib::Clone(const CCeXDib* source) {
    if (!source || !source->m_block)
        return;
    if (Create(source->GetWidth(), source->GetHeight(), source->GetBitCount()))
        std::memcpy(m_block.get(), source->m_block.get(), GetSize());
}

// Releases the DC and the section, so the next Draw rebuilds them from whatever block exists then.
void CCeXDib::Free() {
    if (m_memDC)
        DeleteDC(m_memDC);
    if (m_section)
        DeleteObject(m_section);
    m_memDC = nullptr;
    m_section = nullptr;
    m_sectionBits = nullptr;
    m_block.reset();
    std::memset(&m_header, 0, sizeof(m_header));
    m_lineWidth = 0;
    m_colors = 0;
}

RGBQUAD* CCeXDib::Palette() const {
    return m_block ? reinterpret_cast<RGBQUAD*>(m_block.get() + kHeaderSize) : nullptr;
}

BYTE* CCeXDib::GetBits() const {
    return m_block ? m_block.get() + kHeaderSize + GetPaletteSize() : nullptr;
}

DWORD CCeXDib::GetSize() const { return kHeaderSize + GetPaletteSize() + m_header.biSizeImage; }

// Indices at or beyond the palette count are ignored. RGBQUAD stores blue first, hence the
// reversed order.
void CCeXDib::SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue) {
    if (!m_block || index >= m_colors)
        return;
    Palette()[index] = RGBQUAD{blue, green, red, 0};
}

// Each entry's level equals its index, so 256 entries give a full ramp. For 16 entries the levels
// run 0 to 15 and only the last is forced to white.
void CCeXDib::SetGrayPalette() {
    if (!m_block || m_colors == 0)
        return;
    RGBQUAD* palette = Palette();
    for (WORD i = 0; i < m_colors; ++i) {
        BYTE level = static_cast<BYTE>(i);
        palette[i] = RGBQUAD{level, level, level, 0};
    }
    palette[0] = RGBQUAD{0, 0, 0, 0};
    palette[m_colors - 1] = RGBQUAD{255, 255, 255, 0};
}

// Each channel becomes a weighted average. Example: channel 200, colour channel 100 and percent 25
// give (200*75 + 100*25)/100 = 175.
void CCeXDib::BlendPalette(COLORREF color, DWORD percent) {
    if (!m_block || m_colors == 0)
        return;
    if (percent > 100)
        percent = 100;
    const DWORD keep = 100 - percent;
    RGBQUAD* palette = Palette();
    for (WORD i = 0; i < m_colors; ++i) {
        palette[i].rgbBlue = static_cast<BYTE>((palette[i].rgbBlue * keep + GetBValue(color) * percent) / 100);
        palette[i].rgbGreen = static_cast<BYTE>((palette[i].rgbGreen * keep + GetGValue(color) * percent) / 100);
        palette[i].rgbRed = static_cast<BYTE>((palette[i].rgbRed * keep + GetRValue(color) * percent) / 100);
    }
}

// Fills every row byte, padding included, and leaves the palette alone.
void CCeXDib::Clear(BYTE value) {
    if (m_block)
        std::memset(GetBits(), value, m_header.biSizeImage);
}

// Rows are stored bottom-up, so row y sits at height-y-1. Example: height 4, y 0 writes into
// stored row 3.
void CCeXDib::SetPixelIndex(DWORD x, DWORD y, BYTE index) {
    if (!m_block || m_colors == 0 || x >= GetWidth() || y >= GetHeight() || x >= m_lineWidth)
        return;
    GetBits()[(GetHeight() - y - 1) * m_lineWidth + x] = index;
}

// The section is built from the block's header and palette. Because the rows are copied in on
// every call, pixel changes made after the first Draw still show.
void CCeXDib::Draw(HDC hdc, DWORD x, DWORD y) {
    if (!m_block)
        return;
    if (!m_section) {
        m_section = CreateDIBSection(hdc, reinterpret_cast<const BITMAPINFO*>(m_block.get()), DIB_RGB_COLORS,
                                     &m_sectionBits, nullptr, 0);
        if (!m_section || !m_sectionBits) {
            if (m_section)
                DeleteObject(m_section);
            m_section = nullptr;
            m_sectionBits = nullptr;
            return;
        }
    }
    if (!m_memDC) {
        m_memDC = CreateCompatibleDC(hdc);
        if (!m_memDC)
            return;
        SelectObject(m_memDC, m_section);
    }
    std::memcpy(m_sectionBits, GetBits(), m_header.biSizeImage);
    // The palette may have changed since the section was made.
    if (m_colors)
        SetDIBColorTable(m_memDC, 0, m_colors, Palette());
    BitBlt(hdc, static_cast<int>(x), static_cast<int>(y), m_header.biWidth, m_header.biHeight, m_memDC, 0, 0,
           SRCCOPY);
}

// Writes a BITMAPFILEHEADER followed by the whole block. bfOffBits points past the file header,
// the info header and the palette. Returns FALSE if either write fails.
BOOL CCeXDib::Save(LPCSTR fileName) {
    if (!fileName || !*fileName || !m_block)
        return FALSE;
    HANDLE file = CreateFile(fileName, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = kBmpFileMagic;
    fileHeader.bfSize = GetSize() + sizeof(BITMAPFILEHEADER);
    fileHeader.bfOffBits = kHeaderSize + GetPaletteSize() + sizeof(BITMAPFILEHEADER);
    DWORD written = 0;
    BOOL ok = WriteFile(file, &fileHeader, sizeof(fileHeader), &written, nullptr);
    ok = ok && WriteFile(file, m_block.get(), GetSize(), &written, nullptr);
    CloseHandle(file);
    return ok ? TRUE : FALSE;
}

// COLORREF keeps red in the low byte, while RGBQUAD lists blue first.
RGBQUAD CCeXDib::RGBQuadFromColor(COLORREF color) {
    return RGBQUAD{GetBValue(color), GetGValue(color), GetRValue(color), 0};
}
