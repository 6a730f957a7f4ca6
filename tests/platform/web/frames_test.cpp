// Frames as the document's embedded browsers, in document order, each with its own
// document; and the limits that end a page framing itself.
#include <gtest/gtest.h>

#include "tests/platform/web/page_fixture.h"

namespace corvale::web::testing {
namespace {

class FramesTest : public PageTest {
protected:
    // The frames' browsers of a document, in the container's order.
    static std::vector<IWebBrowser2*> Frames(IHTMLDocument2* document) {
        // Each browser pushed here still holds the reference its QueryInterface added, so the
        // caller must Release every element; the tests below do so once they are done with a
        // frame.
        std::vector<IWebBrowser2*> frames;
        Ptr<IOleContainer> container;
        if (FAILED(document->QueryInterface(IID_IOleContainer, container.Void())))
            return frames;
        Ptr<IEnumUnknown> objects;
        if (FAILED(container->EnumObjects(OLECONTF_EMBEDDINGS, objects.Out())))
            return frames;
        IUnknown* next = nullptr;
        ULONG fetched = 0;
        // The loop ends on the first result other than S_OK or when nothing was fetched. Each
        // enumerated IUnknown is released whether or not it turned out to be a browser.
        while (objects->Next(1, &next, &fetched) == S_OK && fetched == 1) {
            IWebBrowser2* browser = nullptr;
            if (SUCCEEDED(next->QueryInterface(IID_IWebBrowser2, reinterpret_cast<void**>(&browser))))
                frames.push_back(browser);
            next->Release();
        }
        return frames;
    }
    // Hands back the reference its QueryInterface added. Returns null when the browser has no
    // document or the document is not an HTML document.
    static IHTMLDocument2* DocumentOf(IWebBrowser2* browser) {
        Ptr<IDispatch> dispatch;
        browser->get_Document(dispatch.Out());
        IHTMLDocument2* document = nullptr;
        // get_Document's result is not checked, so an empty dispatch is what marks a browser
        // without a document.
        if (dispatch)
            dispatch->QueryInterface(IID_IHTMLDocument2, reinterpret_cast<void**>(&document));
        return document;
    }
};

TEST_F(FramesTest, AFramesetEnumeratesItsBrowsersInOrderEachWithItsPage) {
    WriteFile("left.html", "<title>Left</title>");
    WriteFile("right.html", "<title>Right</title>");
    ASSERT_TRUE(Load("<frameset cols='30%,70%'><frame name='l' src='left.html'><frame name='r' src='right.html'>"
                     "</frameset>"));
    std::vector<IWebBrowser2*> frames = Frames(m_document.Get());
    ASSERT_EQ(frames.size(), 2u);
    // Titles are matched by index, so this checks both each frame's page and the order the
    // container enumerates them in.
    const char* titles[] = {"Left", "Right"};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        Ptr<IHTMLDocument2> document(DocumentOf(frames[i]));
        ASSERT_TRUE(document);
        BSTR title = nullptr;
        document->get_title(&title);
        EXPECT_EQ(Text(title), titles[i]);
        frames[i]->Release();
    }
    // Frame "l" gets 30% of the columns, so any positive width shows that the frame element was
    // laid out.
    Ptr<IHTMLElement> frame(Element("l"));
    LONG width = 0;
    frame->get_offsetWidth(&width);
    EXPECT_GT(width, 0);
    // The top page completes after its frames, and only the top page tells the host.
    EXPECT_EQ(m_events.events.back(), "complete:file://" + m_folder + "/page.html");
}

// Every level loads page.html again, which holds one iframe of itself. The loop descends one frame
// at a time and counts each level whose body reads "level".
TEST_F(FramesTest, APageFramingItselfStopsAtDepthEight) {
    ASSERT_TRUE(Load("<body><p>level</p><iframe src='page.html'></iframe></body>"));
    int depth = 0;
    Ptr<IHTMLDocument2> current;
    m_document->QueryInterface(IID_IHTMLDocument2, current.Void());
    while (true) {
        std::vector<IWebBrowser2*> frames = Frames(current.Get());
        if (frames.empty())
            break;
        ASSERT_EQ(frames.size(), 1u);
        Ptr<IHTMLDocument2> inner(DocumentOf(frames[0]));
        frames[0]->Release();
        Ptr<IHTMLElement> body;
        inner->get_body(body.Out());
        BSTR text = nullptr;
        if (body)
            body->get_innerText(&text);
        // A frame past the limit still exists but holds no copy of the page. Its text differs, so
        // it ends the count without adding to it.
        if (Text(text) != "level")
            break;
        ++depth;
        // current is emptied before it is filled with the inner document, so the next round walks
        // the level just counted.
        current.Reset();
        inner->QueryInterface(IID_IHTMLDocument2, current.Void());
    }
    EXPECT_EQ(depth, 8);
}

TEST_F(FramesTest, NoMoreThanTwoHundredFramesLoadUnderOnePage) {
    WriteFile("leaf.html", "<p>leaf</p>");
    std::string page;
    for (int i = 0; i < 210; ++i)
        page += "<iframe src='leaf.html'></iframe>";
    ASSERT_TRUE(Load(page));
    std::vector<IWebBrowser2*> frames = Frames(m_document.Get());
    // All 210 iframes get a browser. The limit shows only in how many of them navigate: of the
    // 210, 10 are expected to stay on about:blank.
    ASSERT_EQ(frames.size(), 210u);
    int loaded = 0;
    for (IWebBrowser2* frame : frames) {
        BSTR url = nullptr;
        frame->get_LocationURL(&url);
        if (Text(url) != "about:blank")
            ++loaded;
        frame->Release();
    }
    EXPECT_EQ(loaded, 200);
}

}  // namespace
}  // namespace corvale::web::testing
