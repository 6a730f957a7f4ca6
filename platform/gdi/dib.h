// Device-independent bitmaps: DIB sections whose bits the program reads and writes,
// conversion between bitmaps and DIB layouts, and BMP files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage);
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, LPBITMAPINFO info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop);
int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT usage);
UINT GetDIBColorTable(HDC hdc, UINT start, UINT count, RGBQUAD* colors);
UINT SetDIBColorTable(HDC hdc, UINT start, UINT count, const RGBQUAD* colors);

HANDLE LoadImage(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags);
inline HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    return LoadImage(instance, name, type, cx, cy, flags);
}
// With no instance, LoadBitmap gives the system's own bitmaps (the OBM_ ids).
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

#define OBM_LFARROW 32750
#define OBM_RGARROW 32751
#define OBM_DNARROW 32752
#define OBM_UPARROW 32753
#define OBM_CLOSE 32754
#define OBM_RESTORE 32747
#define OBM_COMBO 32738
#define OBM_MNARROW 32739
#define OBM_CHECK 32760
#define OBM_SIZE 32766
#define OBM_BTSIZE 32761

// A bitmap resource whose colours are replaced through a map; without one, black,
// greys and white become the system's button colours.
typedef struct _COLORMAP {
    COLORREF from;
    COLORREF to;
} COLORMAP, *LPCOLORMAP;
#define CMB_MASKED 0x02
HBITMAP CreateMappedBitmap(HINSTANCE instance, INT_PTR bitmapId, UINT flags, LPCOLORMAP colorMap, int mapCount);
HANDLE CopyImage(HANDLE image, UINT type, int cx, int cy, UINT flags);

namespace corvale::gdi {

// Bytes per row of a DIB: rows are padded to 4 bytes.
constexpr int DibStride(int width, int bitsPerPixel) {
    return static_cast<int>(((static_cast<std::int64_t>(width) * bitsPerPixel + 31) / 32) * 4);
}
// The widest and the largest bitmaps this layer makes or reads.
constexpr int kMaxBitmapWidth = 1 << 20;
constexpr std::int64_t kMaxBitmapPixels = std::int64_t(1) << 28;
constexpr bool BitmapSizeAcceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxBitmapWidth && height <= kMaxBitmapWidth &&
           width * height <= kMaxBitmapPixels;
}
// The largest image a decoder (BMP, PNG, JPEG, GIF, icons and cursors) accepts from a
// file, checked against the sizes its header declares before any pixel memory is taken:
// a file of a few kilobytes may declare gigabytes of pixels.
constexpr int kMaxDecodedSide = 1 << 15;
constexpr std::int64_t kMaxDecodedPixels = std::int64_t(1) << 24;
constexpr bool DecodedSizeAcceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxDecodedSide && height <= kMaxDecodedSide &&
           width * height <= kMaxDecodedPixels;
}

// A bitmap from a packed DIB (header, colour table, bits), checked against `size`.
// Null when the data is not a DIB this layer reads.
HBITMAP BitmapFromPackedDib(const void* data, std::size_t size, bool dibSection);
// A bitmap from the bytes of a BMP file (file header first).
HBITMAP BitmapFromBmpFile(const void* data, std::size_t size, bool dibSection);
// The bytes of a BMP file of a bitmap, at 24 bits (32 when `keepAlpha`).
std::vector<std::uint8_t> BmpFileFromBitmap(HBITMAP bitmap, bool keepAlpha);

// Where bitmap and icon resources come from: the resource system installs a finder
// that returns a resource's bytes (a packed DIB for RT_BITMAP). Until then LoadBitmap
// and LoadImage find only files.
using ResourceFinder = bool (*)(HINSTANCE instance, LPCSTR name, LPCSTR type, const void** data, std::size_t* size);
void SetResourceFinder(ResourceFinder finder);

// Top-down 32-bit pixels of a bitmap (colour of each pixel, alpha as stored).
bool ReadBitmapPixels(HBITMAP bitmap, int* width, int* height, std::vector<std::uint32_t>* pixels);
// A 32-bit top-down DIB section made from pixels.
HBITMAP CreateBitmapFromPixels(int width, int height, const std::uint32_t* pixels);

}  // namespace corvale::gdi
