// The toolkit demo program. "toolkit_demo --list" names the scenes; "toolkit_demo
// --scene NAME --marks FILE" opens the frame with that scene and keeps FILE up to date
// with the frame's and the scene's places on the screen.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "afxwin.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "toolkit/decor/skinned_app.h"

namespace corvale::demo {

namespace {

std::map<std::string, SceneBuilder>& Registry() {
    static std::map<std::string, SceneBuilder> scenes;
    return scenes;
}

std::string Line(const std::string& name, const CRect& r) {
    char text[160];
    std::snprintf(text, sizeof text, "\"%s\": [%d, %d, %d, %d]", name.c_str(), static_cast<int>(r.left),
                  static_cast<int>(r.top), static_cast<int>(r.right), static_cast<int>(r.bottom));
    return text;
}

}  // namespace

SceneRegistration::SceneRegistration(const char* name, SceneBuilder build) { Registry()[name] = std::move(build); }

const std::map<std::string, SceneBuilder>& Scenes() { return Registry(); }

std::string SceneMarks::Describe(CWnd& frame) const {
    std::string text = "{\n";
    CRect client;
    frame.GetClientRect(&client);
    frame.ClientToScreen(&client);
    text += "  " + Line("frame.client", client);
    for (const auto& [name, hWnd] : m_windows) {
        CRect r;
        if (::IsWindow(hWnd) && ::GetWindowRect(hWnd, &r))
            text += ",\n  " + Line(name, r);
    }
    for (const auto& [name, rect] : m_rects) {
        CRect r = rect;
        frame.ClientToScreen(&r);
        text += ",\n  " + Line(name, r);
    }
    return text + "\n}\n";
}

namespace {

constexpr UINT_PTR kMarksTimer = 1;
int g_argc = 0;
char** g_argv = nullptr;

class CDemoFrame : public CFrameWnd {
public:
    CDemoFrame(std::string marksFile) : m_marksFile(std::move(marksFile)) {}

    SceneMarks m_marks;
    std::shared_ptr<void> m_scene;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kMarksTimer) {
            WriteMarks();
            return 0;
        }
        return CFrameWnd::WindowProc(message, wParam, lParam);
    }

private:
    // Written whole to a temporary name and renamed, so the driver never reads half a file.
    void WriteMarks() {
        if (m_marksFile.empty())
            return;
        std::string text = m_marks.Describe(*this);
        if (text == m_written)
            return;
        std::string temporary = m_marksFile + ".new";
        {
            std::ofstream out(temporary, std::ios::trunc);
            out << text;
        }
        std::rename(temporary.c_str(), m_marksFile.c_str());
        m_written = text;
    }

    std::string m_marksFile;
    std::string m_written;
};

}  // namespace

void SetArguments(int argc, char** argv) {
    g_argc = argc;
    g_argv = argv;
}

namespace {

// A dialog that a scene opened over the frame is where the user works, as a dialog opened
// from a running program is: it has the activation once the frame shows, and the frame's
// caption goes inactive (showing the frame activated it, after the dialog).
void ActivateOpenedDialog(CFrameWnd& frame) {
    for (HWND hWnd = ::GetWindow(::GetDesktopWindow(), GW_CHILD); hWnd != nullptr; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT)) {
        char szClass[16] = {};
        ::GetClassName(hWnd, szClass, static_cast<int>(sizeof(szClass)));
        if (::GetWindow(hWnd, GW_OWNER) == frame.m_hWnd && std::strcmp(szClass, "#32770") == 0 &&
            ::IsWindowVisible(hWnd) && ::IsWindowEnabled(hWnd)) {
            ::SetForegroundWindow(hWnd);
            return;
        }
    }
}

// A skinned application, as a toolkit program is: scenes switch its look.
class CDemoApp : public COXSkinnedApp {
public:
    CDemoApp() : COXSkinnedApp("toolkit_demo") {}

    BOOL InitInstance() override {
        std::string scene, marks;
        for (int i = 1; i < g_argc; ++i) {
            if (std::strcmp(g_argv[i], "--list") == 0) {
                for (const auto& entry : Scenes())
                    std::printf("%s\n", entry.first.c_str());
                return FALSE;
            }
            if (std::strcmp(g_argv[i], "--scene") == 0 && i + 1 < g_argc)
                scene = g_argv[++i];
            else if (std::strcmp(g_argv[i], "--marks") == 0 && i + 1 < g_argc)
                marks = g_argv[++i];
        }
        auto found = Scenes().find(scene);
        if (found == Scenes().end()) {
            std::fprintf(stderr, "toolkit_demo: no scene \"%s\" (--list names them)\n", scene.c_str());
            return FALSE;
        }
        auto* frame = new CDemoFrame(marks);
        if (!frame->Create(nullptr, ("Toolkit demo - " + scene).c_str(), WS_OVERLAPPEDWINDOW,
                           CRect(40, 40, 840, 640))) {
            delete frame;
            return FALSE;
        }
        m_pMainWnd = frame;
        frame->m_scene = found->second(*frame, frame->m_marks);
        frame->ShowWindow(SW_SHOW);
        frame->UpdateWindow();
        ActivateOpenedDialog(*frame);
        frame->SetTimer(kMarksTimer, 100, nullptr);
        return TRUE;
    }
};

}  // namespace

}  // namespace corvale::demo

namespace {
corvale::demo::CDemoApp theApp;
}

int main(int argc, char** argv) {
    corvale::demo::SetArguments(argc, argv);
    return AfxWinMain(argc, argv);
}
