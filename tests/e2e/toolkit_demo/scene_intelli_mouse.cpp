// IntelliMouse: a scroll view of coloured bands, larger than the frame, that the middle
// button scrolls automatically towards the mouse.
#include "afxext.h"
#include "tests/e2e/toolkit_demo/demo_scene.h"
#include "tests/e2e/toolkit_demo/scene_setup.h"
#include "toolkit/decor/intelli_mouse.h"

namespace corvale::demo {
namespace {

// Bands of 40 pixels, each its own colour, so a scroll shows as a colour change.
class CBandsView : public CScrollView {
public:
    CBandsView() = default;
    void OnDraw(CDC* pDC) override {
        for (int y = 0; y < kHeight; y += kBand) {
            const int n = y / kBand;
            pDC->FillSolidRect(0, y, kWidth, kBand, RGB((n * 53) % 256, (n * 97) % 256, (n * 31 + 80) % 256));
        }
    }
    static constexpr int kWidth = 2000, kHeight = 4000, kBand = 40;
};

class CIntelliMouseScene {
public:
    ~CIntelliMouseScene() { m_intelli.Detach(); }

    void Build(CFrameWnd& frame, SceneMarks& marks) {
        // A view deletes itself when its window goes.
        m_pView = new CBandsView;
        CBandsView& view = *m_pView;
        view.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_HSCROLL | WS_VSCROLL,
                      CRect(20, 20, 520, 420), &frame, 101);
        view.SetScrollSizes(MM_TEXT, CSize(CBandsView::kWidth, CBandsView::kHeight), CSize(400, 300),
                              CSize(10, 10));
        m_intelli.Attach(&view);
        marks.Mark("view", view);
    }

private:
    CBandsView* m_pView = nullptr;
    COXIntelliMouse m_intelli;
};

SceneRegistration g_registration("intelli_mouse", BuildScene<CIntelliMouseScene>);

}  // namespace
}  // namespace corvale::demo
