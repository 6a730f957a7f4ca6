/*
 * Serves a parsed node tree to COM callers as a document: element lists, title, focus, scripts,
 * cookies, paste, saving and frame enumeration. The tree is owned through m_root, and nodes that
 * leave it, or are made but not yet placed, are kept in m_retired, so the element objects stored
 * on nodes stay valid until the destructor deletes them all. The element list, the name map and
 * the layout are built on demand and rebuilt after Changed marks them stale, which the tree edits
 * here call. Focus and the selection point into the tree and are cleared when their subtree is
 * removed or replaced.
 */
#include "platform/web/html_document.h"

#include <cctype>

#include "platform/com/api.h"
#include "platform/core/api.h"
#include "platform/user/api.h"
#include "platform/web/blank_browser.h"
#include "platform/web/collection.h"
#include "platform/web/events.h"
#include "platform/web/layout.h"
#include "platform/web/loader.h"
#include "platform/web/page_scripts.h"
#include "platform/web/script_object.h"
#include "platform/web/selection.h"
#include "platform/web/web_stores.h"

namespace corvale::web {

namespace {

// Collapses each run of whitespace into one space and drops it at both ends: "  A \n B " gives "A
// B".
std::string FoldedText(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (!out.empty() && out.back() != ' ')
                out += ' ';
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool IsTextField(const Node& node) {
    if (node.tag == "textarea")
        return true;
    if (node.tag != "input")
        return false;
    std::string type = InputType(node);
    return type == "text" || type == "password" || type == "file" || type == "search" || type == "email" ||
           type == "url" || type == "tel" || type == "number";
}

}  // namespace

// The count starts at one (m_references), and that reference belongs to the creator; the layout
// starts stale, so the first Layout call computes it.
HtmlDocument::HtmlDocument(BlankBrowser* browser, std::string url, std::unique_ptr<Node> root)
    : m_browser(browser), m_url(std::move(url)), m_root(std::move(root)), m_layout(std::make_unique<PageLayout>()) {}

// Releases the reference AddFrame took on each frame's browser and the one the script object was
// made with, detaching that object first.
HtmlDocument::~HtmlDocument() {
    for (auto& [node, browser] : m_frames)
        browser->Release();
    if (m_script) {
        m_script->Detach();
        m_script->Release();
    }
    // Sinks may hold elements of this document; they have let go by now, so their
    // objects go with the nodes.
    DeleteObjects(*m_root);
    for (auto& node : m_retired)
        DeleteObjects(*node);
}

// Walks with an explicit stack instead of recursion, so a deep tree cannot exhaust the call stack;
// each node's element object is deleted and its pointer nulled.
void HtmlDocument::DeleteObjects(Node& root) {
    std::vector<Node*> pending{&root};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        delete node->object;
        node->object = nullptr;
        for (auto& child : node->children)
            pending.push_back(child.get());
    }
}

STDMETHODIMP HtmlDocument::QueryInterface(REFIID riid, void** object) {
    if (!object)
        return E_POINTER;
    *object = nullptr;
    // IUnknown and IDispatch both answer with the IHTMLDocument2 pointer, so every identity query
    // gets the same address; a success adds one reference for the caller.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, IID_IHTMLDocument2))
        *object = static_cast<IHTMLDocument2*>(this);
    else if (IsEqualIID(riid, IID_IHTMLDocument4))
        *object = static_cast<IHTMLDocument4*>(this);
    else if (IsEqualIID(riid, IID_IOleContainer))
        *object = static_cast<IOleContainer*>(this);
    else if (IsEqualIID(riid, IID_IPersistFile))
        *object = static_cast<IPersistFile*>(this);
    else if (IsEqualIID(riid, IID_IOleCommandTarget))
        *object = static_cast<IOleCommandTarget*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) HtmlDocument::AddRef() { return ++m_references; }

STDMETHODIMP_(ULONG) HtmlDocument::Release() {
    ULONG left = --m_references;
    if (left == 0)
        delete this;
    return left;
}

STDMETHODIMP HtmlDocument::GetTypeInfoCount(UINT* count) {
    if (!count)
        return E_POINTER;
    *count = 0;
    return S_OK;
}
STDMETHODIMP HtmlDocument::GetTypeInfo(UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
// No name resolves and Invoke finds no member, so late-bound callers reach nothing; only the typed
// interface methods work.
STDMETHODIMP HtmlDocument::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
STDMETHODIMP HtmlDocument::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// After this, navigation, window focus, repaint requests and script fetching all do nothing, since
// each checks m_browser first.
void HtmlDocument::Detach() { m_browser = nullptr; }

// Rebuilt only when stale. Names and ids share one map and emplace keeps the first entry, so the
// earliest element wins: with name="x" on one element and id="x" on a later one, "x" finds the
// first.
const std::vector<Node*>& HtmlDocument::AllElements() {
    if (!m_listsValid) {
        m_all.clear();
        m_names.clear();
        ForEachElement(*m_root, [this](Node* node) {
            m_all.push_back(node);
            if (const std::string* name = node->Attribute("name"))
                m_names.emplace(*name, node);
            if (const std::string* id = node->Attribute("id"))
                m_names.emplace(*id, node);
        });
        m_listsValid = true;
    }
    return m_all;
}

Node* HtmlDocument::FindByNameOrId(const std::string& name) {
    AllElements();
    auto it = m_names.find(name);
    return it == m_names.end() ? nullptr : it->second;
}

Node* HtmlDocument::FirstElement(const char* tag) {
    for (Node* node : AllElements())
        if (node->tag == tag)
            return node;
    return nullptr;
}

// Looks only at html elements directly under the root and a body directly under one of them; null
// when there is none.
Node* HtmlDocument::Body() {
    for (auto& top : m_root->children) {
        if (!top->IsElement("html"))
            continue;
        for (auto& child : top->children)
            if (child->IsElement("body"))
                return child.get();
    }
    return nullptr;
}

// Made on first request and stored on the node, so every later call for that node returns the same
// object.
HtmlElement* HtmlDocument::ElementOf(Node* node) {
    if (!node->object)
        node->object = new HtmlElement(this, node);
    return node->object;
}

// Focus is dropped when it sits strictly inside parent, while a selection is dropped whenever it
// is on any element other than parent. The old children move to m_retired instead of being
// destroyed, so element objects held for them stay valid; a textarea's typed value is discarded so
// its value follows the new text.
void HtmlDocument::ReplaceChildren(Node* parent, std::vector<std::unique_ptr<Node>> children) {
    if (m_focused) {
        for (Node* up = m_focused; up; up = up->parent) {
            if (up == parent && m_focused != parent) {
                m_focused = nullptr;
                break;
            }
        }
    }
    if (m_selection.element && m_selection.element != parent)
        m_selection = SelectionState{};
    for (auto& old : parent->children) {
        old->parent = nullptr;
        m_retired.push_back(std::move(old));
    }
    parent->children.clear();
    for (auto& child : children)
        parent->AppendChild(std::move(child));
    if (parent->tag == "textarea")
        parent->valueChanged = false;
    Changed();
}

// The node starts in m_retired, which owns it until AppendChild takes it from there.
Node* HtmlDocument::CreateElement(const std::string& tag) {
    auto node = std::make_unique<Node>();
    node->tag = tag;
    m_retired.push_back(std::move(node));
    return m_retired.back().get();
}

// What the user was on inside a subtree leaving the tree goes with it.
void HtmlDocument::Unhook(Node* subtree) {
    // Walks up from the focused node and from the selection's element; each is cleared when
    // subtree is it or one of its ancestors.
    for (Node* up = m_focused; up; up = up->parent) {
        if (up == subtree) {
            m_focused = nullptr;
            break;
        }
    }
    for (Node* up = m_selection.element; up; up = up->parent) {
        if (up == subtree) {
            m_selection = SelectionState{};
            break;
        }
    }
}

// A node with a parent is looked for among that parent's children, one without among m_retired.
// Null when neither holds it, as for a node of another document or for the root.
std::unique_ptr<Node> HtmlDocument::Take(Node* node) {
    std::vector<std::unique_ptr<Node>>& owners = node->parent ? node->parent->children : m_retired;
    // A made element is placed soon after it is made: look from the end.
    for (auto it = owners.rbegin(); it != owners.rend(); ++it) {
        if (it->get() != node)
            continue;
        std::unique_ptr<Node> taken = std::move(*it);
        // std::next(it).base() is the forward iterator to the same element the reverse iterator
        // points at.
        owners.erase(std::next(it).base());
        if (node->parent)
            Unhook(node);
        node->parent = nullptr;
        return taken;
    }
    return nullptr;
}

// Refuses a null argument, a document node, a parent that is the child or lies beneath it, and
// anything FitsBeneath rejects; appending the html element under body fails the ancestor walk.
bool HtmlDocument::AppendChild(Node* parent, Node* child) {
    if (!parent || !child || child->kind == NodeKind::Document)
        return false;
    for (Node* up = parent; up; up = up->parent)
        if (up == child)
            return false;
    if (!FitsBeneath(*parent, *child))
        return false;
    std::unique_ptr<Node> taken = Take(child);
    if (!taken)
        return false;
    parent->AppendChild(std::move(taken));
    Changed();
    return true;
}

// child must be a direct child of parent; once taken it is kept in m_retired, so its element
// objects are not deleted until the document goes.
bool HtmlDocument::RemoveChild(Node* parent, Node* child) {
    if (!parent || !child || child->parent != parent)
        return false;
    std::unique_ptr<Node> taken = Take(child);
    if (!taken)
        return false;
    m_retired.push_back(std::move(taken));
    Changed();
    return true;
}

// Marks the element list, name map and layout stale and asks for the whole window to be repainted
// with its background erased.
void HtmlDocument::Changed() {
    m_listsValid = false;
    m_layoutValid = false;
    if (m_browser && m_browser->Window())
        InvalidateRect(m_browser->Window(), nullptr, TRUE);
}

// A null node clears focus without touching the window's keyboard focus; a node pulls keyboard
// focus to the browser window when it is elsewhere.
void HtmlDocument::SetFocused(Node* node) {
    m_focused = node;
    if (node && m_browser && m_browser->Window() && GetFocus() != m_browser->Window())
        SetFocus(m_browser->Window());
}

// The text goes in at the selection's caret when the selection is on this field and the caret lies
// within the value, else at the end. An input drops carriage returns and line feeds, a textarea
// keeps them: value "abc", caret 1 and "X\nY" typed into an input give "aXYbc" with the caret at
// 3.
bool HtmlDocument::TypeIntoFocused(const std::string& text) {
    if (!m_focused || !IsTextField(*m_focused) || m_focused->HasAttribute("readonly") ||
        m_focused->HasAttribute("disabled"))
        return false;
    std::string value = ValueOf(*m_focused);
    std::size_t caret = value.size();
    if (m_selection.element == m_focused && m_selection.caret <= value.size())
        caret = m_selection.caret;
    std::string typed = text;
    if (m_focused->tag == "input")
        typed.erase(std::remove_if(typed.begin(), typed.end(), [](char c) { return c == '\r' || c == '\n'; }),
                    typed.end());
    value.insert(caret, typed);
    m_focused->valueChanged = true;
    m_focused->value = value;
    m_selection.element = m_focused;
    m_selection.caret = caret + typed.size();
    Changed();
    return true;
}

// A base element's href, resolved against the page's address, becomes the base; only base elements
// directly in a head directly in a top-level html count, and when several do the last wins.
std::string HtmlDocument::Resolve(const std::string& reference) const {
    std::string base = m_url;
    for (auto& top : m_root->children) {
        if (!top->IsElement("html"))
            continue;
        for (auto& section : top->children)
            if (section->IsElement("head"))
                for (auto& child : section->children)
                    if (child->IsElement("base") && child->HasAttribute("href"))
                        base = ResolveUrl(m_url, child->AttributeOr("href"));
    }
    return ResolveUrl(base, reference);
}

void HtmlDocument::NavigateFromPage(const std::string& url, const std::string& postData, const std::string& headers) {
    if (m_browser)
        m_browser->NavigateFromPage(url, postData, headers);
}

// The reference taken here is released in the destructor; FrameOf returns the first pair added for
// an element.
void HtmlDocument::AddFrame(Node* element, IWebBrowser2* browser) {
    browser->AddRef();
    m_frames.emplace_back(element, browser);
}

IWebBrowser2* HtmlDocument::FrameOf(const Node* element) const {
    for (auto& [node, browser] : m_frames)
        if (node == element)
            return browser;
    return nullptr;
}

// LayOutDocument fills the one kept PageLayout in place, so a reference returned earlier sees the
// new layout.
PageLayout& HtmlDocument::Layout() {
    if (!m_layoutValid) {
        LayOutDocument(*this, m_clientSize.cx, m_clientSize.cy, *m_layout);
        m_layoutValid = true;
    }
    return *m_layout;
}

// An unchanged size keeps the layout; a new size only marks it stale and, unlike Changed, asks for
// no repaint.
void HtmlDocument::SetClientSize(int width, int height) {
    if (width == m_clientSize.cx && height == m_clientSize.cy)
        return;
    m_clientSize = SIZE{width, height};
    m_layoutValid = false;
}

// ---- IHTMLDocument2

namespace {

// The collection gets the elements that pass filter at this call, in document order.
template <class Filter>
HRESULT MakeCollection(HtmlDocument* document, IHTMLElementCollection** out, Filter filter) {
    if (!out)
        return E_POINTER;
    std::vector<Node*> chosen;
    for (Node* node : document->AllElements())
        if (filter(*node))
            chosen.push_back(node);
    *out = new ElementCollection(document, std::move(chosen));
    return S_OK;
}

// A null node is no error: S_OK with a null element. Each element given out carries one added
// reference for the caller.
HRESULT GiveElement(HtmlDocument* document, Node* node, IHTMLElement** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (node) {
        *out = document->ElementOf(node);
        (*out)->AddRef();
    }
    return S_OK;
}

}  // namespace

STDMETHODIMP HtmlDocument::get_all(IHTMLElementCollection** all) {
    return MakeCollection(this, all, [](const Node&) { return true; });
}

STDMETHODIMP HtmlDocument::get_scripts(IHTMLElementCollection** scripts) {
    return MakeCollection(this, scripts, [](const Node& node) { return node.tag == "script"; });
}

STDMETHODIMP HtmlDocument::get_images(IHTMLElementCollection** images) {
    return MakeCollection(this, images, [](const Node& node) { return node.tag == "img"; });
}

STDMETHODIMP HtmlDocument::get_links(IHTMLElementCollection** links) {
    return MakeCollection(this, links, [](const Node& node) {
        return (node.tag == "a" || node.tag == "area") && node.HasAttribute("href");
    });
}

STDMETHODIMP HtmlDocument::get_forms(IHTMLElementCollection** forms) {
    return MakeCollection(this, forms, [](const Node& node) { return node.tag == "form"; });
}

STDMETHODIMP HtmlDocument::get_body(IHTMLElement** body) { return GiveElement(this, Body(), body); }

STDMETHODIMP HtmlDocument::get_activeElement(IHTMLElement** element) {
    return GiveElement(this, m_focused ? m_focused : Body(), element);
}

STDMETHODIMP HtmlDocument::get_title(BSTR* title) {
    if (!title)
        return E_POINTER;
    Node* node = FirstElement("title");
    *title = BstrOfText(node ? FoldedText(TextContent(*node)) : std::string());
    return S_OK;
}

// Without a title element the new title is dropped and S_OK still returned; otherwise the title's
// children become one text node.
STDMETHODIMP HtmlDocument::put_title(BSTR title) {
    Node* node = FirstElement("title");
    if (!node)
        return S_OK;
    std::vector<std::unique_ptr<Node>> children;
    auto text = std::make_unique<Node>();
    text->kind = NodeKind::Text;
    text->text = TextOfBstr(title);
    children.push_back(std::move(text));
    ReplaceChildren(node, std::move(children));
    return S_OK;
}

STDMETHODIMP HtmlDocument::get_selection(IHTMLSelectionObject** selection) {
    if (!selection)
        return E_POINTER;
    *selection = new SelectionObject(this);
    return S_OK;
}

STDMETHODIMP HtmlDocument::get_readyState(BSTR* state) {
    if (!state)
        return E_POINTER;
    *state = BstrOfText("complete");
    return S_OK;
}

// The engine is made at most once, and only after RunScripts has turned scripts on; before that
// this returns null.
PageScripts* HtmlDocument::Scripts() {
    if (m_scriptsOn && !m_scripts)
        m_scripts = std::make_unique<PageScripts>(*this);
    return m_scripts.get();
}

void HtmlDocument::RunScripts() {
    m_scriptsOn = true;
    // A script may change the tree as it runs: take the list first.
    std::vector<Node*> scripts;
    for (Node* node : AllElements())
        if (node->tag == "script")
            scripts.push_back(node);
    // A page with neither scripts nor a load handler never starts the engine.
    Node* body = Body();
    bool loadHandler = body && body->HasAttribute("onload");
    // When the engine is not ready, no script runs and Loaded is not called.
    if ((scripts.empty() && !loadHandler) || !Scripts()->Ready())
        return;
    for (Node* node : scripts) {
        std::string type = node->AttributeOr("type");
        if (!type.empty() && type != "text/javascript" && type != "application/javascript")
            continue;
        if (const std::string* src = node->Attribute("src")) {
            RunScriptFile(*src);
            continue;
        }
        // Lines count from the first child's line; an empty script, or a line of 0, counts from 1.
        unsigned line = node->children.empty() ? 0 : node->children.front()->line;
        m_scripts->Run(TextContent(*node), line ? line : 1);
    }
    m_scripts->Loaded();
}

void HtmlDocument::RunScriptFile(const std::string& src) {
    // Only a browser's page fetches; a page from the web reaches no local file.
    if (!m_browser || src.empty())
        return;
    std::string url = Resolve(src);
    auto isWeb = [](const std::string& address) {
        return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
    };
    // A page at an http or https address loads scripts only from such addresses: an https page
    // whose script resolves to a file address gets a Fail message and no fetch.
    if (isWeb(m_url) && !isWeb(url)) {
        m_scripts->Fail("The script " + url + " is not a web address");
        return;
    }
    // Fetched with the browser's user agent; a failed fetch is reported through Fail and nothing
    // runs.
    FetchRequest request{url, m_browser->UserAgent(), {}, {}};
    FetchResult result;
    if (!Fetch(request, result)) {
        m_scripts->Fail("The script " + url + " could not be loaded");
        return;
    }
    m_scripts->Run(result.body, 1, url);
}

// The object is made once with whatever Scripts() gives then, which is null before RunScripts; it
// lives as long as the document and each caller gets its own reference.
STDMETHODIMP HtmlDocument::get_Script(IDispatch** script) {
    if (!script)
        return E_POINTER;
    if (!m_script)
        m_script = new ScriptObject(Scripts());
    *script = m_script;
    m_script->AddRef();
    return S_OK;
}

STDMETHODIMP HtmlDocument::get_URL(BSTR* url) {
    if (!url)
        return E_POINTER;
    *url = BstrOfText(m_url);
    return S_OK;
}

STDMETHODIMP HtmlDocument::get_cookie(BSTR* cookie) {
    if (!cookie)
        return E_POINTER;
    *cookie = BstrOfText(stores::CookieHeaderFor(m_url, true));
    return S_OK;
}

STDMETHODIMP HtmlDocument::put_cookie(BSTR cookie) {
    stores::StoreDocumentCookie(m_url, TextOfBstr(cookie));
    return S_OK;
}

// ---- IHTMLDocument4

STDMETHODIMP HtmlDocument::focus() {
    if (m_browser && m_browser->Window())
        SetFocus(m_browser->Window());
    return S_OK;
}

// Reports whether the browser's window holds keyboard focus, whatever node is focused inside it.
STDMETHODIMP HtmlDocument::hasFocus(VARIANT_BOOL* focused) {
    if (!focused)
        return E_POINTER;
    *focused = m_browser && m_browser->Window() && GetFocus() == m_browser->Window() ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

// Copies only the type and key code, and only from a template that is an event object; anything
// else gives a blank event. The event's initial reference goes to the caller.
STDMETHODIMP HtmlDocument::createEventObject(VARIANT* templateEvent, IHTMLEventObj** event) {
    if (!event)
        return E_POINTER;
    auto* made = new EventObject;
    if (templateEvent && templateEvent->vt == VT_DISPATCH && templateEvent->pdispVal) {
        IHTMLEventObj* source = nullptr;
        if (SUCCEEDED(templateEvent->pdispVal->QueryInterface(IID_IHTMLEventObj, reinterpret_cast<void**>(&source)))) {
            BSTR type = nullptr;
            if (SUCCEEDED(source->get_type(&type)))
                made->SetType(TextOfBstr(type));
            SysFreeString(type);
            LONG code = 0;
            if (SUCCEEDED(source->get_keyCode(&code)))
                made->SetKey(code);
            source->Release();
        }
    }
    *event = made;
    return S_OK;
}

// ---- IOleContainer

STDMETHODIMP HtmlDocument::EnumObjects(DWORD flags, IEnumUnknown** objects) {
    // Frames are listed only with OLECONTF_EMBEDDINGS, in the order of AllElements, so a frame
    // whose element left the tree is not listed; other flags give an empty enumerator.
    if (!objects)
        return E_POINTER;
    std::vector<IUnknown*> frames;
    if (flags & OLECONTF_EMBEDDINGS) {
        for (Node* node : AllElements())
            if (IWebBrowser2* browser = FrameOf(node))
                frames.push_back(browser);
    }
    *objects = new com::UnknownEnumerator(std::move(frames));
    return S_OK;
}

STDMETHODIMP HtmlDocument::LockContainer(BOOL) { return S_OK; }

// ---- IPersistFile

STDMETHODIMP HtmlDocument::GetClassID(CLSID* clsid) {
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_NULL;
    return S_OK;
}

STDMETHODIMP HtmlDocument::IsDirty() { return S_FALSE; }
STDMETHODIMP HtmlDocument::Load(LPCOLESTR, DWORD) { return E_NOTIMPL; }

// Overwrites the file with the root's markup, opened without sharing. GetLastError is read before
// CloseHandle can change it, and a short write with no error code becomes ERROR_WRITE_FAULT.
STDMETHODIMP HtmlDocument::Save(LPCOLESTR fileName, BOOL) {
    if (!fileName)
        return E_INVALIDARG;
    std::string path = text::Utf16ToUtf8(std::u16string_view(fileName));
    std::string markup = OuterHtml(*m_root);
    HANDLE file = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return HRESULT_FROM_WIN32(GetLastError());
    DWORD written = 0;
    BOOL ok = WriteFile(file, markup.data(), static_cast<DWORD>(markup.size()), &written, nullptr);
    DWORD error = GetLastError();
    CloseHandle(file);
    if (!ok || written != markup.size())
        return HRESULT_FROM_WIN32(error ? error : ERROR_WRITE_FAULT);
    return S_OK;
}

STDMETHODIMP HtmlDocument::SaveCompleted(LPCOLESTR) { return S_OK; }

STDMETHODIMP HtmlDocument::GetCurFile(LPOLESTR* fileName) {
    if (fileName)
        *fileName = nullptr;
    return E_NOTIMPL;
}

// ---- IOleCommandTarget

STDMETHODIMP HtmlDocument::QueryStatus(const GUID* group, ULONG count, OLECMD* commands, OLECMDTEXT*) {
    // A null group counts as the MSHTML group; only paste is marked supported and enabled, every
    // other command gets 0.
    if (!commands)
        return E_POINTER;
    if (group && !IsEqualGUID(*group, CGID_MSHTML))
        return OLECMDERR_E_UNKNOWNGROUP;
    for (ULONG i = 0; i < count; ++i)
        commands[i].cmdf = commands[i].cmdID == IDM_PASTE ? OLECMDF_SUPPORTED | OLECMDF_ENABLED : 0;
    return S_OK;
}

STDMETHODIMP HtmlDocument::Exec(const GUID* group, DWORD id, DWORD, VARIANT*, VARIANT*) {
    if (group && !IsEqualGUID(*group, CGID_MSHTML))
        return OLECMDERR_E_UNKNOWNGROUP;
    if (id != IDM_PASTE)
        return OLECMDERR_E_NOTSUPPORTED;
    std::string text;
    // Takes the clipboard's CF_TEXT as a null-terminated string; a closed clipboard or no text
    // gives an empty string, which still succeeds when an editable field has focus. E_FAIL means
    // no editable text field is focused.
    if (OpenClipboard(nullptr)) {
        if (HANDLE data = GetClipboardData(CF_TEXT)) {
            if (const char* chars = static_cast<const char*>(GlobalLock(data))) {
                text = chars;
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return TypeIntoFocused(text) ? S_OK : E_FAIL;
}

}  // namespace corvale::web
