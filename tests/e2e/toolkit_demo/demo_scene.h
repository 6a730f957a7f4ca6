// The toolkit demo: one frame window, filled by one scene at a time. A scene puts some of
// the toolkit's classes into the frame as a program would and names the places the
// driver (toolkit_demo.py) clicks and checks. Each toolkit folder adds its scenes as
// files of their own (scene_*.cpp here, with a scene_*.py beside that drives them).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "afxwin.h"

namespace corvale::demo {

// Named places, kept as windows or as rectangles in the frame's client coordinates; the
// program writes them out in screen coordinates whenever they change.
class SceneMarks {
public:
    void Mark(const std::string& name, CWnd& wnd) { m_windows[name] = wnd.GetSafeHwnd(); }
    void Mark(const std::string& name, const CRect& rectInFrameClient) { m_rects[name] = rectInFrameClient; }

    // "name": [left, top, right, bottom] in screen coordinates, one line a mark.
    std::string Describe(CWnd& frame) const;

private:
    std::map<std::string, HWND> m_windows;
    std::map<std::string, CRect> m_rects;
};

// A hidden child of the frame whose timer keeps a scene's moving places in the marks:
// a scene derives from it, says what to mark, and starts it once its windows exist.
class CSceneMarkKeeper : public CWnd {
public:
    CSceneMarkKeeper(SceneMarks& marks, CWnd& demoFrame) : m_marks(marks), m_demoFrame(demoFrame) {}

    // Makes the window and marks every 50 ms from then on.
    void Start() {
        if (Create(AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 0, 0), &m_demoFrame, 1))
            SetTimer(kTimer, 50, nullptr);
    }

protected:
    virtual void MarkPlaces() = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kTimer) {
            MarkPlaces();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // A rectangle on the screen in the frame's client coordinates.
    CRect InFrame(CRect rect) const {
        m_demoFrame.ScreenToClient(&rect);
        return rect;
    }

    SceneMarks& m_marks;
    CWnd& m_demoFrame;

private:
    static constexpr UINT_PTR kTimer = 1;
};

// Builds the scene's windows in the frame and returns the objects that own them; the
// frame keeps those until its own window and all its children are gone.
using SceneBuilder = std::function<std::shared_ptr<void>(CFrameWnd& frame, SceneMarks& marks)>;

// Scenes register themselves by a static object in their own source file.
struct SceneRegistration {
    SceneRegistration(const char* name, SceneBuilder build);
};

const std::map<std::string, SceneBuilder>& Scenes();

// The program's arguments, kept for the application object's start.
void SetArguments(int argc, char** argv);

}  // namespace corvale::demo
