// Steps of the grid's long work (a selection or a sort of many rows): every so many
// cells the owner, when one asked, serves the window, told first that long work begins.
// The long work ends when the counter goes; the whole grid is drawn afresh then.
#pragma once

#include <vector>

#include "controls/grid/grid_ctrl.h"

class CGridSelectionSteps {
  public:
    explicit CGridSelectionSteps(CGridCtrl& grid) : m_grid(grid) {}
    ~CGridSelectionSteps() {
        if (!m_pWork)
            return;
        --m_grid.m_nLongWorkDepth;
        m_grid.Refresh();
        std::vector<MSG> held;
        held.swap(m_grid.m_HeldReleases);
        for (const MSG& msg : held)
            m_grid.PostMessage(msg.message, msg.wParam, msg.lParam);
        m_pWork->LongWorkEnded();
    }
    CGridSelectionSteps(const CGridSelectionSteps&) = delete;
    CGridSelectionSteps& operator=(const CGridSelectionSteps&) = delete;

    // True when the window was served: what is in view may have moved meanwhile.
    // `beforeServing` runs first, to let go of what must not be held while the window
    // is served (a device context: the grid may be hidden meanwhile).
    template <typename BeforeServing>
    bool Step(BeforeServing&& beforeServing) {
        if (++m_cells < kCellsPerStep)
            return false;
        m_cells = 0;
        if (!m_pWork) {
            if (!m_grid.m_pLongWork || !::IsWindow(m_grid.GetSafeHwnd()))
                return false;
            m_pWork = m_grid.m_pLongWork;
            ++m_grid.m_nLongWorkDepth;
            m_pWork->LongWorkBegins();
        }
        // The cells in view that changed are invalidated as they change: serving the
        // window draws them, and only them.
        beforeServing();
        m_pWork->ServeWindow();
        return true;
    }
    bool Step() {
        return Step([] {});
    }

  private:
    // A few milliseconds of work at a million rows.
    static constexpr int kCellsPerStep = 65536;
    CGridCtrl& m_grid;
    CGridLongWork* m_pWork = nullptr;
    int m_cells = 0;
};

