// The imaging subset of the GDI+ interface: start-up, bitmaps loaded from files or
// made from GDI bitmaps, a Graphics on a DC or an image, and saving through encoders
// looked up by MIME type (BMP, PNG, JPEG with a quality, GIF).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_types.h"

// COM streams come from the COM layer, which sits above drawing; it installs a reader.
struct IStream;

namespace Gdiplus {

// Returned by the calls here and kept as an object's last status; Ok is zero.
enum Status {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

typedef Status GpStatus;
typedef DWORD ARGB;
// Pixel formats are plain integers. Bitmap keeps allocated alpha only for the two 32-bit alpha
// formats and makes pixels opaque for every other value.
typedef INT PixelFormat;
constexpr PixelFormat PixelFormat24bppRGB = 0x00021808;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

// The defaults form an accepted configuration. GdiplusStartup rejects a version other than 1 and
// requires an output block when SuppressBackgroundThread is set.
struct GdiplusStartupInput {
    UINT32 GdiplusVersion = 1;
    void* DebugEventCallback = nullptr;
    BOOL SuppressBackgroundThread = FALSE;
    BOOL SuppressExternalCodecs = FALSE;
};

// Zeroed by GdiplusStartup when one is supplied; no hooks are filled in.
struct GdiplusStartupOutput {
    void* NotificationHook = nullptr;
    void* NotificationUnhook = nullptr;
};

Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output);
void GdiplusShutdown(ULONG_PTR token);

// Filled by GetImageEncoders with pointers into a static table, so callers must not free the
// strings. DllName and the signature fields are left null or zero.
struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// Save reads only Guid, NumberOfValues and Value. For the quality parameter, Value is read as a
// pointer to a ULONG, and Type is not compared.
struct EncoderParameter {
    GUID Guid;
    ULONG NumberOfValues;
    ULONG Type;
    VOID* Value;
};

// Save walks Count entries starting at the first element of Parameter.
struct EncoderParameters {
    UINT Count;
    EncoderParameter Parameter[1];
};

constexpr ULONG EncoderParameterValueTypeLong = 4;
extern const GUID EncoderQuality;

Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

// Holds one packed ARGB value, with alpha in the top byte, then red, green and blue. The default
// is opaque black.
class Color {
public:
    Color() : m_argb(0xFF000000u) {}
    Color(BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(255, r, g, b)) {}
    Color(BYTE a, BYTE r, BYTE g, BYTE b) : m_argb(MakeARGB(a, r, g, b)) {}
    explicit Color(ARGB argb) : m_argb(argb) {}
    BYTE GetA() const { return static_cast<BYTE>(m_argb >> 24); }
    BYTE GetR() const { return static_cast<BYTE>(m_argb >> 16); }
    BYTE GetG() const { return static_cast<BYTE>(m_argb >> 8); }
    BYTE GetB() const { return static_cast<BYTE>(m_argb); }
    ARGB GetValue() const { return m_argb; }
    // Drops alpha, since a COLORREF has no alpha channel.
    COLORREF ToCOLORREF() const { return RGB(GetR(), GetG(), GetB()); }
    static ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b) {
        return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | b;
    }

private:
    ARGB m_argb;
};

// Origin plus size; DrawImage uses Width and Height as the stretched destination extent.
struct Rect {
    INT X = 0;
    INT Y = 0;
    INT Width = 0;
    INT Height = 0;
    Rect() = default;
    Rect(INT x, INT y, INT w, INT h) : X(x), Y(y), Width(w), Height(h) {}
};

class Graphics;

// Pixels live in a 32-bit top-down DIB section, so a Graphics on an image can hand
// out a GDI DC drawing into them.
class Image {
public:
    // The destructor deletes the DIB. Copying is disabled so that two objects never delete the
    // same DIB.
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    UINT GetWidth() const { return static_cast<UINT>(m_width); }
    UINT GetHeight() const { return static_cast<UINT>(m_height); }
    PixelFormat GetPixelFormat() const { return m_format; }
    // Returns the recorded status and resets it to Ok.
    Status GetLastStatus() const;
    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);

protected:
    Image() = default;
    bool LoadFile(const WCHAR* filename);
    bool LoadBytes(const std::vector<std::uint8_t>& bytes);
    bool Allocate(int width, int height);
    std::uint32_t* Pixels() const { return m_bits; }

    // The DIB that owns the pixels; null until Allocate succeeds.
    HBITMAP m_dib = nullptr;
    // Points into m_dib's bits. Save, GetPixel, SetPixel and drawing treat a null pointer as an
    // error.
    std::uint32_t* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    // Stays 32bppARGB unless a constructor sets it.
    PixelFormat m_format = PixelFormat32bppARGB;
    // Mutable so that const methods such as GetLastStatus and GetPixel can record or reset it.
    mutable Status m_status = Ok;

    // Graphics reads m_dib and m_bits directly to draw into images and to draw images.
    friend class Graphics;
};

class Bitmap : public Image {
public:
    // The alpha formats keep the allocated pixels; any other format starts as opaque black.
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    explicit Bitmap(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    explicit Bitmap(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // The palette is ignored. The result reports 32bppRGB, with every pixel opaque.
    Bitmap(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Bitmap* FromHBITMAP(HBITMAP bitmap, HPALETTE palette);
    static Bitmap* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);
    // The caller owns the returned bitmap.
    Status GetHBITMAP(const Color& background, HBITMAP* bitmap);
    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
};

// Draws either on a DC it does not own or on an image, through a memory DC it creates and deletes
// itself.
class Graphics {
public:
    explicit Graphics(HDC hdc);
    explicit Graphics(Image* image);
    ~Graphics();
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    static Graphics* FromHDC(HDC hdc) { return new Graphics(hdc); }
    static Graphics* FromImage(Image* image) { return new Graphics(image); }

    // A DC drawing into the target; pixels it changes on an image become opaque.
    HDC GetHDC();
    void ReleaseHDC(HDC hdc);
    Status DrawImage(Image* image, INT x, INT y);
    Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
    Status DrawImage(Image* image, const Rect& rect) { return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height); }
    Status Clear(const Color& color);
    // Unlike Image::GetLastStatus, this does not reset the status.
    Status GetLastStatus() const { return m_status; }

private:
    HDC TargetDC();

    // Not owned; set only by the HDC constructor.
    HDC m_hdc = nullptr;
    Image* m_image = nullptr;
    // Created by TargetDC on first use and deleted by the destructor, which first reselects
    // m_oldBitmap.
    HDC m_imageDc = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::vector<std::uint32_t> m_before;  // the image's pixels when GetHDC handed out its DC
    Status m_status = Ok;
};

// Reads a stream to its end; the COM layer installs it.
using StreamReader = bool (*)(IStream* stream, std::vector<std::uint8_t>* bytes);
// Stores the reader that every later stream load uses.
void SetStreamReader(StreamReader reader);

}  // namespace Gdiplus

Gdiplus::GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size);
Gdiplus::GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders);
