/*
 * Tests that COXWorkspaceState writes and reads one exact byte form of a workspace archive, and
 * that computing, saving, loading and applying a state in an MDI frame brings back the main
 * window's placement, docked and floating bars, tab groups, and child frames with their documents
 * and splitter columns. Bytes and BuildArchive write that archive by hand in MFC's archive form.
 * The windowless tests compare SaveToBytes output with it, and the damage cases change one field
 * of it at a time. The WorkspaceStateTest fixture adds two document templates to a docking
 * fixture: one with a plain child frame, one whose child holds a two-column splitter. CWsCanary
 * counts its constructions, so a test can tell whether an archive made an object of a class it
 * should not hold.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/registry/api.h"
#include "platform/user/system_params.h"
#include "tests/support/temp_home.h"
#include "tests/toolkit/bars/docking_fixture.h"
#include "toolkit/bars/dock_tab_ctrl.h"
#include "toolkit/bars/workspace_state.h"
// After the windows headers: its names must read through their MessageBox macro.
#include "platform/user/test_answers.h"

namespace {

using docking_test::DockingFixture;

// The template's resource id and the ids of the three control bars; the bar ids are also the keys
// of m_mapDockTabs.
constexpr UINT kTemplateId = 45200;
constexpr UINT kPaneA = 42140;
constexpr UINT kPaneB = 42141;
constexpr UINT kPaneC = 42142;

// ---------------------------------------------------------------------------------------
// The document, view and frames the workspace makes again

class CWsDoc : public CDocument {
    DECLARE_DYNCREATE(CWsDoc)
public:
    // The only thing a CWsDoc stores, so a reopened document's text shows whether its file was
    // read.
    CString m_text;
    // Used both by OnSaveDocument in WriteDocument and by OnOpenDocument when a workspace reopens
    // a document path.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
};
IMPLEMENT_DYNCREATE(CWsDoc, CDocument)

class CWsView : public CView {
    DECLARE_DYNCREATE(CWsView)
public:
    // CView's OnDraw is pure virtual, so it must be overridden for the view to be made by class
    // name; nothing needs drawing.
    void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CWsView, CView)

class CWsChild : public CMDIChildWnd {
    // The frame class the archives name as "CWsChild"; it has no members of its own.
    DECLARE_DYNCREATE(CWsChild)
};
IMPLEMENT_DYNCREATE(CWsChild, CMDIChildWnd)

// A child whose two views sit side by side in a splitter.
class CWsSplitChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(CWsSplitChild)
public:
    CSplitterWnd m_wndSplitter;
    // One row, two columns, each view first 150 wide; the && chain stops at the first failure, and
    // a FALSE return makes MFC fail the frame's creation.
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
        return m_wndSplitter.CreateStatic(this, 1, 2) &&
               m_wndSplitter.CreateView(0, 0, RUNTIME_CLASS(CWsView), CSize(150, 100), pContext) &&
               m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CWsView), CSize(150, 100), pContext);
    }
};
IMPLEMENT_DYNCREATE(CWsSplitChild, CMDIChildWnd)

// A serialisable class the program knows but no workspace archive may make.
class CWsCanary : public CObject {
    // A serialisable class, so a CArchive can create it by name; the damage cases put its name
    // where a state or child frame class should be.
    DECLARE_SERIAL(CWsCanary)
public:
    // Counts every construction, including one made by an archive read; the fixture's SetUp resets
    // it to 0.
    CWsCanary() { ++s_nMade; }
    void Serialize(CArchive&) override {}
    static int s_nMade;
};
IMPLEMENT_SERIAL(CWsCanary, CObject, 1)
int CWsCanary::s_nMade = 0;

// ---------------------------------------------------------------------------------------
// Archives written byte by byte

class Bytes {
public:
    // Each writer appends the value's bytes as they lie in memory, the way CArchive stores them on
    // the same machine, and returns *this so calls chain.
    Bytes& U16(WORD value) { return Raw(&value, sizeof value); }
    Bytes& U32(DWORD value) { return Raw(&value, sizeof value); }
    Bytes& I32(int value) { return Raw(&value, sizeof value); }
    // One length byte and then the characters, MFC's short form of a string; the cast keeps only
    // the low byte, so this form holds only for texts shorter than 255 characters, as all used
    // here are.
    Bytes& Str(const std::string& text) {
        data.push_back(static_cast<BYTE>(text.size()));
        return Raw(text.data(), text.size());
    }
    // MFC's record for a class met for the first time: the new-class tag, the schema, the name
    // length and the name. The reader numbers each such class, and the object read after it, in
    // order from 1. So the state's class is 1 and the state object 2, and the comments in
    // BuildArchive count on from there.
    Bytes& NewClass(const std::string& name, WORD wSchema) {
        U16(0xFFFF).U16(wSchema).U16(static_cast<WORD>(name.size()));
        return Raw(name.data(), name.size());
    }
    // A reference to a class already numbered: the class-tag bit over its index, followed by a new
    // object of that class that takes the next number.
    Bytes& ClassRef(WORD nIndex) { return U16(static_cast<WORD>(0x8000 | nIndex)); }
    // The WINDOWPLACEMENT fields after length: flags, showCmd, then eight ints for the minimised
    // point, maximised point and normal rectangle. The length is not written; the loader fills it
    // in.
    Bytes& Placement(DWORD flags, DWORD showCmd, std::vector<int> points) {
        U32(flags).U32(showCmd);
        for (int value : points)
            I32(value);
        return *this;
    }
    Bytes& Raw(const void* p, size_t n) {
        data.insert(data.end(), static_cast<const BYTE*>(p), static_cast<const BYTE*>(p) + n);
        return *this;
    }
    std::vector<BYTE> data;
};

// What one workspace archive holds; each damage changes one thing of it.
struct ArchiveSpec {
    std::string stateClass = "COXWorkspaceState";
    WORD wStateSchema = 1;
    // The magic value read right after the state's class record; any other value must make the
    // load fail.
    DWORD dwMagic = 0x1234FEDC;
    DWORD dwVersion = 1;
    std::vector<DWORD> dockBarIds;  // a top dock bar's list when not empty
    std::string childClass = "COXChildFrameState";
    WORD wChildSchema = 1;
    std::string docPath = "/nowhere/a.wst";
    bool bChildTwice = false;      // the second element a reference to the first
    bool bHugeChildCount = false;  // 2^31 children
    bool bHugeDockTabCount = false;
    // The splitter-store flag is written twice in one archive; the second test shows that the
    // value read last is the one kept.
    int nStoreSplitters1 = 1;
    int nStoreSplitters2 = 1;
};

// Writes the state's class and header, its screen size and placement, the dock state, the child
// frames array with one child, the dock-tab map and the splitters array, in the order SaveToBytes
// writes them.
std::vector<BYTE> BuildArchive(const ArchiveSpec& spec) {
    Bytes b;
    b.NewClass(spec.stateClass, spec.wStateSchema).U32(spec.dwMagic).U32(spec.dwVersion);
    b.I32(1280).I32(1024).I32(1);
    // The main window's placement: flags 2, showCmd 3, points (5,6) and (7,8), normal rectangle
    // 10,20 to 630,470.
    b.Placement(2, 3, {5, 6, 7, 8, 10, 20, 630, 470});
    b.I32(1);
    // Class 3, object 4: the dock state.
    b.NewClass("CDockState", 1).U32(1).I32(1280).I32(1024);
    // Without listed ids the dock state holds no bar entries, only a zero count.
    if (spec.dockBarIds.empty()) {
        b.I32(0);
    } else {
        // A single bar entry for the top dock bar; all its fields are fixed apart from the list of
        // ids that follows.
        b.I32(1).U32(AFX_IDW_DOCKBAR_TOP).I32(1).I32(0).I32(1).I32(1).I32(0).I32(0).I32(0).I32(0);
        b.U32(0).I32(0).I32(0).I32(0).I32(0).U32(0).I32(0).I32(0);
        b.I32(static_cast<int>(spec.dockBarIds.size()));
        for (DWORD id : spec.dockBarIds)
            b.U32(id);
    }
    // The first of the two splitter-store flags.
    b.I32(1).I32(spec.nStoreSplitters1);
    // Class 5, object 6: the child frames; class 7, object 8: the one child.
    b.NewClass("CObArray", 0);
    // MFC's long count form: the 0xFFFF escape word, then a DWORD; 0x80000000 is 2^31 elements
    // announced with no bytes behind them.
    if (spec.bHugeChildCount)
        b.U16(0xFFFF).U32(0x80000000u);
    else
        b.U16(spec.bChildTwice ? 2 : 1);
    b.NewClass(spec.childClass, spec.wChildSchema);
    // The child's placement: showCmd 1, both points at -1,-1, normal rectangle 0,0 to 300,200.
    b.Placement(0, 1, {-1, -1, -1, -1, 0, 0, 300, 200});
    b.Str(spec.docPath).Str("CWsDoc").Str("CWsChild").Str("CWsView").I32(1);
    // An empty CObArray: class 5 again and a count of 0.
    b.ClassRef(5).U16(0);  // object 9: its splitters
    // A bare object index, 8, names the child object already read, so the same object would sit in
    // the array twice.
    if (spec.bChildTwice)
        b.U16(8);
    // The dock-tab map.
    if (spec.bHugeDockTabCount)
        b.U16(0xFFFF).U32(0x80000000u);
    else
        b.U16(1);
    // The map key, then the position's fields in order: bar id, dock bar id, tab index 1, selected
    // TRUE.
    b.U32(kPaneA).I32(static_cast<int>(kPaneA)).I32(AFX_IDW_DOCKBAR_TOP).I32(1).I32(1);
    // The second splitter-store flag, which the loader keeps.
    b.I32(spec.nStoreSplitters2);
    // Object 10: the splitters; class 11, object 12: one row.
    b.ClassRef(5).U16(1).NewClass("COXSplitterColRowState", 1).I32(1).I32(0).I32(120).I32(30);
    return b.data;
}

// Copies the CByteArray into a vector so gtest can compare it with BuildArchive's output and print
// any difference.
std::vector<BYTE> ToVector(CByteArray& data) { return std::vector<BYTE>(data.GetData(), data.GetData() + data.GetSize()); }

// Copies the bytes into a CByteArray of the same size; an empty vector gives an empty array, which
// the truncation test feeds in for n == 0.
BOOL LoadBytes(COXWorkspaceState& state, const std::vector<BYTE>& bytes) {
    CByteArray data;
    data.SetSize(static_cast<INT_PTR>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), data.GetData());
    return state.LoadFromBytes(data);
}

// A static cast with no type check; callers first assert the array's size.
COXChildFrameState* Child(const COXWorkspaceState& state, INT_PTR i) {
    return static_cast<COXChildFrameState*>(state.m_pChildFrames->GetAt(i));
}
COXSplitterColRowState* Splitter(const CObArray& splitters, INT_PTR i) {
    return static_cast<COXSplitterColRowState*>(splitters.GetAt(i));
}

// ---------------------------------------------------------------------------------------
// The archive's form, without windows

TEST(WorkspaceArchiveTest, TheBytesAreTheObjectFormMagicVersionAndBodyInOrder) {
    // Sets by hand every value that BuildArchive's defaults write, so saving this state must give
    // exactly those bytes.
    COXWorkspaceState state;
    state.m_sizeScreen = CSize(1280, 1024);
    state.m_wp.flags = 2;
    state.m_wp.showCmd = 3;
    state.m_wp.ptMinPosition = POINT{5, 6};
    state.m_wp.ptMaxPosition = POINT{7, 8};
    state.m_wp.rcNormalPosition = RECT{10, 20, 630, 470};
    state.m_pDockState->m_sizeDevice = CSize(1280, 1024);
    auto* pChild = new COXChildFrameState;
    pChild->m_wp.showCmd = 1;
    pChild->m_wp.ptMinPosition = pChild->m_wp.ptMaxPosition = POINT{-1, -1};
    pChild->m_wp.rcNormalPosition = RECT{0, 0, 300, 200};
    pChild->m_strDocPath = "/nowhere/a.wst";
    pChild->m_strDocClass = "CWsDoc";
    pChild->m_strFrameClass = "CWsChild";
    pChild->m_strViewClass = "CWsView";
    state.m_pChildFrames->Add(pChild);
    // Fields in order: bar id, dock bar id, tab index 1, selected TRUE.
    OXDOCKTABPOSITION position{static_cast<int>(kPaneA), AFX_IDW_DOCKBAR_TOP, 1, TRUE};
    state.m_mapDockTabs.SetAt(kPaneA, position);
    auto* pRow = new COXSplitterColRowState;
    pRow->m_nIdeal = 120;
    pRow->m_nMin = 30;
    state.m_pSplitters->Add(pRow);

    CByteArray data;
    ASSERT_TRUE(state.SaveToBytes(data));
    // A byte-for-byte comparison: any change to the order or width of what SaveToBytes writes
    // fails here, so BuildArchive must change with it.
    EXPECT_EQ(ToVector(data), BuildArchive(ArchiveSpec{}));
}

TEST(WorkspaceArchiveTest, LoadingGivesBackWhatWasStoredAndTheSecondSplitterFlagWins) {
    struct Case {
        int nFirst, nSecond;
    };
    // The two flags differ in both cases, so the flag the loader keeps shows which of the two it
    // read last.
    for (Case c : {Case{0, 1}, Case{1, 0}}) {
        ArchiveSpec spec;
        spec.nStoreSplitters1 = c.nFirst;
        spec.nStoreSplitters2 = c.nSecond;
        COXWorkspaceState state;
        ASSERT_TRUE(LoadBytes(state, BuildArchive(spec)));
        EXPECT_EQ(state.m_bStoreSplitters, c.nSecond) << "stored " << c.nFirst << " then " << c.nSecond;
        EXPECT_EQ(state.m_nVersion, 1);
        EXPECT_EQ(state.m_wp.length, kWindowPlacementSize);
        EXPECT_EQ(CRect(state.m_wp.rcNormalPosition), CRect(10, 20, 630, 470));
        EXPECT_EQ(state.m_wp.showCmd, 3u);
        ASSERT_EQ(state.m_pChildFrames->GetSize(), 1);
        EXPECT_EQ(Child(state, 0)->m_strDocPath, "/nowhere/a.wst");
        EXPECT_EQ(Child(state, 0)->m_strViewClass, "CWsView");
        EXPECT_EQ(Child(state, 0)->m_wp.length, kWindowPlacementSize);
        OXDOCKTABPOSITION position{};
        ASSERT_TRUE(state.m_mapDockTabs.Lookup(kPaneA, position));
        EXPECT_EQ(position.nDockBarID, AFX_IDW_DOCKBAR_TOP);
        EXPECT_EQ(position.nTabIndex, 1);
        ASSERT_EQ(state.m_pSplitters->GetSize(), 1);
        EXPECT_EQ(Splitter(*state.m_pSplitters, 0)->m_nIdeal, 120);
        EXPECT_EQ(Splitter(*state.m_pSplitters, 0)->m_nMin, 30);
    }
}

// Every prefix from 0 bytes up to one byte short of the whole archive must fail without touching
// the state.
TEST(WorkspaceArchiveTest, EveryTruncationIsRefusedAndLeavesTheStateAsItWas) {
    const std::vector<BYTE> whole = BuildArchive(ArchiveSpec{});
    COXWorkspaceState state;
    // A rectangle the archive does not hold, so any partial copy into the state would show.
    state.m_wp.rcNormalPosition = RECT{1, 2, 3, 4};
    for (size_t n = 0; n < whole.size(); ++n) {
        ASSERT_FALSE(LoadBytes(state, std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<long>(n))))
            << "cut after " << n << " of " << whole.size() << " bytes";
        ASSERT_EQ(CRect(state.m_wp.rcNormalPosition), CRect(1, 2, 3, 4));
        ASSERT_EQ(state.m_pChildFrames->GetSize(), 0);
        // -1 is the version of a state that has loaded nothing.
        ASSERT_EQ(state.m_nVersion, -1);
    }
}

// ---------------------------------------------------------------------------------------
// The workspace of an MDI program

class WorkspaceStateTest : public DockingFixture<COXMDIFrameWndSizeDock> {
protected:
    // Runs after the docking fixture has made the frame; the canary count is reset so each test
    // counts only its own constructions.
    void SetUp() override {
        DockingFixture::SetUp();
        m_pTemplate = AddTemplate(RUNTIME_CLASS(CWsChild));
        m_pSplitTemplate = AddTemplate(RUNTIME_CLASS(CWsSplitChild));
        CWsCanary::s_nMade = 0;
    }
    // Each document is marked unchanged and then closed, plain template first, then the split one.
    // The screen is put back to its default size because some tests change it.
    void TearDown() override {
        for (CDocTemplate* pTemplate : {m_pTemplate, m_pSplitTemplate}) {
            for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
                pTemplate->GetNextDoc(pos)->SetModifiedFlag(FALSE);
            pTemplate->CloseAllDocuments(FALSE);
        }
        corvale::user::SetScreenSize(corvale::user::kDefaultScreenWidth, corvale::user::kDefaultScreenHeight);
        DockingFixture::TearDown();
    }
    // The doc strings give the filter name "Sheets" and the extension ".wst", so only .wst paths
    // count as this template's files. The application takes the template into its list.
    CMultiDocTemplate* AddTemplate(CRuntimeClass* pFrameClass) {
        auto* pTemplate = new CMultiDocTemplate(kTemplateId, RUNTIME_CLASS(CWsDoc), pFrameClass, RUNTIME_CLASS(CWsView));
        pTemplate->SetDocStrings("\nSheet\nSheet\nSheets\n.wst\n\n");
        m_app.AddDocTemplate(pTemplate);
        return pTemplate;
    }
    std::string Path(const char* name) const { return m_folder + "/" + name; }
    // A document file of the template's type holding the text.
    std::string WriteDocument(const char* name, const char* text) {
        CWsDoc doc;
        doc.m_text = text;
        const std::string path = Path(name);
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }
    // The plain template's documents first, then the split template's, each in the order its
    // template lists them.
    std::vector<CWsDoc*> Documents() {
        std::vector<CWsDoc*> docs;
        for (CDocTemplate* pTemplate : {m_pTemplate, m_pSplitTemplate})
            for (POSITION pos = pTemplate->GetFirstDocPosition(); pos;)
                docs.push_back(static_cast<CWsDoc*>(pTemplate->GetNextDoc(pos)));
        return docs;
    }
    // Walks the MDI client's children in Z order from the top. It skips windows that have no
    // permanent CWnd, are not MDI children, or are the float windows of bars, so front() is the
    // topmost document frame.
    std::vector<CMDIChildWnd*> Children() {
        std::vector<CMDIChildWnd*> children;
        for (HWND h = ::GetWindow(m_pFrame->m_hWndMDIClient, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            CWnd* pWnd = CWnd::FromHandlePermanent(h);
            if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && !pWnd->IsKindOf(RUNTIME_CLASS(COXMDIFloatWnd)))
                children.push_back(static_cast<CMDIChildWnd*>(pWnd));
        }
        return children;
    }
    // Takes the parent frame of the document's first view; the document must have at least one
    // view.
    CMDIChildWnd* FrameOf(CDocument* pDoc) {
        POSITION pos = pDoc->GetFirstViewPosition();
        return static_cast<CMDIChildWnd*>(pDoc->GetNextView(pos)->GetParentFrame());
    }
    CRect RectInClient(CWnd* pWnd) { return RectIn(pWnd, CWnd::FromHandle(m_pFrame->m_hWndMDIClient)); }
    void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Each test gets its own temporary folder for documents and workspace files.
    std::string m_folder = corvale::test::MakeTempFolder("workspace_state");
    CMultiDocTemplate* m_pTemplate = nullptr;
    CMultiDocTemplate* m_pSplitTemplate = nullptr;
};

TEST_F(WorkspaceStateTest, AFileBringsBackPlacementBarsChildFramesWithTheirDocumentsAndSplitters) {
    docking_test::COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    docking_test::COpenSizeBar* pB = AddBar(kPaneB, CSize(180, 200), AFX_IDW_DOCKBAR_LEFT);
    // Bar B leaves the left dock bar and floats, so the load must make its float frame again at
    // the same rectangle.
    m_pFrame->FloatControlBar(pB, CPoint(420, 310));
    corvale::user::PumpPending();
    CRect rectFloat;
    pB->GetParentFrame()->GetWindowRect(&rectFloat);
    const CRect rectFloatSaved = rectFloat;
    const std::string pathSaved = WriteDocument("saved.wst", "kept text");
    CWsDoc* pSaved = static_cast<CWsDoc*>(m_pTemplate->OpenDocumentFile(pathSaved.c_str()));
    ASSERT_NE(pSaved, nullptr);
    // An untitled document in the splitter template, so one stored child has a path and one has
    // none.
    auto* pNew = static_cast<CWsDoc*>(m_pSplitTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(pNew, nullptr);
    // MoveWindow on an MDI child takes client coordinates: 20,30 with size 320x220 ends at
    // 340,250, the rectangle checked after loading, and 200,60 with 420x260 ends at 620,320.
    FrameOf(pSaved)->MoveWindow(20, 30, 320, 220);
    CMDIChildWnd* pSplitFrame = FrameOf(pNew);
    pSplitFrame->MoveWindow(200, 60, 420, 260);
    CSplitterWnd& splitter = static_cast<CWsSplitChild*>(pSplitFrame)->m_wndSplitter;
    // Column 0 ideal 90 and min 20; RecalcLayout applies it before it is read back.
    splitter.SetColumnInfo(0, 90, 20);
    splitter.RecalcLayout();
    corvale::user::PumpPending();
    int cxFirst = 0, cxMin = 0;
    splitter.GetColumnInfo(0, cxFirst, cxMin);
    ASSERT_EQ(cxFirst, 90);
    CRect rectMain;
    m_pFrame->GetWindowRect(&rectMain);

    COXWorkspaceState saved;
    const std::string path = Path("layout.wks");
    ASSERT_TRUE(saved.SaveToFile(path.c_str(), FALSE, TRUE, FALSE));
    ASSERT_EQ(saved.m_pChildFrames->GetSize(), 2);
    // Splitters are gathered from the main frame only; those inside child frames travel with their
    // child frame state.
    EXPECT_EQ(saved.m_pSplitters->GetSize(), 0) << "the MDI frame holds no splitter";

    // Everything elsewhere: documents closed, bars moved, the frame moved.
    m_pTemplate->CloseAllDocuments(FALSE);
    m_pSplitTemplate->CloseAllDocuments(FALSE);
    m_pFrame->DockControlBar(pB, AFX_IDW_DOCKBAR_BOTTOM);
    m_pFrame->ShowControlBar(pA, FALSE, FALSE);
    m_pFrame->MoveWindow(5, 5, 500, 400);
    corvale::user::PumpPending();
    ASSERT_TRUE(Documents().empty());

    COXWorkspaceState loaded;
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str(), TRUE));
    corvale::user::PumpPending();
    CRect rectNow;
    m_pFrame->GetWindowRect(&rectNow);
    EXPECT_EQ(rectNow, rectMain);
    EXPECT_TRUE(pA->IsWindowVisible());
    ASSERT_TRUE(pB->IsFloating());
    pB->GetParentFrame()->GetWindowRect(&rectFloat);
    EXPECT_EQ(rectFloat, rectFloatSaved) << "the floating frame at its place and of its size";

    std::vector<CWsDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 2u);
    // Which document is which is told by its path, not by its place in Documents().
    CWsDoc* pReopened = docs[0]->GetPathName().IsEmpty() ? docs[1] : docs[0];
    CWsDoc* pRenewed = pReopened == docs[0] ? docs[1] : docs[0];
    EXPECT_EQ(pReopened->GetPathName(), pathSaved.c_str());
    EXPECT_EQ(pReopened->m_text, "kept text");
    EXPECT_TRUE(pRenewed->GetPathName().IsEmpty()) << "a document without a path comes back as a new one";
    EXPECT_TRUE(FrameOf(pReopened)->IsKindOf(RUNTIME_CLASS(CWsChild)));
    ASSERT_TRUE(FrameOf(pRenewed)->IsKindOf(RUNTIME_CLASS(CWsSplitChild)));
    EXPECT_EQ(RectInClient(FrameOf(pReopened)), CRect(20, 30, 340, 250));
    EXPECT_EQ(RectInClient(FrameOf(pRenewed)), CRect(200, 60, 620, 320));
    static_cast<CWsSplitChild*>(FrameOf(pRenewed))->m_wndSplitter.GetColumnInfo(0, cxFirst, cxMin);
    EXPECT_EQ(cxFirst, 90);
    // The split frame was opened last and so was topmost when saved; it must be topmost again
    // after the load.
    EXPECT_EQ(Children().front(), FrameOf(pRenewed)) << "the child that was in front is in front again";
}

TEST_F(WorkspaceStateTest, TheRegistryKeepsOneBinaryValueNamedMainWhenNoNameIsGiven) {
    const std::string pathSaved = WriteDocument("reg.wst", "text");
    ASSERT_NE(m_pTemplate->OpenDocumentFile(pathSaved.c_str()), nullptr);
    COXWorkspaceState saved;
    // Empty names for the registry location and value, which this test expects to end up as the
    // default value "Main".
    ASSERT_TRUE(saved.SaveToRegistry("", "", "", HKEY_CURRENT_USER, FALSE, TRUE, FALSE));

    CString strKey;
    // The key lies below the application's registry key and profile name; its company part must
    // match what SaveToRegistry writes.
    strKey.Format("Software\\Brackwen\\%s\\WorkspaceState", m_app.m_pszProfileName);
    HKEY hKey = nullptr;
    ASSERT_EQ(::RegOpenKeyEx(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey), ERROR_SUCCESS);
    DWORD dwType = 0, dwSize = 0;
    // A null data pointer asks only for the value's type and size.
    EXPECT_EQ(::RegQueryValueEx(hKey, "Main", nullptr, &dwType, nullptr, &dwSize), ERROR_SUCCESS);
    ::RegCloseKey(hKey);
    EXPECT_EQ(dwType, static_cast<DWORD>(REG_BINARY));
    CByteArray bytes;
    ASSERT_TRUE(saved.SaveToBytes(bytes));
    // The stored value has the same size as SaveToBytes' archive of the same state, so the whole
    // archive is kept in one value.
    EXPECT_EQ(dwSize, static_cast<DWORD>(bytes.GetSize()));

    COXWorkspaceState loaded;
    ASSERT_TRUE(loaded.LoadFromRegistry("", "", "", HKEY_CURRENT_USER, FALSE));
    ASSERT_EQ(loaded.m_pChildFrames->GetSize(), 1);
    EXPECT_EQ(Child(loaded, 0)->m_strDocPath, pathSaved.c_str());
    EXPECT_EQ(CRect(loaded.m_wp.rcNormalPosition), CRect(saved.m_wp.rcNormalPosition));
    EXPECT_FALSE(loaded.LoadFromRegistry("Other", "", "", HKEY_CURRENT_USER, FALSE)) << "no such value";
}

TEST_F(WorkspaceStateTest, WithoutACompanyTheRegistryIsNotTouched) {
    // With no registry key in the application, both calls must answer FALSE.
    m_app.m_pszRegistryKey = nullptr;
    COXWorkspaceState state;
    EXPECT_FALSE(state.SaveToRegistry("", "", "", HKEY_CURRENT_USER, FALSE, TRUE, FALSE));
    EXPECT_FALSE(state.LoadFromRegistry("", "", "", HKEY_CURRENT_USER, FALSE));
}

TEST_F(WorkspaceStateTest, AWindowStoredMinimisedComesBackNormal) {
    COXWorkspaceState state;
    // Bars and child frames are left out, so only the main window's placement is computed and
    // applied.
    state.SetStoreBars(FALSE);
    state.SetStoreChildFrames(FALSE);
    state.ComputeProperties();
    // A minimised placement must not be applied as it stands; the frame must come back visible and
    // normal.
    state.m_wp.showCmd = SW_SHOWMINIMIZED;
    ASSERT_TRUE(state.ApplyProperties());
    EXPECT_FALSE(m_pFrame->IsIconic());
    EXPECT_TRUE(m_pFrame->IsWindowVisible());
    EXPECT_EQ(m_app.m_nCmdShow, SW_SHOWNORMAL);
}

// A layout saved on a large screen opens where it can be seen on a small one, the main
// window in the work area and each child frame in the MDI client.
TEST_F(WorkspaceStateTest, ALayoutFromALargeScreenOpensVisibleOnASmallOne) {
    // At 2600,1400 the 1000x700 frame reaches 3600,2100: on the screen of 3840x2160 but wholly off
    // the 1024x768 one applied later.
    corvale::user::SetScreenSize(3840, 2160);
    m_pFrame->MoveWindow(2600, 1400, 1000, 700);
    const std::string pathSaved = WriteDocument("far.wst", "far");
    CWsDoc* pDoc = static_cast<CWsDoc*>(m_pTemplate->OpenDocumentFile(pathSaved.c_str()));
    ASSERT_NE(pDoc, nullptr);
    FrameOf(pDoc)->MoveWindow(2000, 1200, 300, 200);
    COXWorkspaceState state;
    // The state is computed while the large screen is set, so it holds the far-off rectangles.
    state.ComputeProperties();
    m_pTemplate->CloseAllDocuments(FALSE);

    corvale::user::SetScreenSize(1024, 768);
    ASSERT_TRUE(state.ApplyProperties());
    corvale::user::PumpPending();
    CRect rectMain;
    m_pFrame->GetWindowRect(&rectMain);
    const CRect work(corvale::user::WorkArea());
    // The frame must lie wholly inside the work area of the small screen, not merely cross it.
    EXPECT_TRUE(CRect().IntersectRect(rectMain, work) && rectMain.left >= work.left && rectMain.right <= work.right &&
                rectMain.top >= work.top && rectMain.bottom <= work.bottom)
        << rectMain.left << "," << rectMain.top << " " << rectMain.right << "," << rectMain.bottom;
    std::vector<CWsDoc*> docs = Documents();
    ASSERT_EQ(docs.size(), 1u);
    CRect rectClient;
    ::GetClientRect(m_pFrame->m_hWndMDIClient, &rectClient);
    const CRect rectChild = RectInClient(FrameOf(docs[0]));
    // The child frame's rectangle, taken relative to the MDI client, must fit inside the client
    // area.
    EXPECT_TRUE(rectChild.left >= 0 && rectChild.top >= 0 && rectChild.right <= rectClient.right &&
                rectChild.bottom <= rectClient.bottom)
        << rectChild.left << "," << rectChild.top << " in " << rectClient.right << "x" << rectClient.bottom;
}

// Windows in the MDI client that are not document frames are passed over; the frames
// behind them are still stored.
TEST_F(WorkspaceStateTest, ChildFramesBehindAForeignWindowOrAFloatingBarAreStored) {
    docking_test::COpenSizeBar* pBar = AddBar(kPaneA, CSize(300, 120));
    ASSERT_NE(m_pTemplate->OpenDocumentFile(nullptr), nullptr);
    ASSERT_NE(m_pSplitTemplate->OpenDocumentFile(nullptr), nullptr);
    // A child of the MDI client with a CWnd that is not an MDI child frame.
    CWnd foreign;
    ASSERT_TRUE(foreign.Create(AfxRegisterWndClass(0), "Foreign", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50),
                               CWnd::FromHandle(m_pFrame->m_hWndMDIClient), 1));
    // A child window with no CWnd at all, so FromHandlePermanent gives nothing for it.
    HWND hBare = ::CreateWindowEx(0, AfxRegisterWndClass(0), "Bare", WS_CHILD | WS_VISIBLE, 0, 0, 40, 40,
                                  m_pFrame->m_hWndMDIClient, nullptr, nullptr, nullptr);
    CPoint ptClient(60, 50);
    ::ClientToScreen(m_pFrame->m_hWndMDIClient, &ptClient);
    // The bar floats inside the MDI client, so its float window is one more non-document child
    // there.
    m_pFrame->FloatAsMDIChild(pBar, ptClient, CBRS_ALIGN_TOP, TRUE);
    // All three are raised above both document frames, so the walk over the client's children
    // meets them first.
    for (HWND hFront : {hBare, foreign.m_hWnd, pBar->GetParentFrame()->m_hWnd})
        ::SetWindowPos(hFront, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    corvale::user::PumpPending();

    COXWorkspaceState state;
    state.SetStoreBars(FALSE);
    state.ComputeProperties();
    ASSERT_EQ(state.m_pChildFrames->GetSize(), 2);
    std::vector<CString> frames{Child(state, 0)->m_strFrameClass, Child(state, 1)->m_strFrameClass};
    // Sorted because the stored order follows the Z order, which this test does not fix.
    std::sort(frames.begin(), frames.end());
    EXPECT_EQ(frames, (std::vector<CString>{"CWsChild", "CWsSplitChild"}));
    ::DestroyWindow(hBare);
}

// The paths an archive names are opened only when they are files of a registered type;
// a document already open gets another frame.
TEST_F(WorkspaceStateTest, ADocumentPathOpensOnlyAnExistingFileOfTheTemplatesType) {
    const std::string pathOther = Path("notes.txt");
    WriteFile(pathOther, {'h', 'i'});
    std::filesystem::create_directory(Path("folder.wst"));
    const std::string pathSaved = WriteDocument("open.wst", "open");
    struct Case {
        std::string path;
        BOOL bApplied;
        size_t nDocuments;
    };
    // A path that does not exist, an existing file of another extension, a folder named like a
    // document, a real document, and an empty path, which opens a new untitled document.
    for (const Case& c : {Case{Path("missing.wst"), FALSE, 0}, Case{pathOther, FALSE, 0},
                          Case{Path("folder.wst"), FALSE, 0}, Case{pathSaved, TRUE, 1}, Case{"", TRUE, 1}}) {
        COXWorkspaceState state;
        state.SetStoreBars(FALSE);
        state.SetStorePlacement(FALSE);
        auto* pChild = new COXChildFrameState;
        pChild->m_wp.showCmd = SW_SHOWNORMAL;
        pChild->m_wp.rcNormalPosition = RECT{10, 10, 210, 160};
        pChild->m_strDocPath = c.path.c_str();
        pChild->m_strDocClass = "CWsDoc";
        pChild->m_strFrameClass = "CWsChild";
        pChild->m_strViewClass = "CWsView";
        state.m_pChildFrames->Add(pChild);
        EXPECT_EQ(state.ApplyProperties(), c.bApplied) << c.path;
        EXPECT_EQ(Documents().size(), c.nDocuments) << c.path;
        // Applying the same path a second time must not open a second document; it adds a second
        // frame, and so a second view, to the one already open.
        if (c.path == pathSaved) {
            // The same document again: one document, two frames.
            EXPECT_TRUE(state.ApplyProperties());
            ASSERT_EQ(Documents().size(), 1u);
            POSITION pos = Documents()[0]->GetFirstViewPosition();
            int nViews = 0;
            while (pos) {
                Documents()[0]->GetNextView(pos);
                ++nViews;
            }
            EXPECT_EQ(nViews, 2);
        }
        m_pTemplate->CloseAllDocuments(FALSE);
    }
}

// Damaged or forged archives: the load answers FALSE, the state stays as it was, nothing
// is opened and no object of a class the archive should not hold is made.
TEST_F(WorkspaceStateTest, DamagedArchivesAreRefusedWholeAndOpenNothing) {
    const std::string pathSaved = WriteDocument("victim.wst", "victim");
    struct Case {
        const char* name;
        std::function<void(ArchiveSpec&)> damage;
        size_t nCutTo = 0;          // the archive cut to this many bytes when not 0
        bool bArchiveSound = false;  // read whole, but what it names cannot be opened
    };
    // Cut to 200 bytes: the load runs out of input partway through.
    const std::vector<Case> cases{
        {"truncated", [](ArchiveSpec&) {}, 200},
        {"a missing document path", [this](ArchiveSpec& s) { s.docPath = Path("gone.wst"); }, 0, true},
        {"wrong magic", [](ArchiveSpec& s) { s.dwMagic = 0x1234FEDD; }},
        {"version 2", [](ArchiveSpec& s) { s.dwVersion = 2; }},
        {"state schema 2", [](ArchiveSpec& s) { s.wStateSchema = 2; }},
        {"child schema 2", [](ArchiveSpec& s) { s.wChildSchema = 2; }},
        {"2^31 child frames", [](ArchiveSpec& s) { s.bHugeChildCount = true; }},
        {"2^31 dock tabs", [](ArchiveSpec& s) { s.bHugeDockTabCount = true; }},
        {"a foreign class as a child frame", [](ArchiveSpec& s) { s.childClass = "CWsCanary"; }},
        {"a foreign class as the state", [](ArchiveSpec& s) { s.stateClass = "CWsCanary"; }},
        {"an unknown class", [](ArchiveSpec& s) { s.childClass = "CNoSuchClass"; }},
        {"one child frame twice", [](ArchiveSpec& s) { s.bChildTwice = true; }},
        {"a dock bar listing a pointer", [](ArchiveSpec& s) { s.dockBarIds = {0, 0x12345678, 0}; }},
    };
    for (const Case& c : cases) {
        ArchiveSpec spec;
        // Every case names a real document, so a document opened by a refused archive would show
        // in Documents().
        spec.docPath = pathSaved;
        c.damage(spec);
        std::vector<BYTE> bytes = BuildArchive(spec);
        if (c.nCutTo != 0)
            bytes.resize(c.nCutTo);
        const std::string path = Path("damaged.wks");
        WriteFile(path, bytes);
        COXWorkspaceState state;
        // Values the archive would change, so a load that applied part of an archive before
        // failing would show.
        state.m_bStoreBars = FALSE;
        state.m_pChildFrames->Add(new COXChildFrameState);
        EXPECT_FALSE(state.LoadFromFile(path.c_str(), TRUE)) << c.name;
        // In the missing-document case the archive is read whole, so the state may hold what it
        // read; only the document and canary checks apply.
        if (!c.bArchiveSound) {
            EXPECT_EQ(state.m_pChildFrames->GetSize(), 1) << c.name;
            EXPECT_FALSE(state.m_bStoreBars) << c.name;
            EXPECT_EQ(state.m_nVersion, -1) << c.name;
        }
        EXPECT_TRUE(Documents().empty()) << c.name;
        // Zero also for the two cases that name CWsCanary: the class must be refused before any
        // object of it is made.
        EXPECT_EQ(CWsCanary::s_nMade, 0) << c.name;
    }
    // The same archive undamaged opens the document.
    ArchiveSpec sound;
    sound.docPath = pathSaved;
    const std::string path = Path("sound.wks");
    WriteFile(path, BuildArchive(sound));
    COXWorkspaceState state;
    EXPECT_TRUE(state.LoadFromFile(path.c_str(), TRUE));
    EXPECT_EQ(Documents().size(), 1u);
}

// Bars grouped as tabs: the group is stored page by page and made again; a stored page
// -1 takes the bar out of its group.
TEST_F(WorkspaceStateTest, TabGroupsComeBackAndPositionMinusOneLeavesTheGroup) {
    docking_test::COpenSizeBar* pA = AddBar(kPaneA, CSize(300, 120));
    docking_test::COpenSizeBar* pB = AddBar(kPaneB, CSize(300, 120));
    docking_test::COpenSizeBar* pC = AddBar(kPaneC, CSize(300, 120));
    // B docks beside A and C beside B on the top dock bar; InsertTab then puts C into the tab
    // control at page 2.
    DockBeside(pB, pA);
    DockBeside(pC, pB);
    COXDockTabCtrl* pTabs = Dock(AFX_IDW_DOCKBAR_TOP)->GetDockTabCtrl();
    ASSERT_NE(pTabs, nullptr);
    pTabs->InsertTab(pC, 2, TRUE);
    // B is the selected page, so B alone must be stored as selected.
    pTabs->SetCurSel(pTabs->FindTab(pB));
    pTabs->Refresh();
    m_pFrame->RecalcLayout();
    corvale::user::PumpPending();
    ASSERT_EQ(pTabs->GetItemCount(), 3);

    COXWorkspaceState state;
    state.SetStoreChildFrames(FALSE);
    state.ComputeProperties();
    struct Expected {
        UINT nID;
        int nTab;
        BOOL bSelected;
    };
    // The expected pages are whatever FindTab reports now, and the stored tab index must match it
    // for every bar.
    for (Expected e : {Expected{kPaneA, pTabs->FindTab(pA), FALSE}, Expected{kPaneB, pTabs->FindTab(pB), TRUE},
                       Expected{kPaneC, pTabs->FindTab(pC), FALSE}}) {
        OXDOCKTABPOSITION position{};
        ASSERT_TRUE(state.m_mapDockTabs.Lookup(e.nID, position)) << e.nID;
        EXPECT_EQ(position.nBarID, static_cast<int>(e.nID));
        EXPECT_EQ(position.nDockBarID, AFX_IDW_DOCKBAR_TOP);
        EXPECT_EQ(position.nTabIndex, e.nTab) << e.nID;
        EXPECT_EQ(position.bSelected, e.bSelected) << e.nID;
    }
    CByteArray bytes;
    ASSERT_TRUE(state.SaveToBytes(bytes));

    // The group taken apart, then the stored state brings it back.
    pTabs->RemoveTab(pC);
    pTabs->RemoveTab(pB);
    m_pFrame->RecalcLayout();
    ASSERT_EQ(pTabs->GetItemCount(), 0);
    COXWorkspaceState loaded;
    ASSERT_TRUE(loaded.LoadFromBytes(bytes));
    ASSERT_TRUE(loaded.ApplyProperties());
    corvale::user::PumpPending();
    EXPECT_EQ(pTabs->GetItemCount(), 3);
    EXPECT_GE(pTabs->FindTab(pA), 0);
    EXPECT_GE(pTabs->FindTab(pB), 0);
    EXPECT_GE(pTabs->FindTab(pC), 0);

    // Page -1 for the third bar: it leaves the group, the other two stay grouped.
    OXDOCKTABPOSITION position{};
    ASSERT_TRUE(loaded.m_mapDockTabs.Lookup(kPaneC, position));
    // Page -1 stored for C: applying this state must take C out of the group while A and B stay
    // grouped.
    position.nTabIndex = -1;
    loaded.m_mapDockTabs.SetAt(kPaneC, position);
    ASSERT_TRUE(loaded.ApplyProperties());
    corvale::user::PumpPending();
    EXPECT_EQ(pTabs->FindTab(pC), -1);
    EXPECT_EQ(pTabs->GetItemCount(), 2);
    EXPECT_GE(pTabs->FindTab(pA), 0);
}

// Saving the workspace may first save the documents and mark them saved; a save the user
// cancels leaves them marked changed, so that their changes are asked for again.
TEST_F(WorkspaceStateTest, DocumentsAreSavedFirstAndMarkedSavedUnlessTheSaveIsCancelled) {
    const std::string pathDoc = WriteDocument("edited.wst", "before");
    auto* pDoc = static_cast<CWsDoc*>(m_pTemplate->OpenDocumentFile(pathDoc.c_str()));
    ASSERT_NE(pDoc, nullptr);
    auto* pUntitled = static_cast<CWsDoc*>(m_pTemplate->OpenDocumentFile(nullptr));
    ASSERT_NE(pUntitled, nullptr);
    const std::string path = Path("with_documents.wks");

    pDoc->m_text = "after";
    pDoc->SetModifiedFlag(TRUE);
    // A Cancel answer is queued for the message box the save asks for the changed document.
    corvale::user::ResetAnswers();
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDCANCEL, ""});
    COXWorkspaceState state;
    // The workspace is still saved and the call answers TRUE; only the document's save is
    // cancelled.
    EXPECT_TRUE(state.SaveToFile(path.c_str(), TRUE, TRUE, TRUE));
    EXPECT_TRUE(pDoc->IsModified()) << "a cancelled save keeps the changes marked";

    // This time Yes: the document is written and marked unchanged.
    corvale::user::QueueAnswer(corvale::user::ModalKind::MessageBox, {IDYES, ""});
    pUntitled->SetModifiedFlag(FALSE);
    EXPECT_TRUE(state.SaveToFile(path.c_str(), TRUE, TRUE, TRUE));
    EXPECT_FALSE(pDoc->IsModified());
    CWsDoc reread;
    // A fresh CWsDoc reads the file to show that "after" was written to disk and not only marked
    // saved.
    ASSERT_TRUE(reread.OnOpenDocument(pathDoc.c_str()));
    EXPECT_EQ(reread.m_text, "after");
    corvale::user::ResetAnswers();
}

} // namespace
