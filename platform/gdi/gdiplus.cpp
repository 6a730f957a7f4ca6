/*
 * Implements a GDI+-style imaging layer over the GDI emulation. It keeps a count of start-ups, a
 * fixed table of four encoders, and Image, Bitmap and Graphics objects whose pixels live in a
 * 32-bit DIB section. Images are filled by decoding bytes from a file, by decoding bytes read from
 * a stream through a reader the COM layer installs, by copying a GDI bitmap, or by plain
 * allocation. Save finds an encoder by its CLSID and writes through the matching writer. Graphics
 * draws either on a caller's DC or into an image, through a memory DC that selects the image's
 * DIB. Failures are recorded in a per-object status.
 */
#include "platform/gdi/gdiplus.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/codepage.h"
#include "platform/core/linux_path.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/image_codecs.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/raster.h"

namespace Gdiplus {

// The quality parameter GUID that Save compares byte for byte against the caller's encoder
// parameters.
const GUID EncoderQuality = {0x1D5BE4B5, 0xFA4A, 0x452D, {0x9C, 0xDD, 0x5D, 0xB3, 0x51, 0x05, 0xE7, 0xEB}};

namespace {

// Counts live start-ups. GdiplusStartup hands out the incremented count as its token, so tokens
// start at 1 and zero is never issued.
std::atomic<int> g_startups{0};
// Written by SetStreamReader and read by the stream constructor. It is atomic so that a reader
// stored on one thread is loaded whole on another.
std::atomic<StreamReader> g_streamReader{nullptr};

// The built-in encoders, with the class identifiers programs look for.
enum class Format { Bmp, Jpeg, Gif, Png };

// One row of the encoder table. format picks the writer in Save, clsid is what callers pass to
// Save, and the string fields are handed out unchanged by GetImageEncoders.
struct Encoder {
    Format format;
    CLSID clsid;
    GUID formatId;
    const WCHAR* name;
    const WCHAR* description;
    const WCHAR* extensions;
    const WCHAR* mime;
};

// Builds encoder CLSIDs that share every field except the first, which is offset by last; the
// table passes 0, 1, 2 and 6.
constexpr CLSID CodecClsid(BYTE last) {
    return CLSID{0x557CF400u + last, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}
// Builds format GUIDs that differ only in their first field.
constexpr GUID FormatGuid(DWORD first) {
    return GUID{first, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
}

// GetImageEncoders reports encoders in table order. Save matches on clsid alone and keeps the last
// match, so a duplicated clsid would resolve to the later row.
const Encoder kEncoders[] = {
    {Format::Bmp, CodecClsid(0), FormatGuid(0xB96B3CAB), u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp"},
    {Format::Jpeg, CodecClsid(1), FormatGuid(0xB96B3CAE), u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF",
     u"image/jpeg"},
    {Format::Gif, CodecClsid(2), FormatGuid(0xB96B3CB0), u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif"},
    {Format::Png, CodecClsid(6), FormatGuid(0xB96B3CAF), u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png"},
};
// Four with the rows above. GetImageEncoders requires callers to pass exactly this count.
constexpr UINT kEncoderCount = sizeof(kEncoders) / sizeof(kEncoders[0]);

// Copies the null-terminated UTF-16 name unit by unit, converts it to UTF-8 and maps it to a Linux
// path. filename must not be null.
std::string PathOf(const WCHAR* filename) {
    std::u16string wide;
    for (const WCHAR* p = filename; *p; ++p) wide.push_back(*p);
    return corvale::ToLinuxPath(corvale::text::Utf16ToUtf8(wide));
}

}  // namespace

// Checks run in order: a null token or input, then a version other than 1, then a suppressed
// background thread with no output block. The output is zeroed and the counter bumped only after
// all checks pass, so a failed call leaves the count unchanged.
Status GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput* input, GdiplusStartupOutput* output) {
    if (!token || !input) return InvalidParameter;
    if (input->GdiplusVersion != 1) return UnsupportedGdiplusVersion;
    if (input->SuppressBackgroundThread && !output) return InvalidParameter;
    if (output) *output = GdiplusStartupOutput{};
    *token = static_cast<ULONG_PTR>(++g_startups);
    return Ok;
}

// A zero token changes nothing. Any other value decrements the count, whichever start-up it came
// from.
void GdiplusShutdown(ULONG_PTR token) {
    if (token) --g_startups;
}

// size is the byte count GetImageEncoders requires: four entries times sizeof(ImageCodecInfo).
// Strings add nothing, because entries point into the static table.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (!numEncoders || !size) return InvalidParameter;
    *numEncoders = kEncoderCount;
    *size = kEncoderCount * sizeof(ImageCodecInfo);
    return Ok;
}

// Requires exactly the reported count and at least the reported size. The string pointers refer to
// static storage, so the caller frees only its own array.
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    if (!encoders || numEncoders != kEncoderCount || size < kEncoderCount * sizeof(ImageCodecInfo)) return InvalidParameter;
    for (UINT i = 0; i < kEncoderCount; ++i) {
        const Encoder& e = kEncoders[i];
        encoders[i] = ImageCodecInfo{e.clsid, e.formatId, e.name, nullptr, e.description, e.extensions, e.mime,
                                     0x00010007u, 1, 0, 0, nullptr, nullptr};
    }
    return Ok;
}

// ---- Image ----

Image::~Image() {
    // m_bits points into this DIB section, so it becomes invalid once the DIB is deleted.
    if (m_dib) DeleteObject(m_dib);
}

// Returns the recorded status and resets it to Ok, so a second call reports Ok until the next
// failure. m_status is mutable, which is what lets this const method reset it.
Status Image::GetLastStatus() const {
    Status s = m_status;
    m_status = Ok;
    return s;
}

// Returns false without touching m_status, leaving each caller to choose the status it reports. A
// rejected size changes nothing at all.
bool Image::Allocate(int width, int height) {
    if (!corvale::gdi::BitmapSizeAcceptable(width, height)) return false;
    m_dib = corvale::gdi::CreateBitmapFromPixels(width, height, nullptr);
    if (!m_dib) return false;
    DIBSECTION ds{};
    // The pixel pointer comes from the DIB section itself. Writes through m_bits are therefore
    // exactly what a DC that selects m_dib sees.
    GetObject(m_dib, sizeof(ds), &ds);
    m_bits = static_cast<std::uint32_t*>(ds.dsBm.bmBits);
    m_width = width;
    m_height = height;
    return true;
}

// A null name records InvalidParameter and an unopenable file records Win32Error. Otherwise the
// whole file is read and LoadBytes decides the rest.
bool Image::LoadFile(const WCHAR* filename) {
    if (!filename) {
        m_status = InvalidParameter;
        return false;
    }
    std::ifstream in(PathOf(filename), std::ios::binary);
    if (!in) {
        m_status = Win32Error;
        return false;
    }
    // The extra parentheses stop this from parsing as a function declaration; {} is the
    // end-of-stream iterator.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    return LoadBytes(bytes);
}

// A decoding failure records UnknownImageFormat and an allocation failure records OutOfMemory.
// Success leaves m_status as it was.
bool Image::LoadBytes(const std::vector<std::uint8_t>& bytes) {
    corvale::gdi::DecodedImage decoded;
    if (!corvale::gdi::DecodeImage(bytes.data(), bytes.size(), &decoded)) {
        m_status = UnknownImageFormat;
        return false;
    }
    if (!Allocate(decoded.width, decoded.height)) {
        m_status = OutOfMemory;
        return false;
    }
    // Copies four bytes per decoded pixel straight into the DIB. The decoded pixels must already
    // be 32-bit ARGB, width times height of them, in row order.
    std::memcpy(m_bits, decoded.pixels.data(), decoded.pixels.size() * 4);
    return true;
}

// Always returns a new Bitmap rather than null; load failures show in the object's GetLastStatus.
Image* Image::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return Bitmap::FromFile(filename, useEmbeddedColorManagement);
}

Image* Image::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return Bitmap::FromStream(stream, useEmbeddedColorManagement);
}

// Replaces any earlier reader. With a null reader, every later stream load records Win32Error.
void SetStreamReader(StreamReader reader) { g_streamReader.store(reader); }

// Checks the arguments and pixels first, then finds the encoder by CLSID bytes, reads the quality,
// and writes the file at the converted path.
Status Image::Save(const WCHAR* filename, const CLSID* clsid, const EncoderParameters* params) {
    if (!filename || !clsid) return m_status = InvalidParameter;
    if (!m_bits) return m_status = WrongState;
    const Encoder* encoder = nullptr;
    for (const Encoder& e : kEncoders)
        if (std::memcmp(&e.clsid, clsid, sizeof(CLSID)) == 0) encoder = &e;
    if (!encoder) return m_status = FileNotFound;  // no such encoder, as the system reports it
    // Quality defaults to 75 and is replaced by the last EncoderQuality parameter that has a
    // value. For example, a parameter whose Value points at 90 gives quality 90. Only the JPEG
    // writer receives it.
    int quality = 75;
    if (params) {
        for (UINT i = 0; i < params->Count; ++i) {
            const EncoderParameter& p = params->Parameter[i];
            if (std::memcmp(&p.Guid, &EncoderQuality, sizeof(GUID)) == 0 && p.NumberOfValues >= 1 && p.Value)
                quality = static_cast<int>(*static_cast<const ULONG*>(p.Value));
        }
    }
    std::string path = PathOf(filename);
    bool ok = false;
    switch (encoder->format) {
        case Format::Bmp: ok = corvale::gdi::WriteBmp(path, m_width, m_height, m_bits); break;
        case Format::Jpeg: ok = corvale::gdi::WriteJpeg(path, m_width, m_height, m_bits, quality); break;
        case Format::Gif: ok = corvale::gdi::WriteGif(path, m_width, m_height, m_bits); break;
        case Format::Png: ok = corvale::gdi::WritePng(path, m_width, m_height, m_bits); break;
    }
    // The status is stored and returned in one step, so GetLastStatus reports Ok after a
    // successful save.
    return m_status = ok ? Ok : Win32Error;
}

// ---- Bitmap ----

Bitmap::Bitmap(INT width, INT height, PixelFormat format) {
    // The two alpha formats keep the pixels as allocated; every other format gets each pixel set
    // to opaque black. For example, a 2x2 PixelFormat24bppRGB bitmap gets four 0xFF000000 pixels.
    // A failed allocation leaves m_bits null and records InvalidParameter.
    m_format = format;
    if (!Allocate(width, height)) m_status = InvalidParameter;
    else if (format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB)
        for (int i = 0; i < width * height; ++i) m_bits[i] = 0xFF000000u;
}

// LoadFile's status remains in m_status; the colour-management flag is ignored.
Bitmap::Bitmap(const WCHAR* filename, BOOL) { LoadFile(filename); }

// A null stream records InvalidParameter, and a missing reader or a failed read records
// Win32Error. Otherwise the bytes are decoded the same way as file contents.
Bitmap::Bitmap(IStream* stream, BOOL) {
    StreamReader reader = g_streamReader.load();
    std::vector<std::uint8_t> bytes;
    if (!stream) m_status = InvalidParameter;
    else if (!reader || !reader(stream, &bytes)) m_status = Win32Error;
    else LoadBytes(bytes);
}

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useEmbeddedColorManagement) {
    return new Bitmap(stream, useEmbeddedColorManagement);
}

// Reads the GDI bitmap's pixels and then allocates an image of the same size. Either failure
// records InvalidParameter and leaves m_format at its default.
Bitmap::Bitmap(HBITMAP bitmap, HPALETTE) {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    if (!corvale::gdi::ReadBitmapPixels(bitmap, &width, &height, &pixels) || !Allocate(width, height)) {
        m_status = InvalidParameter;
        return;
    }
    // A GDI bitmap has no alpha of its own: its pixels are opaque.
    for (std::size_t i = 0; i < pixels.size(); ++i) m_bits[i] = pixels[i] | 0xFF000000u;
    // Reported as RGB rather than ARGB because every alpha byte was just forced to opaque.
    m_format = PixelFormat32bppRGB;
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement) {
    return new Bitmap(filename, useEmbeddedColorManagement);
}

Bitmap* Bitmap::FromHBITMAP(HBITMAP bitmap, HPALETTE palette) { return new Bitmap(bitmap, palette); }

// Composites each pixel over the background colour into an opaque copy, then returns a new GDI
// bitmap that the caller owns.
Status Bitmap::GetHBITMAP(const Color& background, HBITMAP* bitmap) {
    if (!bitmap) return m_status = InvalidParameter;
    if (!m_bits) return m_status = WrongState;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(m_width) * m_height);
    ARGB bg = background.GetValue();
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        std::uint32_t p = m_bits[i];
        unsigned a = p >> 24;
        std::uint32_t out = 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= ((((p >> shift) & 0xFF) * a + ((bg >> shift) & 0xFF) * (255 - a)) / 255) << shift;
        pixels[i] = out;
    }
    *bitmap = corvale::gdi::CreateBitmapFromPixels(m_width, m_height, pixels.data());
    // Success leaves m_status untouched; only a failed creation records OutOfMemory.
    return *bitmap ? Ok : (m_status = OutOfMemory);
}

// Rows are stored with no padding, so pixel (x, y) is at index y*width + x; (3, 2) in a 10-wide
// image is index 23. Any coordinate outside the image, or missing pixels, records
// InvalidParameter.
Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    if (!color || x < 0 || y < 0 || x >= m_width || y >= m_height || !m_bits) return m_status = InvalidParameter;
    *color = Color(m_bits[std::size_t(y) * m_width + x]);
    return Ok;
}

// Stores the ARGB value as given, without premultiplying, which is the same form GetPixel returns.
Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_bits) return m_status = InvalidParameter;
    m_bits[std::size_t(y) * m_width + x] = color.GetValue();
    return Ok;
}

// ---- Graphics ----

Graphics::Graphics(HDC hdc) : m_hdc(hdc) {
    // A null DC is recorded, but the object is still built. TargetDC then returns null and drawing
    // reports WrongState.
    if (!hdc) m_status = InvalidParameter;
}

Graphics::Graphics(Image* image) : m_image(image) {
    // Only the image pointer is stored; TargetDC creates the memory DC on first use.
    if (!image || !image->m_dib) m_status = InvalidParameter;
}

// Reselects the DC's original bitmap before deleting the DC, so the image's DIB is no longer
// selected when the Image deletes it.
Graphics::~Graphics() {
    if (m_imageDc) {
        SelectObject(m_imageDc, m_oldBitmap);
        DeleteDC(m_imageDc);
    }
}

// Returns the caller's DC if one was given. Otherwise it creates one memory DC for the image on
// first use and reuses it until destruction.
HDC Graphics::TargetDC() {
    if (m_hdc) return m_hdc;
    if (!m_image || !m_image->m_dib) return nullptr;
    if (!m_imageDc) {
        m_imageDc = CreateCompatibleDC(nullptr);
        m_oldBitmap = SelectObject(m_imageDc, m_image->m_dib);
    }
    return m_imageDc;
}

// Snapshots the image's pixels when the DC is handed out, so ReleaseHDC can find what GDI changed.
// A Graphics on an HDC takes no snapshot.
HDC Graphics::GetHDC() {
    HDC dc = TargetDC();
    if (m_image && m_image->m_bits)
        m_before.assign(m_image->m_bits, m_image->m_bits + std::size_t(m_image->m_width) * m_image->m_height);
    return dc;
}

// Without a snapshot this does nothing, and the DC argument is ignored. For example, a pixel that
// was 0x00000000 and that GDI drew as 0x00FF0000 becomes 0xFFFF0000, while unchanged pixels keep
// their alpha.
void Graphics::ReleaseHDC(HDC) {
    if (!m_image || m_before.empty()) return;
    // GDI leaves alpha at zero where it draws; what it drew is meant to be seen.
    for (std::size_t i = 0; i < m_before.size(); ++i)
        if (m_image->m_bits[i] != m_before[i]) m_image->m_bits[i] |= 0xFF000000u;
    // Clearing the snapshot makes a second ReleaseHDC a no-op.
    m_before.clear();
}

Status Graphics::DrawImage(Image* image, INT x, INT y) {
    if (!image) return m_status = InvalidParameter;
    // Draws at natural size by passing the image's own width and height.
    return DrawImage(image, x, y, image->m_width, image->m_height);
}

// Needs source pixels and a target DC. The source is premultiplied into a temporary bitmap and
// alpha-blended, stretched to width by height. The temporaries are released whether or not the
// blend succeeds.
Status Graphics::DrawImage(Image* image, INT x, INT y, INT width, INT height) {
    if (!image || !image->m_bits) return m_status = InvalidParameter;
    HDC target = TargetDC();
    if (!target) return m_status = WrongState;
    // Blend through a premultiplied copy of the source.
    std::vector<std::uint32_t> pixels(image->m_bits, image->m_bits + std::size_t(image->m_width) * image->m_height);
    for (std::uint32_t& p : pixels) {
        unsigned a = p >> 24;
        std::uint32_t out = p & 0xFF000000u;
        // Multiplies each colour channel by alpha/255 and keeps alpha; for example, 0x80FF0000
        // becomes 0x80800000 because 255*128/255 = 128.
        for (int shift = 0; shift < 24; shift += 8) out |= (((p >> shift) & 0xFF) * a / 255) << shift;
        p = out;
    }
    HBITMAP premultiplied = corvale::gdi::CreateBitmapFromPixels(image->m_width, image->m_height, pixels.data());
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, premultiplied);
    // A constant alpha of 255 together with AC_SRC_ALPHA makes the blend depend only on each
    // source pixel's alpha.
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    BOOL ok = AlphaBlend(target, x, y, width, height, src, 0, 0, image->m_width, image->m_height, blend);
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(premultiplied);
    return m_status = ok ? Ok : GenericError;
}

// On an image with pixels, this writes the ARGB value directly, so alpha is kept. On a DC, it
// fills the clip box with a solid brush, which carries colour but not alpha.
Status Graphics::Clear(const Color& color) {
    if (m_image && m_image->m_bits) {
        std::fill(m_image->m_bits, m_image->m_bits + std::size_t(m_image->m_width) * m_image->m_height, color.GetValue());
        return Ok;
    }
    HDC target = TargetDC();
    if (!target) return m_status = WrongState;
    RECT box;
    GetClipBox(target, &box);
    HBRUSH brush = CreateSolidBrush(color.ToCOLORREF());
    FillRect(target, &box, brush);
    DeleteObject(brush);
    return Ok;
}

}  // namespace Gdiplus

// Flat entry points that forward unchanged to the Gdiplus namespace functions.
Gdiplus::GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
    return Gdiplus::GetImageEncodersSize(numEncoders, size);
}

Gdiplus::GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, Gdiplus::ImageCodecInfo* encoders) {
    return Gdiplus::GetImageEncoders(numEncoders, size, encoders);
}
