/*
 * Wraps an off-screen 32-bit ARGB bitmap from the imaging library with a Graphics object that
 * draws on it. Make creates the pair, and Destroy frees it. GetDC lends a device context taken
 * from the Graphics object, and ReleaseDC must return it before the Graphics object is used again
 * or destroyed. Save looks up an installed encoder through the MIME-type table and writes the
 * bitmap with it.
 */
#include "foundation/image_render.h"

#include <cstdlib>
#include <new>

namespace {

const WCHAR* const kMimeTypes[] = {u"image/jpeg", u"image/gif", u"image/tiff", u"image/bmp"};

// A null text never equals anything. Otherwise the texts must match exactly, including case and
// length.
bool SameWideText(const WCHAR* a, const WCHAR* b) {
    if (!a || !b)
        return false;
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

} // namespace

ImageRender::ImageRender() : m_bitmap(nullptr), m_graphics(nullptr), m_dc(nullptr) {}

ImageRender::ImageRender(int width, int height) : ImageRender() {
    Make(width, height);
}

ImageRender::~ImageRender() {
    Destroy();
}

void ImageRender::Make(int width, int height) {
    // A bitmap or graphics object that the library could not make stays null.
    m_bitmap = new (std::nothrow) Gdiplus::Bitmap(width, height, Gdiplus::PixelFormat32bppARGB);
    if (m_bitmap && m_bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete m_bitmap;
        m_bitmap = nullptr;
    }
    if (!m_bitmap)
        return;
    m_graphics = new (std::nothrow) Gdiplus::Graphics(m_bitmap);
    if (m_graphics && m_graphics->GetLastStatus() != Gdiplus::Ok) {
        delete m_graphics;
        m_graphics = nullptr;
    }
}

// The result only tells whether the object was empty. GetBitmap shows whether the bitmap was
// actually made.
bool ImageRender::Create(int width, int height) {
    if (m_bitmap || m_graphics)
        return false;
    Make(width, height);
    return true;
}

HDC ImageRender::GetDC() {
    if (!m_bitmap || !m_graphics)
        return nullptr;
    // While this context is held, the imaging library refuses drawing calls on m_graphics until
    // ReleaseDC.
    m_dc = m_graphics->GetHDC();
    return m_dc;
}

void ImageRender::ReleaseDC() {
    if (m_dc && m_bitmap && m_graphics) {
        m_graphics->ReleaseHDC(m_dc);
        m_dc = nullptr;
    }
}

void ImageRender::Destroy() {
    ReleaseDC();
    // The graphics object draws on the bitmap, so it goes first.
    delete m_graphics;
    delete m_bitmap;
    m_graphics = nullptr;
    m_bitmap = nullptr;
    m_dc = nullptr;
}

bool ImageRender::Save(const WCHAR* path, int type) {
    CLSID encoder{};
    if (!m_bitmap || !path || !GetEncoderClsidByType(type, &encoder))
        return false;
    return m_bitmap->Save(path, &encoder, nullptr) == Gdiplus::Ok;
}

int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid) {
    UINT count = 0;
    UINT size = 0;
    // The first call gives the number of encoders and the byte size of one block. The block holds
    // the encoder records together with the texts they point to, so it is allocated by size rather
    // than by count.
    GdipGetImageEncodersSize(&count, &size);
    if (size == 0)
        return 0;
    auto* encoders = static_cast<Gdiplus::ImageCodecInfo*>(std::malloc(size));
    if (!encoders)
        return 0;
    int found = 0;
    if (GdipGetImageEncoders(count, size, encoders) == Gdiplus::Ok) {
        for (UINT i = 0; i < count; ++i) {
            if (SameWideText(encoders[i].MimeType, mimeType)) {
                if (clsid)
                    *clsid = encoders[i].Clsid;
                found = 1;
                break;
            }
        }
    }
    std::free(encoders);
    return found;
}

int GetEncoderClsidByType(int type, CLSID* clsid) {
    // Only the indices 0 to 3 of kMimeTypes are accepted. Any other type gives 0 and leaves the
    // identifier unchanged.
    if (type < 0 || type >= static_cast<int>(sizeof(kMimeTypes) / sizeof(kMimeTypes[0])))
        return 0;
    return GetEncoderClsid(kMimeTypes[type], clsid);
}
