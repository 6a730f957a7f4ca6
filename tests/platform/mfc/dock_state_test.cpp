// The saved layout of a frame's bars: what goes into the profile and into an archive,
// and a frame put back exactly as it was (rows, a floating bar, a hidden bar); positions
// saved on another screen size; double-click toggling between the last docked and the
// last floating place; and where a dragged rectangle may dock.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <iterator>
#include <vector>

#include "platform/mfc/api.h"
#include "platform/mfc/hides_base_create.h"

namespace {

// The five ids are consecutive because Bar(id) indexes m_bars by id - kBarA, so they must stay in
// step with the array's order.
constexpr UINT kBarA = 0xE850;
constexpr UINT kBarB = 0xE851;
constexpr UINT kBarC = 0xE852;
constexpr UINT kBarD = 0xE853;
constexpr UINT kBarE = 0xE854;

// A control bar of fixed size, 120 by 26 when horizontal and 26 by 120 when vertical; these are
// the widths and heights the profile checks expect in the last-docked rectangle.
class CFixedBar : public CControlBar {
public:
    AFX_HIDES_BASE_CREATE_BEGIN
    BOOL Create(CWnd* pParent, UINT nID) {
        // The style is set before the window exists, so the bar starts out aligned to the top,
        // that is, horizontal.
        m_dwStyle = CBRS_TOP;
        return CWnd::Create(AfxRegisterWndClass(0), "Bar", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 26), pParent, nID);
    }
    AFX_HIDES_BASE_CREATE_END
    CSize CalcFixedLayout(BOOL, BOOL bHorz) override { return bHorz ? CSize(120, 26) : CSize(26, 120); }
    // This override is required of a control bar; left empty, because the bar has nothing to
    // update.
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// A frame of the program's own for floating bars.
class COwnFloatingFrame : public CMiniDockFrameWnd {
    // Dynamic creation lets a frame make floating frames of this class from its runtime class
    // alone, as FloatingBarsLiveInTheFramesOwnFloatingFrameClass needs.
    DECLARE_DYNCREATE(COwnFloatingFrame)
};
IMPLEMENT_DYNCREATE(COwnFloatingFrame, CMiniDockFrameWnd)

void* Id(UINT id) { return reinterpret_cast<void*>(static_cast<UINT_PTR>(id)); }

// The fixture is a visible frame with docking enabled on every side, plus five fixed bars that may
// each dock anywhere and are not docked yet.
class DockStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application writes its profile under a registry key, so SaveBarState, LoadBarState
        // and GetProfileInt all read and write the same store.
        m_app.SetRegistryKey("Brackwen");
        // The frame is created on the heap because a CFrameWnd deletes its own object when its
        // window is destroyed, and TearDown relies on that instead of calling delete.
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Dock state", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 700, 500)));
        // The frame must get its four dock bars before any bar can dock; Dock(id) later finds them
        // by their AFX_IDW_DOCKBAR ids.
        m_frame->EnableDocking(CBRS_ALIGN_ANY);
        const UINT ids[] = {kBarA, kBarB, kBarC, kBarD, kBarE};
        for (int i = 0; i < 5; ++i) {
            ASSERT_TRUE(m_bars[i].Create(m_frame, ids[i]));
            m_bars[i].EnableDocking(CBRS_ALIGN_ANY);
        }
    }
    void TearDown() override {
        // Bars go first, and those already destroyed (B in SavedBarThatNoLongerExistsIsLeftOut)
        // are skipped; then the frame, and last the temporary CWnd objects that GetParent and
        // similar calls left behind.
        for (auto& bar : m_bars)
            if (::IsWindow(bar.m_hWnd))
                bar.DestroyWindow();
        m_frame->DestroyWindow();
        CWnd::DeleteTempMap();
    }
    CFixedBar& Bar(UINT id) { return m_bars[id - kBarA]; }
    // A dock bar is a control bar of the frame, so it is looked up by its AFX_IDW_DOCKBAR id like
    // any other bar.
    CDockBar* Dock(UINT id) { return static_cast<CDockBar*>(m_frame->GetControlBar(id)); }
    CRect ScreenRect(CWnd& wnd) {
        CRect rect;
        wnd.GetWindowRect(&rect);
        return rect;
    }
    // Returns the dock bar's raw list: nullptr starts and ends each row, and a bar appears either
    // as its pointer or, once it has left, as its id cast to a pointer (a placeholder, Id(kBarD)
    // in the expectations).
    std::vector<void*> Rows(UINT dockId) {
        CDockBar* pDock = Dock(dockId);
        std::vector<void*> rows;
        for (int i = 0; i < pDock->m_arrBars.GetSize(); ++i)
            rows.push_back(pDock->m_arrBars[i]);
        return rows;
    }
    // A floating bar's dock bar lives inside a mini frame, and the top-left of that frame's window
    // rectangle is the floating position.
    CPoint FloatingFramePos(CControlBar& bar) {
        CRect rect;
        bar.m_pDockBar->GetParent()->GetWindowRect(&rect);
        return rect.TopLeft();
    }
    // Top: A and B in the first row, C in the second, then the place D floated away
    // from; D floating; E hidden on the left.
    void ArrangeLayout() {
        m_frame->DockControlBar(&Bar(kBarA), AFX_IDW_DOCKBAR_TOP);
        // B is docked at a rectangle shifted one bar width plus 10 pixels right of A, which puts
        // it in A's row.
        CRect besideA = ScreenRect(Bar(kBarA));
        besideA.OffsetRect(besideA.Width() + 10, 0);
        m_frame->DockControlBar(&Bar(kBarB), AFX_IDW_DOCKBAR_TOP, &besideA);
        // Docked without a rectangle, C opens a new row below the first.
        m_frame->DockControlBar(&Bar(kBarC), AFX_IDW_DOCKBAR_TOP);
        // D is docked and then floated, so the top dock bar keeps a placeholder for it and
        // remembers the top as D's last dock bar.
        m_frame->DockControlBar(&Bar(kBarD), AFX_IDW_DOCKBAR_TOP);
        m_frame->FloatControlBar(&Bar(kBarD), CPoint(420, 310));
        m_frame->DockControlBar(&Bar(kBarE), AFX_IDW_DOCKBAR_LEFT);
        // The last argument asks for no delay, so E is hidden at once while it stays listed in the
        // left dock bar.
        m_frame->ShowControlBar(&Bar(kBarE), FALSE, FALSE);
    }
    // Something else altogether: everything on the bottom, all shown.
    void Scramble() {
        for (auto& bar : m_bars) {
            // Skips a bar whose window is gone, so the scramble also works after B has been
            // destroyed.
            if (!::IsWindow(bar.m_hWnd))
                continue;
            m_frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_BOTTOM);
            m_frame->ShowControlBar(&bar, TRUE, FALSE);
        }
    }
    void ExpectArrangedLayout() {
        EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP),
                  (std::vector<void*>{nullptr, &Bar(kBarA), &Bar(kBarB), nullptr, &Bar(kBarC), nullptr, Id(kBarD), nullptr}));
        ASSERT_TRUE(Bar(kBarD).IsFloating());
        EXPECT_EQ(FloatingFramePos(Bar(kBarD)), CPoint(420, 310));
        EXPECT_EQ(Bar(kBarE).m_pDockBar, Dock(AFX_IDW_DOCKBAR_LEFT)) << "the hidden bar keeps its place";
        EXPECT_FALSE(Bar(kBarE).IsWindowVisible());
        // The bottom dock bar keeps no bar, only where D and E stood while there.
        for (void* p : Rows(AFX_IDW_DOCKBAR_BOTTOM))
            EXPECT_TRUE(p == nullptr || CDockBar::IsPlaceHolder(p));
        // The rows are laid out: B beside A, C below them.
        CRect a = ScreenRect(Bar(kBarA)), b = ScreenRect(Bar(kBarB)), c = ScreenRect(Bar(kBarC));
        // B lies against A's right edge: the 10-pixel shift used when docking it only chose the
        // row and is not kept as a gap.
        EXPECT_EQ(b.top, a.top);
        EXPECT_EQ(b.left, a.right);
        EXPECT_EQ(c.top, a.bottom);
        EXPECT_EQ(c.left, a.left);
    }
    // The section index SaveBarState gave the bar with this id, or -1.
    int SectionOf(LPCTSTR profile, UINT id) {
        // The summary section holds the number of bar sections; each section "<profile>-Bar<i>"
        // names its bar in BarID, so for example "Layout-Bar3" is scanned for the wanted id.
        int bars = static_cast<int>(m_app.GetProfileInt(CString(profile) + "-Summary", "Bars", 0));
        for (int i = 0; i < bars; ++i) {
            CString section;
            section.Format("%s-Bar%d", profile, i);
            if (m_app.GetProfileInt(section, "BarID", 0) == id)
                return i;
        }
        return -1;
    }

    // Declared first, so the application object exists before the frame and bars that read and
    // write its profile.
    CWinApp m_app{"DockStateTest"};
    CFrameWnd* m_frame = nullptr;
    CFixedBar m_bars[5];
};

TEST_F(DockStateTest, ProfileHoldsEveryBarUnderItsNamedValues) {
    ArrangeLayout();
    m_frame->SaveBarState("Layout");
    CSize screen = CDockState::GetScreenSize();
    // Nine sections are expected: one for each of the four dock bars the frame made and one for
    // each of the five bars.
    EXPECT_EQ(m_app.GetProfileInt("Layout-Summary", "Bars", 0), 9u) << "four dock bars and five bars";
    EXPECT_EQ(m_app.GetProfileInt("Layout-Summary", "ScreenCX", 0), static_cast<UINT>(screen.cx));
    EXPECT_EQ(m_app.GetProfileInt("Layout-Summary", "ScreenCY", 0), static_cast<UINT>(screen.cy));

    int d = SectionOf("Layout", kBarD);
    ASSERT_GE(d, 0);
    CString sectionD;
    sectionD.Format("Layout-Bar%d", d);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "Floating", 0), 1u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "Visible", 0), 1u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "Horz", 0), 1u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "XPos", 0), 420u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "YPos", 0), 310u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "Docking", 0), 1u);
    // D's last place is kept even while it floats, so double-clicking can dock it there again.
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUDockID", 0), static_cast<UINT>(AFX_IDW_DOCKBAR_TOP))
        << "D floated away from the top";
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUFloatXPos", 0), 420u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUFloatYPos", 0), 310u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUFloatStyle", 0) & CBRS_ALIGN_ANY, static_cast<UINT>(CBRS_ALIGN_TOP));
    // The last docked rectangle keeps the horizontal size of CFixedBar: 120 wide and 26 high.
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUDockRightPos", 0) - m_app.GetProfileInt(sectionD, "MRUDockLeftPos", 0),
              120u);
    EXPECT_EQ(m_app.GetProfileInt(sectionD, "MRUDockBottomPos", 0) - m_app.GetProfileInt(sectionD, "MRUDockTopPos", 0),
              26u);

    int e = SectionOf("Layout", kBarE);
    ASSERT_GE(e, 0);
    CString sectionE;
    sectionE.Format("Layout-Bar%d", e);
    // The default of 1 makes a read of 0 prove that E's hidden state was really written.
    EXPECT_EQ(m_app.GetProfileInt(sectionE, "Visible", 1), 0u);
    EXPECT_EQ(m_app.GetProfileInt(sectionE, "Horz", 1), 0u) << "E lies along the left edge";

    int top = SectionOf("Layout", AFX_IDW_DOCKBAR_TOP);
    ASSERT_GE(top, 0);
    CString sectionTop;
    sectionTop.Format("Layout-Bar%d", top);
    // The top dock bar's list as saved: 0 marks row ends, and the floating D is stored as its id
    // where its placeholder stands.
    const UINT rows[] = {0, kBarA, kBarB, 0, kBarC, 0, kBarD, 0};
    ASSERT_EQ(m_app.GetProfileInt(sectionTop, "Bars", 0), 8u);
    for (int i = 0; i < 8; ++i) {
        CString entry;
        entry.Format("Bar#%d", i);
        // A default of 99 tells a missing entry apart from a stored 0.
        EXPECT_EQ(m_app.GetProfileInt(sectionTop, entry, 99), rows[i]) << entry.GetString();
    }
}

TEST_F(DockStateTest, ProfileBringsBackRowsFloatingAndHiddenBars) {
    ArrangeLayout();
    m_frame->SaveBarState("Layout");
    Scramble();
    // This confirms the scramble really changed the layout, so the restore has something to put
    // back.
    ASSERT_FALSE(Bar(kBarD).IsFloating());
    m_frame->LoadBarState("Layout");
    ExpectArrangedLayout();
}

TEST_F(DockStateTest, ArchiveBringsBackTheSameLayout) {
    ArrangeLayout();
    CDockState saved;
    m_frame->GetDockState(saved);
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        saved.Serialize(store);
    }
    // The form: version, the screen it was saved on, the number of bars.
    file.SeekToBegin();
    // The stored form begins with four DWORDs: version, screen width, screen height and bar count;
    // the count is 9, as in the profile.
    DWORD head[4] = {};
    ASSERT_EQ(file.Read(head, sizeof(head)), sizeof(head));
    CSize screen = CDockState::GetScreenSize();
    EXPECT_EQ(head[0], saved.GetVersion());
    EXPECT_EQ(head[1], static_cast<DWORD>(screen.cx));
    EXPECT_EQ(head[2], static_cast<DWORD>(screen.cy));
    EXPECT_EQ(head[3], 9u);

    file.SeekToBegin();
    CDockState loaded;
    {
        CArchive load(&file, CArchive::load);
        loaded.Serialize(load);
    }
    // The loaded state must match the saved one field by field, including each dock bar's list of
    // ids.
    ASSERT_EQ(loaded.m_arrBarInfo.GetSize(), saved.m_arrBarInfo.GetSize());
    for (int i = 0; i < saved.m_arrBarInfo.GetSize(); ++i) {
        auto* a = static_cast<CControlBarInfo*>(saved.m_arrBarInfo[i]);
        auto* b = static_cast<CControlBarInfo*>(loaded.m_arrBarInfo[i]);
        SCOPED_TRACE(a->m_nBarID);
        EXPECT_EQ(b->m_nBarID, a->m_nBarID);
        EXPECT_EQ(b->m_bVisible, a->m_bVisible);
        EXPECT_EQ(b->m_bFloating, a->m_bFloating);
        EXPECT_EQ(b->m_bHorz, a->m_bHorz);
        EXPECT_EQ(b->m_bDockBar, a->m_bDockBar);
        EXPECT_EQ(b->m_pointPos, a->m_pointPos);
        EXPECT_EQ(b->m_nMRUWidth, a->m_nMRUWidth);
        EXPECT_EQ(b->m_bDocking, a->m_bDocking);
        EXPECT_EQ(b->m_uMRUDockID, a->m_uMRUDockID);
        EXPECT_EQ(b->m_rectMRUDockPos, a->m_rectMRUDockPos);
        EXPECT_EQ(b->m_dwMRUFloatStyle, a->m_dwMRUFloatStyle);
        EXPECT_EQ(b->m_ptMRUFloatPos, a->m_ptMRUFloatPos);
        ASSERT_EQ(b->m_arrBarID.GetSize(), a->m_arrBarID.GetSize());
        for (int j = 0; j < a->m_arrBarID.GetSize(); ++j)
            EXPECT_EQ(b->m_arrBarID[j], a->m_arrBarID[j]);
    }
    Scramble();
    // Applying the loaded state to a scrambled frame must give back the arranged layout.
    m_frame->SetDockState(loaded);
    ExpectArrangedLayout();
}

TEST_F(DockStateTest, CutOrDamagedArchiveIsRefused) {
    CDockState saved;
    m_frame->GetDockState(saved);
    CMemFile file;
    {
        CArchive store(&file, CArchive::store);
        saved.Serialize(store);
    }
    ULONGLONG full = file.GetLength();
    struct Case {
        const char* name;
        ULONGLONG keep;      // bytes kept of the stored form
        int patchAt;         // -1: none; else the DWORD index overwritten
        DWORD patch;
    } cases[] = {
        {"cut in the header", 6, -1, 0},
        {"cut in the last bar", full - 3, -1, 0},
        {"unknown version", full, 0, 7},
        {"negative bar count", full, 3, 0xFFFFFFFFu},
        {"absurd bar count", full, 3, 0x7FFFFFFFu},
    };
    std::vector<BYTE> bytes(static_cast<size_t>(full));
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(full));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> damaged(bytes.begin(), bytes.begin() + static_cast<long>(c.keep));
        if (c.patchAt >= 0)
            memcpy(damaged.data() + c.patchAt * 4, &c.patch, 4);
        CMemFile in;
        in.Write(damaged.data(), static_cast<UINT>(damaged.size()));
        in.SeekToBegin();
        CArchive load(&in, CArchive::load);
        CDockState loaded;
        bool refused = false;
        try {
            loaded.Serialize(load);
        } catch (CArchiveException* e) {
            refused = true;
            e->Delete();
        }
        EXPECT_TRUE(refused);
    }
}

TEST_F(DockStateTest, PositionsSavedOnAnotherScreenSizeAreScaled) {
    CSize screen = CDockState::GetScreenSize();
    // Even sizes make halving exact, so the doubled positions below are whole numbers.
    ASSERT_EQ(screen.cx % 2, 0);
    ASSERT_EQ(screen.cy % 2, 0);
    // Saved on a screen half as wide and half as high.
    m_app.WriteProfileInt("Small-Summary", "Bars", 1);
    m_app.WriteProfileInt("Small-Summary", "ScreenCX", screen.cx / 2);
    m_app.WriteProfileInt("Small-Summary", "ScreenCY", screen.cy / 2);
    m_app.WriteProfileInt("Small-Bar0", "BarID", static_cast<int>(kBarD));
    m_app.WriteProfileInt("Small-Bar0", "Floating", 1);
    m_app.WriteProfileInt("Small-Bar0", "XPos", 150);
    m_app.WriteProfileInt("Small-Bar0", "YPos", 110);
    m_app.WriteProfileInt("Small-Bar0", "Docking", 1);
    m_app.WriteProfileInt("Small-Bar0", "MRUDockID", AFX_IDW_DOCKBAR_LEFT);
    m_app.WriteProfileInt("Small-Bar0", "MRUDockLeftPos", 10);
    m_app.WriteProfileInt("Small-Bar0", "MRUDockTopPos", 40);
    m_app.WriteProfileInt("Small-Bar0", "MRUDockRightPos", 36);
    m_app.WriteProfileInt("Small-Bar0", "MRUDockBottomPos", 160);
    m_app.WriteProfileInt("Small-Bar0", "MRUFloatXPos", 150);
    m_app.WriteProfileInt("Small-Bar0", "MRUFloatYPos", 110);

    CDockState state;
    state.LoadState("Small");
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 1);
    auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    // Positions saved on a half-size screen are doubled, so (150,110) becomes (300,220).
    EXPECT_EQ(pInfo->m_pointPos, CPoint(300, 220));
    EXPECT_EQ(pInfo->m_ptMRUFloatPos, CPoint(300, 220));
    // The rectangle (10,40,36,160) is moved to a top-left of (20,80) and keeps its 26 by 120 size,
    // which gives (20,80,46,200).
    EXPECT_EQ(pInfo->m_rectMRUDockPos, CRect(20, 80, 46, 200)) << "moved with the screen, size kept";
    EXPECT_EQ(state.m_sizeDevice, screen);

    // The scaled position is the one the floating frame actually takes.
    m_frame->SetDockState(state);
    ASSERT_TRUE(Bar(kBarD).IsFloating());
    EXPECT_EQ(FloatingFramePos(Bar(kBarD)), CPoint(300, 220));

    // Saved on this very screen: nothing moves.
    m_app.WriteProfileInt("Small-Summary", "ScreenCX", screen.cx);
    m_app.WriteProfileInt("Small-Summary", "ScreenCY", screen.cy);
    // The same state object is loaded again, which replaces its earlier contents; with equal
    // screen sizes the saved numbers come back as stored.
    state.LoadState("Small");
    pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    EXPECT_EQ(pInfo->m_pointPos, CPoint(150, 110));
}

// A saved rectangle is outside input: one whose edges lie as far apart as an int allows
// is moved with the screen without overflowing, its far edges held at the int's range.
TEST_F(DockStateTest, AnExtremeSavedRectangleIsScaledWithinRange) {
    CSize screen = CDockState::GetScreenSize();
    m_app.WriteProfileInt("Far-Summary", "Bars", 1);
    m_app.WriteProfileInt("Far-Summary", "ScreenCX", screen.cx / 2);
    m_app.WriteProfileInt("Far-Summary", "ScreenCY", screen.cy / 2);
    m_app.WriteProfileInt("Far-Bar0", "BarID", static_cast<int>(kBarD));
    m_app.WriteProfileInt("Far-Bar0", "Docking", 1);
    m_app.WriteProfileInt("Far-Bar0", "MRUDockID", AFX_IDW_DOCKBAR_LEFT);
    m_app.WriteProfileInt("Far-Bar0", "MRUDockLeftPos", 10);
    m_app.WriteProfileInt("Far-Bar0", "MRUDockTopPos", -40);
    m_app.WriteProfileInt("Far-Bar0", "MRUDockRightPos", INT_MAX - 5);
    m_app.WriteProfileInt("Far-Bar0", "MRUDockBottomPos", INT_MIN + 5);

    CDockState state;
    state.LoadState("Far");
    ASSERT_EQ(state.m_arrBarInfo.GetSize(), 1);
    auto* pInfo = static_cast<CControlBarInfo*>(state.m_arrBarInfo[0]);
    // The left and top double to 20 and -80. Keeping the size would put the right edge at 20 +
    // (INT_MAX - 15) = INT_MAX + 5 and the bottom at -80 + (INT_MIN + 45) = INT_MIN - 35, so both
    // are held at the limits.
    EXPECT_EQ(pInfo->m_rectMRUDockPos, CRect(20, -80, INT_MAX, INT_MIN));
}

TEST_F(DockStateTest, SavedBarThatNoLongerExistsIsLeftOut) {
    ArrangeLayout();
    CDockState state;
    m_frame->GetDockState(state);
    // B is gone when the state comes back: A and C keep their rows, B is not listed; the
    // floating D, a bar of the frame, keeps its place.
    Bar(kBarB).DestroyWindow();
    Scramble();
    m_frame->SetDockState(state);
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP),
              (std::vector<void*>{nullptr, &Bar(kBarA), nullptr, &Bar(kBarC), nullptr, Id(kBarD), nullptr}));
}

// A damaged or foreign profile: ids that name no bar, values that cannot be ids, a dock
// bar listed as a bar, a bar listed twice. The frame comes back with every dock bar
// listing only bars of the frame, each once, and never a value taken for a pointer.
TEST_F(DockStateTest, DamagedProfileValuesLeaveNoBarPointingNowhere) {
    ArrangeLayout();
    m_frame->SaveBarState("Damaged");
    int top = SectionOf("Damaged", AFX_IDW_DOCKBAR_TOP);
    ASSERT_GE(top, 0);
    CString section;
    section.Format("Damaged-Bar%d", top);
    // A and C are kept among entries that are no bar (a huge value, -1, an unknown id), a dock
    // bar's id listed as a bar, and A listed a second time.
    const int rows[] = {0, static_cast<int>(kBarA), 0x7FFFFFF0, -1, 0, static_cast<int>(kBarC),
                        0xE8FF, AFX_IDW_DOCKBAR_LEFT, static_cast<int>(kBarA), 0, static_cast<int>(kBarD), 0};
    m_app.WriteProfileInt(section, "Bars", static_cast<int>(std::size(rows)));
    for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
        CString entry;
        entry.Format("Bar#%d", i);
        m_app.WriteProfileInt(section, entry, rows[i]);
    }
    // A bar section under an id no window can have is refused.
    m_app.WriteProfileInt("Damaged-Summary", "Bars", static_cast<int>(m_app.GetProfileInt("Damaged-Summary", "Bars", 0)) + 1);
    CString extra;
    // The new section's index is the raised count minus one.
    extra.Format("Damaged-Bar%u", m_app.GetProfileInt("Damaged-Summary", "Bars", 0) - 1);
    m_app.WriteProfileInt(extra, "BarID", 0x12345678);
    m_app.WriteProfileInt(extra, "Bars", 2);
    m_app.WriteProfileInt(extra, "Bar#0", static_cast<int>(kBarB));
    CDockState state;
    state.LoadState("Damaged");
    // The section under the impossible id must not appear among the loaded bar records.
    for (int i = 0; i < state.m_arrBarInfo.GetSize(); ++i)
        EXPECT_NE(static_cast<CControlBarInfo*>(state.m_arrBarInfo[i])->m_nBarID, 0x12345678u);

    Scramble();
    m_frame->LoadBarState("Damaged");
    // Every invalid entry is dropped, and the second A among them; B does not return to the top
    // because the damaged list no longer names it.
    EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP),
              (std::vector<void*>{nullptr, &Bar(kBarA), nullptr, &Bar(kBarC), nullptr, Id(kBarD), nullptr}));
    std::vector<void*> listed;
    // This collects every real bar pointer from all four dock bars, skipping row ends and
    // placeholders.
    for (UINT dock : {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
        for (void* p : Rows(dock))
            if (p && !CDockBar::IsPlaceHolder(p))
                listed.push_back(p);
    // Each listed pointer must be one of the five bars and must appear only once across all the
    // dock bars.
    for (void* p : listed) {
        int found = 0;
        for (auto& bar : m_bars)
            found += p == &bar;
        EXPECT_EQ(found, 1) << "a dock bar lists something that is not one of the frame's bars";
        EXPECT_EQ(std::count(listed.begin(), listed.end(), p), 1) << "a bar is listed once";
    }
    for (auto& bar : m_bars) {
        // The link goes both ways: a bar's dock bar must list that bar.
        if (bar.m_pDockBar) {
            EXPECT_GE(bar.m_pDockBar->FindBar(&bar), 0) << "the dock bar a bar sits in lists it";
        }
    }
}

// A floating bar whose last dock bar, as the profile says, is not a dock bar docks where
// a bar without a preference goes.
TEST_F(DockStateTest, ToggleDockingIgnoresALastDockBarThatIsNone) {
    ArrangeLayout();
    m_frame->SaveBarState("Foreign");
    int d = SectionOf("Foreign", kBarD);
    ASSERT_GE(d, 0);
    CString section;
    section.Format("Foreign-Bar%d", d);
    // The last dock bar is replaced by A's id, which names an ordinary bar.
    m_app.WriteProfileInt(section, "MRUDockID", static_cast<int>(kBarA));
    Scramble();
    m_frame->LoadBarState("Foreign");
    ASSERT_TRUE(Bar(kBarD).IsFloating());
    Bar(kBarD).m_pDockContext->ToggleDocking();
    EXPECT_FALSE(Bar(kBarD).IsFloating());
    EXPECT_EQ(Bar(kBarD).m_pDockBar, Dock(AFX_IDW_DOCKBAR_TOP));
    // A must not have been treated as a dock bar: it still sits in a real one.
    EXPECT_TRUE(Bar(kBarA).m_pDockBar != nullptr && Bar(kBarA).m_pDockBar->IsDockBar());
}

TEST_F(DockStateTest, DoubleClickTogglingReturnsToTheLastPlaces) {
    ArrangeLayout();
    // B sits second in the first top row; it floats vertically at a chosen place.
    CDockContext* pContext = Bar(kBarB).m_pDockContext;
    ASSERT_NE(pContext, nullptr);
    // Passing CBRS_ALIGN_LEFT floats B vertically; its context records the top as its last dock
    // bar, the floating point, and the vertical style.
    m_frame->FloatControlBar(&Bar(kBarB), CPoint(380, 240), CBRS_ALIGN_LEFT);
    EXPECT_EQ(pContext->m_uMRUDockID, static_cast<UINT>(AFX_IDW_DOCKBAR_TOP));
    EXPECT_EQ(pContext->m_ptMRUFloatPos, CPoint(380, 240));
    EXPECT_EQ(pContext->m_dwMRUFloatStyle & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));

    // Two rounds show that toggling repeats: B docks back beside A in the first row, then floats
    // again at (380,240), still vertical.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pContext->ToggleDocking();
        ASSERT_FALSE(Bar(kBarB).IsFloating());
        EXPECT_EQ(Rows(AFX_IDW_DOCKBAR_TOP),
                  (std::vector<void*>{nullptr, &Bar(kBarA), &Bar(kBarB), nullptr, &Bar(kBarC), nullptr, Id(kBarD), nullptr}));
        pContext->ToggleDocking();
        ASSERT_TRUE(Bar(kBarB).IsFloating());
        EXPECT_EQ(FloatingFramePos(Bar(kBarB)), CPoint(380, 240));
        EXPECT_FALSE(Bar(kBarB).m_dwStyle & CBRS_ORIENT_HORZ) << "floats down, as it did";
    }
}

TEST_F(DockStateTest, CanDockTakesTheEdgeTheRectangleTouches) {
    // All bars are hidden before the checks, so only the dock bars' own placement counts for the
    // rectangles.
    for (auto& bar : m_bars)
        m_frame->ShowControlBar(&bar, FALSE, FALSE);
    CRect client;
    m_frame->GetClientRect(&client);
    m_frame->ClientToScreen(&client);
    CPoint mid = client.CenterPoint();
    // Each edge rectangle reaches 5 pixels outside the client edge and 15 inside it; the middle
    // one touches no edge, and the corner one touches both the top and the left.
    CRect atTop(mid.x - 50, client.top - 5, mid.x + 50, client.top + 15);
    CRect atBottom(mid.x - 50, client.bottom - 15, mid.x + 50, client.bottom + 5);
    CRect atLeft(client.left - 5, mid.y - 50, client.left + 15, mid.y + 50);
    CRect atRight(client.right - 15, mid.y - 50, client.right + 5, mid.y + 50);
    CRect inMiddle(mid.x - 20, mid.y - 20, mid.x + 20, mid.y + 20);
    CRect atTopLeftCorner(client.left - 5, client.top - 5, client.left + 15, client.top + 15);
    const DWORD horz = CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM;
    const DWORD vert = CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT;
    struct Case {
        const char* name;
        CRect rect;
        DWORD style;
        DWORD expected;
        UINT dockBar;
    } cases[] = {
        {"top", atTop, CBRS_ALIGN_ANY, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
        {"bottom", atBottom, CBRS_ALIGN_ANY, CBRS_ALIGN_BOTTOM, AFX_IDW_DOCKBAR_BOTTOM},
        {"left", atLeft, CBRS_ALIGN_ANY, CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
        {"right", atRight, CBRS_ALIGN_ANY, CBRS_ALIGN_RIGHT, AFX_IDW_DOCKBAR_RIGHT},
        {"top, only sides allowed", atTop, vert, 0, 0},
        {"left, only top and bottom allowed", atLeft, horz, 0, 0},
        {"bottom, only the top allowed", atBottom, CBRS_ALIGN_TOP, 0, 0},
        {"middle of the frame", inMiddle, CBRS_ALIGN_ANY, 0, 0},
        {"corner, any side", atTopLeftCorner, CBRS_ALIGN_ANY, CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP},
        {"corner, sides only", atTopLeftCorner, vert, CBRS_ALIGN_LEFT, AFX_IDW_DOCKBAR_LEFT},
        {"nothing allowed", atTop, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDockBar* pDockBar = nullptr;
        EXPECT_EQ(m_frame->CanDock(c.rect, c.style, &pDockBar), c.expected);
        if (c.dockBar) {
            EXPECT_EQ(pDockBar, Dock(c.dockBar));
        }
        // The overload without an out pointer must give the same answer.
        EXPECT_EQ(m_frame->CanDock(c.rect, c.style), c.expected) << "without asking for the dock bar";
    }
}

TEST_F(DockStateTest, HiddenFloatingBarComesBackFloatingAndHidden) {
    ArrangeLayout();
    // The hidden flag is set before the state is taken, so the saved record has D both floating
    // and hidden.
    m_frame->ShowControlBar(&Bar(kBarD), FALSE, FALSE);
    CDockState state;
    m_frame->GetDockState(state);
    Scramble();
    m_frame->SetDockState(state);
    ASSERT_TRUE(Bar(kBarD).IsFloating());
    EXPECT_EQ(FloatingFramePos(Bar(kBarD)), CPoint(420, 310));
    EXPECT_FALSE(Bar(kBarD).IsWindowVisible());
    // D's mini frame must stay hidden too, and showing the bar must then show that frame.
    EXPECT_FALSE(Bar(kBarD).m_pDockBar->GetParent()->IsWindowVisible()) << "an empty floating frame showed";
    m_frame->ShowControlBar(&Bar(kBarD), TRUE, FALSE);
    EXPECT_TRUE(Bar(kBarD).m_pDockBar->GetParent()->IsWindowVisible());
}

TEST_F(DockStateTest, FloatingWidthComesBack) {
    ArrangeLayout();
    Bar(kBarD).m_nMRUWidth = 77;
    m_frame->SaveBarState("Layout");
    // The width is overwritten after saving, so reading 77 proves it came from the profile.
    Bar(kBarD).m_nMRUWidth = 500;
    m_frame->LoadBarState("Layout");
    EXPECT_EQ(Bar(kBarD).m_nMRUWidth, 77u);
}

TEST_F(DockStateTest, FloatingBarsLiveInTheFramesOwnFloatingFrameClass) {
    // The frame makes each new floating frame from this runtime class instead of the default one.
    m_frame->m_pFloatingFrameClass = RUNTIME_CLASS(COwnFloatingFrame);
    m_frame->FloatControlBar(&Bar(kBarA), CPoint(250, 250));
    ASSERT_TRUE(Bar(kBarA).IsFloating());
    EXPECT_NE(dynamic_cast<COwnFloatingFrame*>(Bar(kBarA).m_pDockBar->GetParent()), nullptr);
    // A floating bar is still found by its id through the frame, and an id that no bar has gives
    // null.
    EXPECT_EQ(m_frame->GetControlBar(kBarA), &Bar(kBarA));
    EXPECT_EQ(m_frame->GetControlBar(0x1234), nullptr);
}

}  // namespace
