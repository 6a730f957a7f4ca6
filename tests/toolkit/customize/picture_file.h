// Picture files the customize tests and demo choose: a small 24-bit bitmap of one colour
// written to the temporary folder.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "afxwin.h"

namespace customize_test {

// Writes a width x height bitmap of one colour to path.
inline void WriteBitmapFile(const std::string& path, int width, int height, COLORREF colour) {
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    std::vector<BYTE> bytes(54 + static_cast<size_t>(rowBytes) * height, 0);
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;
    file.bfSize = static_cast<DWORD>(bytes.size());
    file.bfOffBits = 54;
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    std::memcpy(bytes.data(), &file, 14);
    std::memcpy(bytes.data() + 14, &info, 40);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            BYTE* pixel = bytes.data() + 54 + static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x) * 3;
            pixel[0] = GetBValue(colour);
            pixel[1] = GetGValue(colour);
            pixel[2] = GetRValue(colour);
        }
    }
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The same under the temporary folder with the given file name, in grey; its path.
inline std::string WriteBitmapFile(const char* lpszName, int width, int height) {
    char temp[MAX_PATH];
    ::GetTempPathA(MAX_PATH, temp);
    const std::string path = std::string(temp) + lpszName;
    WriteBitmapFile(path, width, height, RGB(0x80, 0x80, 0x80));
    return path;
}

}  // namespace customize_test
