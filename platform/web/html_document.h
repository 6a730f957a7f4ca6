// The page's document object: the node tree, the automation objects of its elements,
// its frames' browsers, its focus and selection, and its layout. The browser that
// loaded it keeps it; the elements' references count on it.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/com/command_target.h"
#include "platform/com/ole_container.h"
#include "platform/com/persist_file.h"
#include "platform/web/doc_host.h"
#include "platform/web/dom.h"
#include "platform/web/html_element.h"
#include "platform/web/web_browser.h"

namespace corvale::web {

class BlankBrowser;
class PageScripts;
class ScriptObject;
struct PageLayout;

class HtmlDocument final : public IHTMLDocument2,
                     public IHTMLDocument4,
                     public IOleContainer,
                     public IPersistFile,
                     public IOleCommandTarget {
public:
    HtmlDocument(BlankBrowser* browser, std::string url, std::unique_ptr<Node> root);
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** object) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch
    STDMETHODIMP GetTypeInfoCount(UINT* count) override;
    STDMETHODIMP GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID locale, DISPID* ids) override;
    STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID locale, WORD flags, DISPPARAMS* params, VARIANT* result,
                        EXCEPINFO* exception, UINT* argumentError) override;
    // IHTMLDocument2
    STDMETHODIMP get_all(IHTMLElementCollection** all) override;
    STDMETHODIMP get_scripts(IHTMLElementCollection** scripts) override;
    STDMETHODIMP get_images(IHTMLElementCollection** images) override;
    STDMETHODIMP get_links(IHTMLElementCollection** links) override;
    STDMETHODIMP get_forms(IHTMLElementCollection** forms) override;
    STDMETHODIMP get_body(IHTMLElement** body) override;
    STDMETHODIMP get_activeElement(IHTMLElement** element) override;
    STDMETHODIMP get_title(BSTR* title) override;
    STDMETHODIMP put_title(BSTR title) override;
    STDMETHODIMP get_selection(IHTMLSelectionObject** selection) override;
    STDMETHODIMP get_readyState(BSTR* state) override;
    STDMETHODIMP get_Script(IDispatch** script) override;
    STDMETHODIMP get_URL(BSTR* url) override;
    STDMETHODIMP get_cookie(BSTR* cookie) override;
    STDMETHODIMP put_cookie(BSTR cookie) override;
    // IHTMLDocument4
    STDMETHODIMP focus() override;
    STDMETHODIMP hasFocus(VARIANT_BOOL* focused) override;
    STDMETHODIMP createEventObject(VARIANT* templateEvent, IHTMLEventObj** event) override;
    // IOleContainer: the frames' browsers in document order.
    STDMETHODIMP EnumObjects(DWORD flags, IEnumUnknown** objects) override;
    STDMETHODIMP LockContainer(BOOL lock) override;
    // IPersistFile: Save writes the current markup.
    STDMETHODIMP GetClassID(CLSID* clsid) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(LPCOLESTR fileName, DWORD mode) override;
    STDMETHODIMP Save(LPCOLESTR fileName, BOOL remember) override;
    STDMETHODIMP SaveCompleted(LPCOLESTR fileName) override;
    STDMETHODIMP GetCurFile(LPOLESTR* fileName) override;
    // IOleCommandTarget: paste into the focused field.
    STDMETHODIMP QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT* text) override;
    STDMETHODIMP Exec(const GUID* group, DWORD id, DWORD options, VARIANT* in, VARIANT* out) override;

    Node& Root() { return *m_root; }
    // Runs the page's inline scripts in document order; without it no script runs.
    void RunScripts();
    // The page's scripts; null when they are off.
    PageScripts* Scripts() const { return m_scripts.get(); }
    const std::string& Url() const { return m_url; }
    BlankBrowser* Browser() const { return m_browser; }
    // The browser goes (or loads another page): the document no longer reaches it.
    void Detach();

    // Every element in document order; rebuilt after a change.
    const std::vector<Node*>& AllElements();
    // The first element whose name or id equals `name` (with case).
    Node* FindByNameOrId(const std::string& name);
    Node* Body();
    Node* FirstElement(const char* tag);
    // The element's automation object (one per element, for the document's life).
    HtmlElement* ElementOf(Node* node);
    // The tree changed under `parent`: its removed children are kept (their objects may
    // be held) and the lists and layout are made again.
    void ReplaceChildren(Node* parent, std::vector<std::unique_ptr<Node>> children);
    // A new element outside the tree, kept by the document until it is placed.
    Node* CreateElement(const std::string& tag);
    // Moves `child` (in the tree or outside it) to the end of `parent`'s children;
    // false when it would hold itself, or `child` is not the document's.
    bool AppendChild(Node* parent, Node* child);
    // Takes `child` out of the tree; it is kept, as removed children are.
    bool RemoveChild(Node* parent, Node* child);
    void Changed();

    Node* Focused() const { return m_focused; }
    void SetFocused(Node* node);
    // Inserts text at the end of the focused field's value; false when no text field has focus.
    bool TypeIntoFocused(const std::string& text);

    // The address `reference` names, resolved against the page's address.
    std::string Resolve(const std::string& reference) const;
    // Follows an address as the page's own navigation (an anchor, a submitted form).
    void NavigateFromPage(const std::string& url, const std::string& postData, const std::string& headers);

    // Frames: the browser of each FRAME or IFRAME element, in document order.
    void AddFrame(Node* element, IWebBrowser2* browser);
    IWebBrowser2* FrameOf(const Node* element) const;

    // Layout for the given client size; made again when the tree or the size changes.
    PageLayout& Layout();
    void SetClientSize(int width, int height);
    SIZE ClientSize() const { return m_clientSize; }
    POINT& Scroll() { return m_scroll; }

    // Text ranges' selection: a field's caret or the body's selected text.
    struct SelectionState {
        enum class Kind { None, Text, Control } kind = Kind::None;
        Node* element = nullptr;
        std::string text;
        std::size_t caret = 0;
    };
    SelectionState& Selection() { return m_selection; }

private:
    ~HtmlDocument();
    void RunScriptFile(const std::string& src);
    void DeleteObjects(Node& node);
    void Unhook(Node* subtree);
    // The node out of its parent's children or the kept ones; null when neither holds it.
    std::unique_ptr<Node> Take(Node* node);

    ULONG m_references = 1;
    BlankBrowser* m_browser;
    std::string m_url;
    std::unique_ptr<Node> m_root;
    std::vector<std::unique_ptr<Node>> m_retired;
    std::vector<Node*> m_all;
    std::unordered_map<std::string, Node*> m_names;
    bool m_listsValid = false;
    Node* m_focused = nullptr;
    std::vector<std::pair<Node*, IWebBrowser2*>> m_frames;
    std::unique_ptr<PageLayout> m_layout;
    bool m_layoutValid = false;
    SIZE m_clientSize{800, 600};
    POINT m_scroll{0, 0};
    SelectionState m_selection;
    ScriptObject* m_script = nullptr;
    std::unique_ptr<PageScripts> m_scripts;
};

}  // namespace corvale::web
