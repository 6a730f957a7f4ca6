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
