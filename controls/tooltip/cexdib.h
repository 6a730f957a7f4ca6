// A small in-memory device-independent bitmap: one block holding the header, the
// palette and the pixel rows. The drawing manager paints its textures into an 8-bit one
// and draws it through a DIB section.
#pragma once

#include <memory>

#include "afxwin.h"

class CCeXDib {
public:
    CCeXDib() = default;
    virtual ~CCeXDib();
    CCeXDib(const CCeXDib&) = delete;
    CCeXDib& operator=(const CCeXDib&) = delete;

    // Frees what exists and makes an image of the given size and depth; the rows are
    // not cleared. Null when the block cannot be allocated.
    void* Create(DWORD width, DWORD height, WORD bitCount);
    void Clone(const CCeXDib* source);
    void Free();

    void SetPaletteIndex(BYTE index, BYTE red, BYTE green, BYTE blue);
    void SetGrayPalette();
    void BlendPalette(COLORREF color, DWORD percent);
    void Clear(BYTE value = 0);
    // y counts rows from the top; one byte per pixel, as an 8-bit image has.
    void SetPixelIndex(DWORD x, DWORD y, BYTE index);
    void Draw(HDC hdc, DWORD x, DWORD y);
    BOOL Save(LPCSTR fileName);

    DWORD GetWidth() const { return m_header.biWidth; }
    DWORD GetHeight() const { return m_header.biHeight; }
    WORD GetBitCount() const { return m_header.biBitCount; }
    WORD GetNumColors() const { return m_colors; }
    DWORD GetPaletteSize() const { return m_colors * sizeof(RGBQUAD); }
    DWORD GetLineWidth() const { return m_lineWidth; }
    BYTE* GetBits() const;
    DWORD GetSize() const;
    // The block as it stands: header, palette, rows.
    const BYTE* GetBlock() const { return m_block.get(); }

    static RGBQUAD RGBQuadFromColor(COLORREF color);

private:
    RGBQUAD* Palette() const;

    std::unique_ptr<BYTE[]> m_block;
    BITMAPINFOHEADER m_header{};
    DWORD m_lineWidth = 0;
    WORD m_colors = 0;
    HBITMAP m_section = nullptr;
    HDC m_memDC = nullptr;
    void* m_sectionBits = nullptr;
};
