// What loading the library does: the window class "Scintilla" is registered in the
// program's window system while the library is loaded, and the library's version
// block is handed to the module loader.
#include <vector>

#include "platform/core/version_api.h"
#include "platform/editor/editor.h"
#include "platform/user/def_window_proc.h"
#include "platform/user/user_constants.h"
#include "platform/user/window.h"
#include "platform/user/window_class.h"

#ifndef SCILEXER_VERSION_MAJOR
#define SCILEXER_VERSION_MAJOR 1
#define SCILEXER_VERSION_MINOR 0
#define SCILEXER_VERSION_PATCH 0
#endif

namespace corvale::editor {
namespace {

constexpr const char* kClassName = "Scintilla";
// The editor of a window lives in the window's extra bytes.
constexpr int kEditorSlot = 0;

LRESULT CALLBACK EditorWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* editor = reinterpret_cast<Editor*>(GetWindowLongPtrA(hwnd, kEditorSlot));
    if (message == WM_NCCREATE && !editor) {
        editor = new Editor(hwnd);
        SetWindowLongPtrA(hwnd, kEditorSlot, reinterpret_cast<LONG_PTR>(editor));
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    if (!editor) return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, kEditorSlot, 0);
        delete editor;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return editor->WndProc(message, wParam, lParam);
}

struct ClassRegistration {
    ClassRegistration() {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof(wc);
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
        wc.lpfnWndProc = EditorWindowProc;
        wc.cbWndExtra = sizeof(Editor*);
        wc.hCursor = nullptr;
        wc.lpszClassName = kClassName;
        RegisterClassExA(&wc);
    }
    ~ClassRegistration() { UnregisterClassA(kClassName, nullptr); }
};

const ClassRegistration registration;

}  // namespace
}  // namespace corvale::editor

// Read by the module loader right after loading: file version and product name.
extern "C" __attribute__((visibility("default"))) const unsigned char* CorvaleVersionBlock(unsigned int* size) {
    static const std::vector<BYTE> block = corvale::BuildVersionBlock(
        corvale::MakeFixedFileInfo(SCILEXER_VERSION_MAJOR, SCILEXER_VERSION_MINOR, SCILEXER_VERSION_PATCH, 0, VFT_DLL),
        {{"FileDescription", "Scintilla editing component"},
         {"FileVersion", std::to_string(SCILEXER_VERSION_MAJOR) + "." + std::to_string(SCILEXER_VERSION_MINOR) + "." +
                             std::to_string(SCILEXER_VERSION_PATCH) + ".0"},
         {"InternalName", "SciLexer"},
         {"OriginalFilename", "SciLexer.dll"},
         {"ProductName", "Scintilla"}});
    if (size) *size = static_cast<unsigned int>(block.size());
    return block.data();
}
