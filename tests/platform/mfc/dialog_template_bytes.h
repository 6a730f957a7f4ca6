// Dialog templates built in memory for the class library's tests, and stand-in
// control classes that keep their text and take the focus.
#pragma once

#include <vector>

#include "platform/mfc/api.h"

namespace corvale::mfc::testing {

inline constexpr const char* kFieldClass = "MfcTestField";
inline constexpr const char* kPushClass = "MfcTestPush";

// Stand-ins for an edit and a push button: windows that keep their text and can take
// the focus.
inline void RegisterStandIns() {
    for (const char* name : {kFieldClass, kPushClass}) {
        WNDCLASS wc{};
        if (::GetClassInfo(nullptr, name, &wc))
            continue;
        wc.lpfnWndProc = ::DefWindowProc;
        wc.lpszClassName = name;
        ::RegisterClass(&wc);
    }
}

// A dialog template with one field and an OK button, in the binary layout.
class TemplateBytes {
public:
    TemplateBytes(const char* caption, WORD itemCount, DWORD style) {
        Dword(style);
        Dword(0);
        Word(itemCount);
        Word(10);
        Word(10);
        Word(200);
        Word(100);
        Word(0);  // no menu
        Word(0);  // the standard dialog class
        Text(caption);
    }
    void Item(const char* cls, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
        while (m_bytes.size() % 4)
            m_bytes.push_back(0);
        Dword(style | WS_CHILD | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x));
        Word(static_cast<WORD>(y));
        Word(static_cast<WORD>(cx));
        Word(static_cast<WORD>(cy));
        Word(id);
        Text(cls);
        Text(text);
        Word(0);  // no creation data
    }
    const void* Data() const { return m_bytes.data(); }

private:
    void Word(WORD w) {
        m_bytes.push_back(static_cast<BYTE>(w & 0xFF));
        m_bytes.push_back(static_cast<BYTE>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d & 0xFFFF));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char* text) {
        for (const char* p = text; *p; ++p)
            Word(static_cast<WORD>(static_cast<unsigned char>(*p)));
        Word(0);
    }
    std::vector<BYTE> m_bytes;
};

}  // namespace corvale::mfc::testing
