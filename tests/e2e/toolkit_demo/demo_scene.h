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

// A window whose timer keeps a scene's moving places in the marks; what derives from it
// says what to mark and starts the timer.
class CMarkingWnd : public CWnd {
protected:
    static constexpr UINT_PTR kMarksTimer = 1;

    virtual void MarkPlaces() = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER && wParam == kMarksTimer) {
            MarkPlaces();
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A hidden child of the frame that marks: a scene derives from it, says what to mark,
// and starts it once its windows exist.
class CSceneMarkKeeper : public CMarkingWnd {
public:
    CSceneMarkKeeper(SceneMarks& marks, CWnd& demoFrame) : m_marks(marks), m_demoFrame(demoFrame) {}

    // Makes the window and marks every 50 ms from then on.
    void Start() {
        if (Create(AfxRegisterWndClass(0), nullptr, WS_CHILD, CRect(0, 0, 0, 0), &m_demoFrame, 1))
            SetTimer(kMarksTimer, 50, nullptr);
    }

protected:
    // A rectangle on the screen in the frame's client coordinates.
    CRect InFrame(CRect rect) const {
        m_demoFrame.ScreenToClient(&rect);
        return rect;
    }
    // A window's place in the frame while it is shown; empty while it is hidden or gone.
    CRect Shown(CWnd* pWnd) const {
        CRect rect(0, 0, 0, 0);
        if (pWnd != nullptr && ::IsWindow(pWnd->GetSafeHwnd()) && pWnd->IsWindowVisible()) {
            pWnd->GetWindowRect(&rect);
            rect = InFrame(rect);
        }
        return rect;
    }
    void Mark(const std::string& name, CWnd* pWnd) { m_marks.Mark(name, Shown(pWnd)); }

    SceneMarks& m_marks;
    CWnd& m_demoFrame;
};

// A mark keeper that reads the places from the scene's own objects.
template <class Scene>
class CSceneMarkKeeperOf : public CSceneMarkKeeper {
public:
    CSceneMarkKeeperOf(SceneMarks& marks, CWnd& demoFrame, Scene& scene)
        : CSceneMarkKeeper(marks, demoFrame), m_scene(scene) {}

protected:
    Scene& m_scene;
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
