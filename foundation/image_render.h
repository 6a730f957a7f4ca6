// An off-screen 32-bit drawing surface over the imaging library: a bitmap with a
// graphics object on it, a device context to borrow for ordinary drawing, and saving
// to an image file.
#pragma once

#include "platform/gdi/gdiplus.h"

class ImageRender {
  public:
    ImageRender();
    ImageRender(int width, int height);
    virtual ~ImageRender();
    ImageRender(const ImageRender&) = delete;
    ImageRender& operator=(const ImageRender&) = delete;

    // Only on an empty object: makes the bitmap and its graphics object.
    bool Create(int width, int height);
    // Null unless both the bitmap and its graphics object exist.
    HDC GetDC();
    void ReleaseDC();
    void Destroy();
    // Saves the bitmap with the encoder of the type (0 JPEG, 1 GIF, 2 TIFF, 3 BMP).
    bool Save(const WCHAR* path, int type);

    Gdiplus::Bitmap* GetBitmap() const { return m_bitmap; }

  private:
    void Make(int width, int height);

    Gdiplus::Bitmap* m_bitmap;
    Gdiplus::Graphics* m_graphics;
    HDC m_dc;
};

// The class identifier of the installed image encoder whose MIME type is exactly the
// given one: 1 when found, else 0 and the identifier unchanged.
int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid);
int GetEncoderClsidByType(int type, CLSID* clsid);
