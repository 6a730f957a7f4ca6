// A device-independent bitmap held as one packed block of moveable global memory
// (header, colour table, bits) with the logical palette made from its colour table.
// It reads and writes bitmap files through archives, so a COXDIB in an archive is a
// whole bitmap file; it draws itself, converts to and from device-dependent bitmaps,
// resizes, rotates and reduces true colour to the halftone palette. Bitmap files come
// from users: the reader checks every header field before it allocates anything.
#pragma once

#include "afxwin.h"

class COXDIB : public CObject {
    DECLARE_SERIAL(COXDIB)
public:
    COXDIB();
    COXDIB(const COXDIB& dib);
    explicit COXDIB(HGLOBAL hDIB);
    ~COXDIB() override;

    COXDIB& operator=(const COXDIB& dib);
    // A null block changes nothing; only blocks with a 40-byte header are taken.
    COXDIB& operator=(HGLOBAL hDIB);

    BOOL IsEmpty() const { return m_hDIB == nullptr; }
    void Empty();
    // Gives the block to the caller and forgets it.
    HGLOBAL Detach();
    // A duplicate of the block, null when empty.
    HGLOBAL GetCopy() const;

    WORD GetBitCount(LPCSTR lpbi = nullptr) const;
    WORD GetNumColors(LPCSTR lpbi = nullptr) const;
    WORD GetPaletteSize(LPCSTR lpbi = nullptr) const;
    CSize GetSize(LPCSTR lpbi = nullptr) const;
    // The pixel bits inside a locked block.
    LPSTR GetBits(LPCSTR lpbi) const;
    CPalette* GetPalette() const { return m_pPalette; }

    BOOL Read(CArchive& ar);
    BOOL Read(CFile* pFile);
    BOOL ReadFromFile(LPCTSTR lpszFileName);
    BOOL Write(CArchive& ar);
    BOOL Write(CFile* pFile, BOOL bCloseFile = FALSE);
    BOOL WriteToFile(LPCTSTR lpszFileName);
    void Serialize(CArchive& ar) override;

    // A zero-filled image of the bit count raised to 1, 4, 8 or 24.
    BOOL Create(WORD nBitCount, int nWidth, int nHeight);
    static void InitBitmapInfoHeader(BITMAPINFOHEADER* pHeader, int nWidth, int nHeight, WORD nBitCount);
    HGLOBAL CreateFromBitmap(HBITMAP hBitmap, CPalette* pPalette = nullptr);
    HGLOBAL CreateFromIcon(HICON hIcon, int cx, int cy, CPalette* pPalette = nullptr);
    // A bitmap resource, through a device-dependent copy; FALSE when there is none.
    BOOL LoadFromResource(LPCTSTR lpszResourceName, HINSTANCE hInstance = nullptr);
    CBitmap* MakeBitmap(CDC* pDC);
    CBitmap* SelectIntoDC(CDC* pDC, CSize* pSize = nullptr);

    void SetMonochromeColors(COLORREF clrFore, COLORREF clrBack);
    BOOL GetMonochromeColors(COLORREF& clrFore, COLORREF& clrBack) const;
    BOOL MapColors(CPalette* pPalette = nullptr, BOOL bAsIndices = FALSE);
    BOOL InitPalette();

    BOOL Resize(int nWidth, int nHeight);
    BOOL Rotate(int nAngle, BOOL bMirrorRows = FALSE, BOOL bMirrorColumns = FALSE);
    BOOL HalftoneTo8Bit();
    BOOL Paint(CDC* pDC, const CRect& rectDest, const CRect& rectSrc);

    // The palette of a packed DIB's colour table (the caller's), null without one.
    static CPalette* CreateDIBPalette(const BITMAPINFO* pInfo, int* pnColors = nullptr);
    static BOOL CreateSystemPalette(CPalette* pPalette);
    static BOOL CreateHalftonePalette(CPalette* pPalette);
    static void ClearSystemPalette();
    static int GetRowFillBytes(int nBitCount, int nWidth);
    static DWORD ReadHuge(CArchive& ar, void* lpBuffer, DWORD dwCount);
    static void WriteHuge(CArchive& ar, const void* lpBuffer, DWORD dwCount);

    // The largest image the reader accepts, in bytes of pixel data.
    static constexpr ULONGLONG kMaxImageBytes = 256ull * 1024 * 1024;
    // The largest width and height the reader accepts.
    static constexpr LONG kMaxDimension = 32768;

private:
    // Replaces the block (owned from now on) and rebuilds the palette.
    void Adopt(HGLOBAL hDIB);
    // The image resized into a new block, null when it cannot be.
    HGLOBAL ResizedBlock(int nWidth, int nHeight) const;

    HGLOBAL m_hDIB = nullptr;
    CPalette* m_pPalette = nullptr;
};
