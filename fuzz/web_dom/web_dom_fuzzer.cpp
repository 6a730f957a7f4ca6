// Page bytes come from any web site: building the document, reading its elements,
// replacing content, laying it out and hit-testing must survive every one of them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/com/api.h"
#include "platform/web/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/layout.h"
#include "platform/web/loader.h"

using namespace corvale::web;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string page(reinterpret_cast<const char*>(data), size);
    auto* document = new HtmlDocument(nullptr, "http://example.test/dir/page.html?q=1", ParseDocument(page));
    // Every element is reachable by its number and its name reaches an element.
    const std::vector<Node*> all = document->AllElements();
    std::size_t read = 0;
    for (Node* node : all) {
        HtmlElement* element = document->ElementOf(node);
        BSTR text = nullptr;
        if (read++ < 64) {
            element->get_outerHTML(&text);
            SysFreeString(text);
            element->get_innerText(&text);
            SysFreeString(text);
        }
        if (const std::string* href = node->Attribute("href"))
            (void)ResolveUrl(document->Url(), *href);
        if (const std::string* name = node->Attribute("name"))
            if (!document->FindByNameOrId(*name))
                std::abort();
    }
    document->SetClientSize(300, 200);
    document->Layout();
    (void)HitTest(document->Root(), POINT{20, 20});
    // The page's own bytes as new content of its body.
    if (Node* body = document->Body()) {
        BSTR html = BstrOfText(page.substr(0, 2048));
        document->ElementOf(body)->put_innerHTML(html);
        SysFreeString(html);
        document->Layout();
    }
    std::string markup = OuterHtml(document->Root());
    (void)markup;
    document->Release();
    return 0;
}
