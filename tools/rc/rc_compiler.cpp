#include "tools/rc/rc_compiler.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/version_api.h"
#include "platform/gdi/image_codecs.h"
#include "tools/rc/rc_error.h"

namespace corvale::rc {
namespace {

// Resource types by number.
constexpr std::uint16_t kCursor = 1, kBitmap = 2, kIcon = 3, kMenu = 4, kDialog = 5, kString = 6,
                        kAccelerator = 9, kRcData = 10, kGroupCursor = 12, kGroupIcon = 14, kVersion = 16,
                        kHtml = 23, kDlgInit = 240, kToolbar = 241;

// Menu item flags of the templates.
constexpr std::uint16_t kMfGrayed = 0x01, kMfDisabled = 0x02, kMfChecked = 0x08, kMfPopup = 0x10,
                        kMfMenuBarBreak = 0x20, kMfMenuBreak = 0x40, kMfEnd = 0x80, kMfHelp = 0x4000;
constexpr std::uint32_t kMftSeparator = 0x800;

constexpr std::uint32_t kWsChild = 0x40000000, kWsVisible = 0x10000000, kWsTabStop = 0x00010000,
                        kWsGroup = 0x00020000, kWsBorder = 0x00800000, kWsPopup = 0x80000000,
                        kWsSysMenu = 0x00080000, kWsCaption = 0x00C00000, kWsVScroll = 0x00200000;
constexpr std::uint32_t kDsSetFont = 0x40;

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Little-endian byte output with the template's alignment rules.
class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void Byte(std::uint8_t v) { bytes.push_back(v); }
    void Word(std::uint32_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void Dword(std::uint32_t v) {
        Word(v & 0xFFFF);
        Word(v >> 16);
    }
    void Wide(const std::u16string& text, bool terminate = true) {
        for (char16_t c : text) Word(c);
        if (terminate) Word(0);
    }
    void Align4() {
        while (bytes.size() % 4) bytes.push_back(0);
    }
    void Raw(const std::vector<std::uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
};

std::u16string Utf16(const std::string& utf8) {
    std::u16string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp;
        int extra;
        if (c < 0x80) { cp = c; extra = 0; }
        else if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; }
        else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; }
        else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; }
        else { cp = 0xFFFD; extra = 0; }
        ++i;
        for (int k = 0; k < extra; ++k) {
            if (i >= utf8.size() || (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i++]) & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// A name or number that stands for a template's menu, class or title field.
struct NameOrId {
    bool isId = false;
    std::uint16_t id = 0;
    std::string text;
};

void WriteNameOrId(Writer& w, const NameOrId& v) {
    if (v.isId) {
        w.Word(0xFFFF);
        w.Word(v.id);
    } else {
        w.Wide(Utf16(v.text));
    }
}

struct DialogControl {
    std::uint32_t style = 0, exStyle = 0, helpId = 0, id = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    NameOrId windowClass;
    NameOrId text;
};

class Compiler {
public:
    Compiler(std::vector<Token> tokens, Preprocessor& pre) : tokens_(std::move(tokens)), pre_(pre) {}

    std::vector<CompiledResource> Run() {
        while (!AtEnd()) Statement();
        FlushStrings();
        return std::move(out_);
    }

private:
    bool styleWritten_ = false;  // whether the control statement being read wrote a style
    // Tokens.
    bool AtEnd() const { return pos_ >= tokens_.size(); }
    const Token& Peek(std::size_t ahead = 0) const {
        static const Token kEnd;
        return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : kEnd;
    }
    const Token& Next() {
        if (AtEnd()) Fail("unexpected end of the script");
        return tokens_[pos_++];
    }
    [[noreturn]] void Fail(const std::string& message) const {
        const Token& at = AtEnd() ? (tokens_.empty() ? Peek() : tokens_.back()) : Peek();
        throw CompileError(at.file.empty() ? fileName_ : at.file, at.line, message);
    }
    bool IsWord(const Token& t, const char* word) const {
        return t.kind == TokenKind::Identifier && Upper(t.text) == word;
    }
    bool IsPunct(const Token& t, const char* p) const { return t.kind == TokenKind::Punct && t.text == p; }
    bool AcceptPunct(const char* p) {
        if (IsPunct(Peek(), p)) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool AcceptWord(const char* word) {
        if (IsWord(Peek(), word)) {
            ++pos_;
            return true;
        }
        return false;
    }
    void ExpectComma() {
        if (!AcceptPunct(",")) Fail("',' expected before '" + Peek().text + "'");
    }
    bool AtBegin() const { return IsWord(Peek(), "BEGIN") || IsPunct(Peek(), "{"); }
    bool AtEndBlock() const { return IsWord(Peek(), "END") || IsPunct(Peek(), "}"); }
    void ExpectBegin() {
        if (!AtBegin()) Fail("BEGIN expected before '" + Peek().text + "'");
        ++pos_;
    }
    bool AcceptEndBlock() {
        if (AtEnd()) Fail("END missing");
        if (AtEndBlock()) {
            ++pos_;
            return true;
        }
        return false;
    }
    std::string ExpectString() {
        if (Peek().kind != TokenKind::String) Fail("a quoted text expected before '" + Peek().text + "'");
        return Next().text;
    }

    // Expressions: numbers and names joined by | & + - with unary - ~ and NOT. In
    // a style, "NOT x" removes x from what was set so far.
    std::uint32_t Primary() {
        if (AcceptPunct("(")) {
            std::uint32_t v = Expression();
            if (!AcceptPunct(")")) Fail("')' expected");
            return v;
        }
        if (AcceptPunct("-")) return static_cast<std::uint32_t>(-static_cast<std::int64_t>(Primary()));
        if (AcceptPunct("~")) return ~Primary();
        if (AcceptPunct("!")) return !Primary();
        const Token& t = Peek();
        if (t.kind == TokenKind::Number) {
            ++pos_;
            return t.value;
        }
        if (t.kind == TokenKind::Identifier) {
            std::uint32_t v;
            if (LookupSystemConstant(t.text, &v)) {
                ++pos_;
                return v;
            }
            Fail("undefined name '" + t.text + "'");
        }
        Fail("a number expected before '" + t.text + "'");
    }
    std::uint32_t Product() {
        std::uint32_t v = Primary();
        for (;;) {
            if (AcceptPunct("*")) v *= Primary();
            else if (AcceptPunct("/")) {
                std::uint32_t d = Primary();
                if (d == 0) Fail("division by zero");
                v /= d;
            } else return v;
        }
    }
    std::uint32_t Sum() {
        std::uint32_t v = Product();
        for (;;) {
            if (AcceptPunct("+")) v += Product();
            else if (AcceptPunct("-")) v -= Product();
            else return v;
        }
    }
    std::uint32_t Expression() {
        std::uint32_t v = AcceptWord("NOT") ? ~Sum() : Sum();
        for (;;) {
            if (AcceptPunct("|")) {
                if (AcceptWord("NOT")) v &= ~Sum();
                else v |= Sum();
            } else if (AcceptPunct("&")) {
                v &= Sum();
            } else {
                return v;
            }
        }
    }
    // A style added to `base`: every term is or-ed in, NOT terms are taken out.
    std::uint32_t Style(std::uint32_t base) {
        std::uint32_t v = base;
        do {
            if (AcceptWord("NOT")) v &= ~Sum();
            else v |= Sum();
        } while (AcceptPunct("|"));
        return v;
    }
    int Int() { return static_cast<int>(static_cast<std::int32_t>(Expression())); }
    bool AtExpression() const {
        const Token& t = Peek();
        if (t.kind == TokenKind::Number || IsPunct(t, "(") || IsPunct(t, "-") || IsPunct(t, "~") || IsWord(t, "NOT"))
            return true;
        std::uint32_t v;
        return t.kind == TokenKind::Identifier && LookupSystemConstant(t.text, &v);
    }

    // A resource name: a number, a name the script defined, or a plain name.
    ResourceId Name() {
        const Token& t = Peek();
        if (t.kind == TokenKind::String) {
            ++pos_;
            return ResourceId{0, Upper(t.text)};
        }
        if (t.kind == TokenKind::Identifier && !AtExpression()) {
            ++pos_;
            return ResourceId{0, Upper(t.text)};
        }
        std::uint32_t v = Expression();
        if (v == 0 || v > 0xFFFF) Fail("resource number " + std::to_string(v) + " is outside 1..65535");
        return ResourceId{static_cast<std::uint16_t>(v), {}};
    }

    // Load and memory options that old scripts carry and that mean nothing now.
    void SkipMemoryOptions() {
        while (AcceptWord("DISCARDABLE") || AcceptWord("PRELOAD") || AcceptWord("LOADONCALL") ||
               AcceptWord("MOVEABLE") || AcceptWord("FIXED") || AcceptWord("PURE") || AcceptWord("IMPURE") ||
               AcceptWord("SHARED") || AcceptWord("NONSHARED")) {
        }
    }
    // LANGUAGE, VERSION and CHARACTERISTICS before a block.
    bool SkipCommonOption() {
        if (AcceptWord("LANGUAGE")) {
            Expression();
            ExpectComma();
            Expression();
            return true;
        }
        if (AcceptWord("VERSION") || AcceptWord("CHARACTERISTICS")) {
            Expression();
            return true;
        }
        return false;
    }
    void SkipBlock() {
        ExpectBegin();
        int depth = 1;
        while (depth > 0) {
            if (AtEnd()) Fail("END missing");
            if (AtBegin()) ++depth;
            else if (AtEndBlock()) --depth;
            ++pos_;
        }
    }

    void Add(std::uint16_t type, const ResourceId& name, std::vector<std::uint8_t> data, const Token& at) {
        Add(ResourceId{type, {}}, name, std::move(data), at);
    }
    void Add(const ResourceId& type, const ResourceId& name, std::vector<std::uint8_t> data, const Token& at) {
        for (const CompiledResource& r : out_) {
            if (r.type == type && r.name == name)
                throw CompileError(at.file, at.line,
                                   "resource " + (name.name.empty() ? std::to_string(name.id) : name.name) +
                                       " is defined twice");
        }
        out_.push_back(CompiledResource{type, name, std::move(data)});
    }

    std::vector<std::uint8_t> ReadFileNamed(const Token& at, const std::string& name) {
        std::string path = pre_.Locate(name, at.file);
        if (path.empty()) throw CompileError(at.file, at.line, "cannot find the file \"" + name + "\"");
        std::ifstream in(path, std::ios::binary);
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return data;
    }

    void Statement() {
        const Token& first = Peek();
        if (IsWord(first, "LANGUAGE")) {
            SkipCommonOption();
            return;
        }
        if (IsWord(first, "STRINGTABLE")) {
            ++pos_;
            StringTable();
            return;
        }
        Token at = first;
        ResourceId name = Name();
        const Token& typeToken = Peek();
        if (AtEnd()) Fail("a resource type expected after the name");
        std::string type = typeToken.kind == TokenKind::Identifier ? Upper(typeToken.text) : "";
        ++pos_;
        if (type == "MENU") Menu(name, at, false);
        else if (type == "MENUEX") Menu(name, at, true);
        else if (type == "DIALOG") Dialog(name, at, false);
        else if (type == "DIALOGEX") Dialog(name, at, true);
        else if (type == "ACCELERATORS") Accelerators(name, at);
        else if (type == "TOOLBAR") Toolbar(name, at);
        else if (type == "BITMAP") Bitmap(name, at);
        else if (type == "ICON") IconGroup(name, at, true);
        else if (type == "CURSOR") IconGroup(name, at, false);
        else if (type == "HTML") FileResource(ResourceId{kHtml, {}}, name, at);
        else if (type == "VERSIONINFO") VersionInfo(name, at);
        // The records that fill a dialog's list and combo boxes: raw data, as written.
        else if (type == "DLGINIT") FileOrData(ResourceId{kDlgInit, {}}, name, at);
        else if (type == "TEXTINCLUDE" || type == "DESIGNINFO" || type == "GUIDELINES") {
            // Editor bookkeeping that the program never reads.
            SkipMemoryOptions();
            SkipBlock();
        } else if (type == "RCDATA") {
            FileOrData(ResourceId{kRcData, {}}, name, at);
        } else if (typeToken.kind == TokenKind::Number) {
            if (typeToken.value == 0 || typeToken.value > 0xFFFF) Fail("resource type outside 1..65535");
            FileOrData(ResourceId{static_cast<std::uint16_t>(typeToken.value), {}}, name, at);
        } else if (typeToken.kind == TokenKind::Identifier || typeToken.kind == TokenKind::String) {
            FileOrData(ResourceId{0, Upper(typeToken.text)}, name, at);
        } else {
            throw CompileError(typeToken.file, typeToken.line, "a resource type expected, not '" + typeToken.text + "'");
        }
    }

    // MENU and MENUEX.
    void Menu(const ResourceId& name, const Token& at, bool extended) {
        SkipMemoryOptions();
        while (SkipCommonOption()) {
        }
        Writer w;
        if (extended) {
            w.Word(1);  // version
            w.Word(4);  // offset of the items after this word
            w.Dword(0); // help id
            ExpectBegin();
            MenuExItems(w);
        } else {
            w.Word(0);
            w.Word(0);
            ExpectBegin();
            MenuItems(w);
        }
        Add(kMenu, name, std::move(w.bytes), at);
    }

    std::uint16_t MenuOptions() {
        std::uint16_t flags = 0;
        for (;;) {
            AcceptPunct(",");
            if (AcceptWord("CHECKED")) flags |= kMfChecked;
            else if (AcceptWord("GRAYED")) flags |= kMfGrayed;
            else if (AcceptWord("INACTIVE")) flags |= kMfDisabled;
            else if (AcceptWord("MENUBARBREAK")) flags |= kMfMenuBarBreak;
            else if (AcceptWord("MENUBREAK")) flags |= kMfMenuBreak;
            else if (AcceptWord("HELP")) flags |= kMfHelp;
            else return flags;
        }
    }

    // Items of one level; the last one carries MF_END.
    void MenuItems(Writer& w) {
        std::size_t lastFlags = 0;
        bool any = false;
        while (!AcceptEndBlock()) {
            if (AcceptWord("MENUITEM")) {
                lastFlags = w.bytes.size();
                any = true;
                if (AcceptWord("SEPARATOR")) {
                    w.Word(0);
                    w.Word(0);
                    w.Word(0);
                    continue;
                }
                std::string text = ExpectString();
                ExpectComma();
                std::uint32_t id = Expression();
                std::uint16_t flags = MenuOptions();
                w.Word(flags);
                w.Word(id & 0xFFFF);
                w.Wide(Utf16(text));
            } else if (AcceptWord("POPUP")) {
                lastFlags = w.bytes.size();
                any = true;
                std::string text = ExpectString();
                std::uint16_t flags = MenuOptions();
                w.Word(flags | kMfPopup);
                w.Wide(Utf16(text));
                ExpectBegin();
                MenuItems(w);
            } else {
                Fail("MENUITEM or POPUP expected, not '" + Peek().text + "'");
            }
        }
        if (!any) {
            // An empty level still needs an item to carry its end mark.
            lastFlags = w.bytes.size();
            w.Word(0);
            w.Word(0);
            w.Word(0);
        }
        w.bytes[lastFlags] |= kMfEnd;
    }

    void MenuExItems(Writer& w) {
        std::size_t lastResInfo = 0;
        bool any = false;
        while (!AcceptEndBlock()) {
            bool popup;
            if (AcceptWord("MENUITEM")) popup = false;
            else if (AcceptWord("POPUP")) popup = true;
            else Fail("MENUITEM or POPUP expected, not '" + Peek().text + "'");
            std::string text;
            std::uint32_t id = 0, type = 0, state = 0, helpId = 0;
            if (!popup && AcceptWord("SEPARATOR")) {
                type = kMftSeparator;
            } else {
                text = ExpectString();
                if (AcceptPunct(",")) {
                    if (AtExpression()) id = Expression();
                    if (AcceptPunct(",")) {
                        if (AtExpression()) type = Expression();
                        if (AcceptPunct(",")) {
                            if (AtExpression()) state = Expression();
                            if (popup && AcceptPunct(",")) helpId = Expression();
                        }
                    }
                }
            }
            w.Align4();
            w.Dword(type);
            w.Dword(state);
            w.Dword(id);
            lastResInfo = w.bytes.size();
            any = true;
            w.Word(popup ? 0x01 : 0x00);
            w.Wide(Utf16(text));
            w.Align4();
            if (popup) {
                w.Dword(helpId);
                ExpectBegin();
                MenuExItems(w);
            }
        }
        if (!any) Fail("an empty MENUEX level");
        w.bytes[lastResInfo] |= 0x80;
    }

    // DIALOG and DIALOGEX.
    void Dialog(const ResourceId& name, const Token& at, bool extended) {
        SkipMemoryOptions();
        int x = Int();
        ExpectComma();
        int y = Int();
        ExpectComma();
        int cx = Int();
        ExpectComma();
        int cy = Int();
        std::uint32_t helpId = 0;
        if (extended && AcceptPunct(",")) helpId = Expression();

        std::uint32_t style = kWsPopup | kWsBorder | kWsSysMenu;
        std::uint32_t exStyle = 0;
        bool styleGiven = false, hasCaption = false, hasFont = false;
        std::string caption, face;
        NameOrId menu, windowClass;
        std::uint32_t pointSize = 0, weight = 0, italic = 0, charset = 1;
        for (;;) {
            if (AcceptWord("STYLE")) {
                style = Style(0);
                styleGiven = true;
            } else if (AcceptWord("EXSTYLE")) {
                exStyle = Expression();
            } else if (AcceptWord("CAPTION")) {
                caption = ExpectString();
                hasCaption = true;
            } else if (AcceptWord("FONT")) {
                hasFont = true;
                pointSize = Expression();
                ExpectComma();
                face = ExpectString();
                if (AcceptPunct(",")) {
                    weight = Expression();
                    if (AcceptPunct(",")) {
                        italic = Expression();
                        if (AcceptPunct(",")) charset = Expression();
                    }
                }
            } else if (AcceptWord("MENU")) {
                ResourceId m = Name();
                menu = m.name.empty() ? NameOrId{true, m.id, {}} : NameOrId{false, 0, m.name};
            } else if (AcceptWord("CLASS")) {
                ResourceId c = Name();
                windowClass = c.name.empty() ? NameOrId{true, c.id, {}} : NameOrId{false, 0, c.name};
            } else if (!SkipCommonOption()) {
                break;
            }
        }
        (void)styleGiven;
        if (hasCaption) style |= kWsCaption;
        if (hasFont) style |= kDsSetFont;

        std::vector<DialogControl> controls;
        ExpectBegin();
        while (!AcceptEndBlock()) controls.push_back(Control(extended));

        Writer w;
        if (extended) {
            w.Word(1);
            w.Word(0xFFFF);
            w.Dword(helpId);
            w.Dword(exStyle);
            w.Dword(style);
        } else {
            w.Dword(style);
            w.Dword(exStyle);
        }
        if (controls.size() > 0xFFFF) Fail("too many controls");
        w.Word(static_cast<std::uint32_t>(controls.size()));
        w.Word(static_cast<std::uint16_t>(x));
        w.Word(static_cast<std::uint16_t>(y));
        w.Word(static_cast<std::uint16_t>(cx));
        w.Word(static_cast<std::uint16_t>(cy));
        WriteNameOrId(w, menu);
        WriteNameOrId(w, windowClass);
        w.Wide(Utf16(caption));
        if (hasFont) {
            w.Word(pointSize);
            if (extended) {
                w.Word(weight);
                w.Byte(static_cast<std::uint8_t>(italic));
                w.Byte(static_cast<std::uint8_t>(charset));
            }
            w.Wide(Utf16(face));
        }
        for (const DialogControl& c : controls) {
            w.Align4();
            if (extended) {
                w.Dword(c.helpId);
                w.Dword(c.exStyle);
                w.Dword(c.style);
            } else {
                w.Dword(c.style);
                w.Dword(c.exStyle);
            }
            w.Word(static_cast<std::uint16_t>(c.x));
            w.Word(static_cast<std::uint16_t>(c.y));
            w.Word(static_cast<std::uint16_t>(c.cx));
            w.Word(static_cast<std::uint16_t>(c.cy));
            if (extended) w.Dword(c.id);
            else w.Word(c.id & 0xFFFF);
            WriteNameOrId(w, c.windowClass);
            WriteNameOrId(w, c.text);
            w.Word(0);  // no creation data
        }
        Add(kDialog, name, std::move(w.bytes), at);
    }

    NameOrId ControlText() {
        const Token& t = Peek();
        if (t.kind == TokenKind::String) {
            ++pos_;
            return NameOrId{false, 0, t.text};
        }
        std::uint32_t v = Expression();
        return NameOrId{true, static_cast<std::uint16_t>(v), {}};
    }

    static NameOrId ClassByName(const std::string& name) {
        static const std::pair<const char*, std::uint16_t> kAtoms[] = {
            {"BUTTON", 0x80}, {"EDIT", 0x81}, {"STATIC", 0x82}, {"LISTBOX", 0x83}, {"SCROLLBAR", 0x84}, {"COMBOBOX", 0x85}};
        for (const auto& [atomName, atom] : kAtoms)
            if (Upper(name) == atomName) return NameOrId{true, atom, {}};
        return NameOrId{false, 0, name};
    }

    // The rest of a control after its position: style, extended style and help id.
    void ControlTail(DialogControl& c, bool extended) {
        styleWritten_ = false;
        if (AcceptPunct(",")) {
            styleWritten_ = true;
            c.style = Style(c.style);
            if (AcceptPunct(",")) {
                c.exStyle = Expression();
                if (extended && AcceptPunct(",")) c.helpId = Expression();
            }
        }
        if (extended && AtBegin()) SkipBlock();  // creation data is not used
    }

    void Rect(DialogControl& c) {
        c.x = Int();
        ExpectComma();
        c.y = Int();
        ExpectComma();
        c.cx = Int();
        ExpectComma();
        c.cy = Int();
    }

    DialogControl Control(bool extended) {
        DialogControl c;
        const Token& kw = Peek();
        if (kw.kind != TokenKind::Identifier) Fail("a control statement expected, not '" + kw.text + "'");
        std::string word = Upper(kw.text);
        ++pos_;
        constexpr std::uint32_t base = kWsChild | kWsVisible;
        struct TextControl {
            const char* word;
            std::uint16_t atom;
            std::uint32_t style;
        };
        static const TextControl kTextControls[] = {
            {"LTEXT", 0x82, 0x0 | kWsGroup},          {"RTEXT", 0x82, 0x2 | kWsGroup},
            {"CTEXT", 0x82, 0x1 | kWsGroup},          {"PUSHBUTTON", 0x80, 0x0 | kWsTabStop},
            {"DEFPUSHBUTTON", 0x80, 0x1 | kWsTabStop}, {"CHECKBOX", 0x80, 0x2 | kWsTabStop},
            {"AUTOCHECKBOX", 0x80, 0x3 | kWsTabStop}, {"RADIOBUTTON", 0x80, 0x4},
            {"STATE3", 0x80, 0x5 | kWsTabStop},       {"AUTO3STATE", 0x80, 0x6 | kWsTabStop},
            {"GROUPBOX", 0x80, 0x7},                  {"AUTORADIOBUTTON", 0x80, 0x9},
            {"PUSHBOX", 0x80, 0xA | kWsTabStop},
        };
        struct PlainControl {
            const char* word;
            std::uint16_t atom;
            std::uint32_t style;
        };
        static const PlainControl kPlainControls[] = {
            {"EDITTEXT", 0x81, kWsBorder | kWsTabStop},
            {"LISTBOX", 0x83, 0x1 | kWsBorder | kWsVScroll},
            {"COMBOBOX", 0x85, 0x1 | kWsTabStop},
            {"SCROLLBAR", 0x84, 0x0},
        };
        for (const TextControl& t : kTextControls) {
            if (word != t.word) continue;
            c.windowClass = NameOrId{true, t.atom, {}};
            c.style = base | t.style;
            c.text = ControlText();
            ExpectComma();
            c.id = Expression();
            ExpectComma();
            Rect(c);
            ControlTail(c, extended);
            return c;
        }
        for (const PlainControl& p : kPlainControls) {
            if (word != p.word) continue;
            c.windowClass = NameOrId{true, p.atom, {}};
            // A combo box's kind (simple, drop-down, drop-down list) is a number in its
            // low bits, not a flag: the default kind holds only when no style is written.
            const bool kindIsDefault = p.atom == 0x85;
            const std::uint32_t defaultKind = kindIsDefault ? 0x3 & p.style : 0;
            c.style = base | (p.style & ~defaultKind);
            c.id = Expression();
            ExpectComma();
            Rect(c);
            const std::uint32_t before = c.style;
            ControlTail(c, extended);
            if (kindIsDefault && c.style == before && !styleWritten_)
                c.style |= defaultKind;
            return c;
        }
        if (word == "ICON") {
            c.windowClass = NameOrId{true, 0x82, {}};
            c.style = base | 0x3;  // SS_ICON
            const Token& t = Peek();
            if (t.kind == TokenKind::Identifier && !AtExpression()) {
                ++pos_;
                c.text = NameOrId{false, 0, Upper(t.text)};
            } else {
                c.text = ControlText();
            }
            ExpectComma();
            c.id = Expression();
            ExpectComma();
            c.x = Int();
            ExpectComma();
            c.y = Int();
            if (AcceptPunct(",")) {
                c.cx = Int();
                ExpectComma();
                c.cy = Int();
                ControlTail(c, extended);
            }
            return c;
        }
        if (word == "CONTROL") {
            c.text = ControlText();
            ExpectComma();
            c.id = Expression();
            ExpectComma();
            const Token& cls = Peek();
            if (cls.kind == TokenKind::String || cls.kind == TokenKind::Identifier) {
                ++pos_;
                c.windowClass = ClassByName(cls.text);
            } else {
                Fail("a window class expected, not '" + cls.text + "'");
            }
            ExpectComma();
            c.style = Style(base);
            ExpectComma();
            Rect(c);
            if (AcceptPunct(",")) {
                c.exStyle = Expression();
                if (extended && AcceptPunct(",")) c.helpId = Expression();
            }
            if (extended && AtBegin()) SkipBlock();
            return c;
        }
        throw CompileError(kw.file, kw.line, "unknown control statement '" + kw.text + "'");
    }

    // STRINGTABLE: strings are gathered from every table and written in blocks of 16.
    void StringTable() {
        SkipMemoryOptions();
        while (SkipCommonOption()) {
        }
        ExpectBegin();
        while (!AcceptEndBlock()) {
            Token at = Peek();
            std::uint32_t id = Expression();
            if (id > 0xFFFF) throw CompileError(at.file, at.line, "string id outside 0..65535");
            AcceptPunct(",");
            std::string text = ExpectString();
            if (strings_.count(id)) throw CompileError(at.file, at.line, "string " + std::to_string(id) + " is defined twice");
            strings_[id] = std::make_pair(Utf16(text), at);
        }
    }

    void FlushStrings() {
        std::map<std::uint32_t, std::vector<std::uint32_t>> blocks;
        for (const auto& [id, entry] : strings_) blocks[(id >> 4) + 1].push_back(id);
        for (const auto& [block, ids] : blocks) {
            Writer w;
            for (std::uint32_t slot = 0; slot < 16; ++slot) {
                auto it = strings_.find(((block - 1) << 4) | slot);
                if (it == strings_.end()) {
                    w.Word(0);
                    continue;
                }
                w.Word(static_cast<std::uint32_t>(it->second.first.size()));
                w.Wide(it->second.first, false);
            }
            Add(kString, ResourceId{static_cast<std::uint16_t>(block), {}}, std::move(w.bytes),
                strings_.begin()->second.second);
        }
    }

    // ACCELERATORS: records of flags, key, command and a padding word; the last one
    // is marked with 0x80.
    void Accelerators(const ResourceId& name, const Token& at) {
        SkipMemoryOptions();
        while (SkipCommonOption()) {
        }
        ExpectBegin();
        Writer w;
        std::size_t last = 0;
        bool any = false;
        while (!AcceptEndBlock()) {
            Token keyToken = Peek();
            std::uint32_t key;
            bool quoted = keyToken.kind == TokenKind::String;
            if (quoted) {
                ++pos_;
                const std::string& k = keyToken.text;
                if (k.size() == 2 && k[0] == '^') {
                    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(k[1])));
                    if (letter < 'A' || letter > 'Z')
                        throw CompileError(keyToken.file, keyToken.line, "\"^\" must be followed by a letter");
                    key = static_cast<std::uint32_t>(letter - 'A' + 1);
                } else if (k.size() == 1) {
                    key = static_cast<unsigned char>(k[0]);
                } else {
                    throw CompileError(keyToken.file, keyToken.line, "an accelerator key must be one character");
                }
            } else {
                key = Expression();
            }
            ExpectComma();
            std::uint32_t command = Expression();
            std::uint16_t flags = 0;
            while (AcceptPunct(",")) {
                if (AcceptWord("VIRTKEY")) flags |= 0x01;
                else if (AcceptWord("ASCII")) flags &= static_cast<std::uint16_t>(~0x01);
                else if (AcceptWord("NOINVERT")) flags |= 0x02;
                else if (AcceptWord("SHIFT")) flags |= 0x04;
                else if (AcceptWord("CONTROL")) flags |= 0x08;
                else if (AcceptWord("ALT")) flags |= 0x10;
                else Fail("an accelerator option expected, not '" + Peek().text + "'");
            }
            if ((flags & 0x01) && quoted && key >= 'a' && key <= 'z') key -= 'a' - 'A';
            last = w.bytes.size();
            any = true;
            w.Word(flags);
            w.Word(key & 0xFFFF);
            w.Word(command & 0xFFFF);
            w.Word(0);
        }
        if (any) w.bytes[last] |= 0x80;
        Add(kAccelerator, name, std::move(w.bytes), at);
    }

    // TOOLBAR: version, button size, count and the command of each button (0 for a
    // separator).
    void Toolbar(const ResourceId& name, const Token& at) {
        SkipMemoryOptions();
        std::uint32_t width = Expression();
        ExpectComma();
        std::uint32_t height = Expression();
        ExpectBegin();
        std::vector<std::uint32_t> items;
        while (!AcceptEndBlock()) {
            if (AcceptWord("BUTTON")) items.push_back(Expression());
            else if (AcceptWord("SEPARATOR")) items.push_back(0);
            else Fail("BUTTON or SEPARATOR expected, not '" + Peek().text + "'");
        }
        Writer w;
        w.Word(1);
        w.Word(width);
        w.Word(height);
        w.Word(static_cast<std::uint32_t>(items.size()));
        for (std::uint32_t id : items) w.Word(id);
        Add(kToolbar, name, std::move(w.bytes), at);
    }

    std::string FileNameArgument() {
        SkipMemoryOptions();
        const Token& t = Peek();
        if (t.kind == TokenKind::String) return Next().text;
        if (t.kind == TokenKind::Identifier) {
            // An unquoted file name: read up to the end of the line.
            std::string name;
            int line = t.line;
            std::string file = t.file;
            while (!AtEnd() && Peek().line == line && Peek().file == file) name += Next().text;
            return name;
        }
        Fail("a file name expected");
    }

    void Bitmap(const ResourceId& name, const Token& at) {
        std::string file = FileNameArgument();
        std::vector<std::uint8_t> data = ReadFileNamed(at, file);
        if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') {
            // A bitmap resource is the file without its 14-byte file header.
            if (data.size() < 14 + 40) throw CompileError(at.file, at.line, "\"" + file + "\" is not a BMP file");
            data.erase(data.begin(), data.begin() + 14);
            Add(kBitmap, name, std::move(data), at);
            return;
        }
        // Other images (PNG, GIF, JPEG) become 32-bit DIBs that keep their alpha.
        corvale::gdi::DecodedImage image;
        if (!corvale::gdi::DecodeImage(data.data(), data.size(), &image))
            throw CompileError(at.file, at.line, "\"" + file + "\" is not a BMP file or an image this compiler reads");
        Writer w;
        WriteDibHeader(w, image.width, image.height, image.height);
        WriteBottomUpPixels(w, image);
        Add(kBitmap, name, std::move(w.bytes), at);
    }

    static void WriteDibHeader(Writer& w, int width, int height, int storedHeight) {
        w.Dword(40);
        w.Dword(static_cast<std::uint32_t>(width));
        w.Dword(static_cast<std::uint32_t>(storedHeight));
        w.Word(1);
        w.Word(32);
        w.Dword(0);  // BI_RGB
        w.Dword(static_cast<std::uint32_t>(width * height * 4));
        w.Dword(0);
        w.Dword(0);
        w.Dword(0);
        w.Dword(0);
    }

    static void WriteBottomUpPixels(Writer& w, const corvale::gdi::DecodedImage& image) {
        for (int y = image.height - 1; y >= 0; --y)
            for (int x = 0; x < image.width; ++x) w.Dword(image.pixels[static_cast<std::size_t>(y * image.width + x)]);
    }

    // One icon image from a decoded picture: the colour rows, then a mask that is
    // set where the picture is transparent.
    static std::vector<std::uint8_t> IconImageOf(const corvale::gdi::DecodedImage& image) {
        Writer w;
        WriteDibHeader(w, image.width, image.height, image.height * 2);
        WriteBottomUpPixels(w, image);
        std::size_t stride = static_cast<std::size_t>((image.width + 31) / 32 * 4);
        for (int y = image.height - 1; y >= 0; --y) {
            std::vector<std::uint8_t> row(stride, 0);
            for (int x = 0; x < image.width; ++x)
                if ((image.pixels[static_cast<std::size_t>(y * image.width + x)] >> 24) == 0)
                    row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            w.Raw(row);
        }
        return w.bytes;
    }

    static std::uint32_t Le16(const std::vector<std::uint8_t>& d, std::size_t at) {
        return static_cast<std::uint32_t>(d[at] | (d[at + 1] << 8));
    }
    static std::uint32_t Le32(const std::vector<std::uint8_t>& d, std::size_t at) {
        return Le16(d, at) | (Le16(d, at + 2) << 16);
    }

    // ICON and CURSOR: each image of the file becomes an RT_ICON (RT_CURSOR)
    // resource of its own number, and the group lists them.
    void IconGroup(const ResourceId& name, const Token& at, bool icon) {
        std::string file = FileNameArgument();
        std::vector<std::uint8_t> data = ReadFileNamed(at, file);
        auto bad = [&]() {
            throw CompileError(at.file, at.line, "\"" + file + "\" is not an " + (icon ? "icon" : "cursor") + " file");
        };
        bool isIconFile = data.size() >= 6 && Le16(data, 0) == 0 && Le16(data, 2) == (icon ? 1u : 2u);
        corvale::gdi::DecodedImage picture;
        if (!isIconFile && icon && corvale::gdi::DecodeImage(data.data(), data.size(), &picture)) {
            // A picture makes a group of one image.
            if (picture.width > 256 || picture.height > 256) bad();
            std::vector<std::uint8_t> image = IconImageOf(picture);
            std::uint16_t number = ++nextIcon_;
            Writer group;
            group.Word(0);
            group.Word(1);
            group.Word(1);
            group.Byte(static_cast<std::uint8_t>(picture.width & 0xFF));
            group.Byte(static_cast<std::uint8_t>(picture.height & 0xFF));
            group.Byte(0);
            group.Byte(0);
            group.Word(1);
            group.Word(32);
            group.Dword(static_cast<std::uint32_t>(image.size()));
            group.Word(number);
            Add(kIcon, ResourceId{number, {}}, std::move(image), at);
            Add(kGroupIcon, name, std::move(group.bytes), at);
            return;
        }
        if (!isIconFile) bad();
        std::uint32_t count = Le16(data, 4);
        if (count == 0 || data.size() < 6 + 16 * count) bad();
        Writer group;
        group.Word(0);
        group.Word(icon ? 1 : 2);
        group.Word(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::size_t e = 6 + 16 * i;
            std::uint32_t bytes = Le32(data, e + 8);
            std::uint32_t offset = Le32(data, e + 12);
            if (offset > data.size() || bytes > data.size() - offset || bytes < 40) bad();
            std::vector<std::uint8_t> image(data.begin() + offset, data.begin() + offset + bytes);
            std::uint16_t number = icon ? ++nextIcon_ : ++nextCursor_;
            if (icon) {
                for (int k = 0; k < 12; ++k) group.Byte(data[e + k]);
                group.Word(number);
                Add(kIcon, ResourceId{number, {}}, std::move(image), at);
            } else {
                std::uint32_t width = data[e] ? data[e] : 256;
                std::uint32_t height = data[e + 1] ? data[e + 1] : 256;
                group.Word(width);
                group.Word(height * 2);
                group.Word(1);
                group.Word(Le16(image, 14));  // the image's bit count
                group.Dword(bytes + 4);
                group.Word(number);
                Writer withHotspot;
                withHotspot.Word(Le16(data, e + 4));
                withHotspot.Word(Le16(data, e + 6));
                withHotspot.Raw(image);
                Add(kCursor, ResourceId{number, {}}, std::move(withHotspot.bytes), at);
            }
        }
        Add(icon ? kGroupIcon : kGroupCursor, name, std::move(group.bytes), at);
    }

    void FileResource(const ResourceId& type, const ResourceId& name, const Token& at) {
        std::string file = FileNameArgument();
        Add(type, name, ReadFileNamed(at, file), at);
    }

    // A custom resource: a file, or a block of numbers (words, or double words
    // with L) and texts (without their NUL, as written).
    void FileOrData(const ResourceId& type, const ResourceId& name, const Token& at) {
        SkipMemoryOptions();
        while (SkipCommonOption()) {
        }
        if (!AtBegin()) {
            FileResource(type, name, at);
            return;
        }
        ExpectBegin();
        Writer w;
        while (!AcceptEndBlock()) {
            const Token& t = Peek();
            if (t.kind == TokenKind::String) {
                ++pos_;
                if (t.wide) w.Wide(Utf16(t.text), false);
                else for (char c : t.text) w.Byte(static_cast<std::uint8_t>(c));
            } else {
                bool isLong = t.kind == TokenKind::Number && t.longNumber;
                std::uint32_t v = Expression();
                if (isLong) w.Dword(v);
                else w.Word(v);
            }
            AcceptPunct(",");
        }
        Add(type, name, std::move(w.bytes), at);
    }

    void FourPart(std::uint32_t* ms, std::uint32_t* ls) {
        std::uint32_t part[4] = {0, 0, 0, 0};
        part[0] = Expression();
        for (int i = 1; i < 4 && AcceptPunct(","); ++i) part[i] = Expression();
        *ms = (part[0] << 16) | (part[1] & 0xFFFF);
        *ls = (part[2] << 16) | (part[3] & 0xFFFF);
    }

    void VersionInfo(const ResourceId& name, const Token& at) {
        corvale::VersionBlockContent content;
        content.fixed = corvale::MakeFixedFileInfo(0, 0, 0, 0);
        VS_FIXEDFILEINFO& f = content.fixed;
        for (;;) {
            if (AcceptWord("FILEVERSION")) FourPart(&f.dwFileVersionMS, &f.dwFileVersionLS);
            else if (AcceptWord("PRODUCTVERSION")) FourPart(&f.dwProductVersionMS, &f.dwProductVersionLS);
            else if (AcceptWord("FILEFLAGSMASK")) f.dwFileFlagsMask = Expression();
            else if (AcceptWord("FILEFLAGS")) f.dwFileFlags = Expression();
            else if (AcceptWord("FILEOS")) f.dwFileOS = Expression();
            else if (AcceptWord("FILETYPE")) f.dwFileType = Expression();
            else if (AcceptWord("FILESUBTYPE")) f.dwFileSubtype = Expression();
            else break;
        }
        ExpectBegin();
        while (!AcceptEndBlock()) {
            if (!AcceptWord("BLOCK")) Fail("BLOCK expected, not '" + Peek().text + "'");
            std::string block = Upper(ExpectString());
            if (block == "STRINGFILEINFO") {
                ExpectBegin();
                while (!AcceptEndBlock()) {
                    if (!AcceptWord("BLOCK")) Fail("BLOCK expected, not '" + Peek().text + "'");
                    Token langAt = Peek();
                    std::string lang = ExpectString();
                    if (lang.size() != 8 || lang.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                        throw CompileError(langAt.file, langAt.line, "a language block is named by 8 hexadecimal digits");
                    content.language = static_cast<WORD>(std::stoul(lang.substr(0, 4), nullptr, 16));
                    content.codePage = static_cast<WORD>(std::stoul(lang.substr(4), nullptr, 16));
                    ExpectBegin();
                    while (!AcceptEndBlock()) {
                        if (!AcceptWord("VALUE")) Fail("VALUE expected, not '" + Peek().text + "'");
                        std::string key = ExpectString();
                        ExpectComma();
                        std::string value = ExpectString();
                        content.strings.emplace_back(key, value);
                    }
                }
            } else if (block == "VARFILEINFO") {
                // The translation pair is written from the string block's name.
                SkipBlockBody();
            } else {
                SkipBlockBody();
            }
        }
        std::vector<BYTE> bytes = corvale::BuildVersionBlock(content);
        Add(kVersion, name, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), at);
    }
    void SkipBlockBody() { SkipBlock(); }

    std::vector<Token> tokens_;
    Preprocessor& pre_;
    std::size_t pos_ = 0;
    std::string fileName_;
    std::vector<CompiledResource> out_;
    std::map<std::uint32_t, std::pair<std::u16string, Token>> strings_;
    std::uint16_t nextIcon_ = 0;
    std::uint16_t nextCursor_ = 0;
};

}  // namespace

std::vector<CompiledResource> CompileFile(const std::string& path, const CompileOptions& options) {
    Preprocessor pre(PreprocessOptions{options.includeDirs});
    return Compiler(pre.ReadFile(path), pre).Run();
}

std::vector<CompiledResource> CompileText(const std::string& text, const std::string& fileName,
                                          const CompileOptions& options) {
    Preprocessor pre(PreprocessOptions{options.includeDirs});
    return Compiler(pre.ReadText(text, fileName), pre).Run();
}

namespace {

// The 16 strings of a block, each its UTF-16 units (an empty string is absent).
std::vector<std::vector<std::uint16_t>> ReadStringBlock(const std::vector<std::uint8_t>& data) {
    std::vector<std::vector<std::uint16_t>> strings(16);
    std::size_t at = 0;
    auto word = [&]() -> std::uint16_t {
        if (at + 2 > data.size()) return 0;
        const std::uint16_t w = static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
        at += 2;
        return w;
    };
    for (auto& string : strings) {
        const std::uint16_t length = word();
        for (std::uint16_t i = 0; i < length; ++i) string.push_back(word());
    }
    return strings;
}

std::vector<std::uint8_t> WriteStringBlock(const std::vector<std::vector<std::uint16_t>>& strings) {
    std::vector<std::uint8_t> data;
    auto word = [&](std::uint16_t w) {
        data.push_back(static_cast<std::uint8_t>(w & 0xFF));
        data.push_back(static_cast<std::uint8_t>(w >> 8));
    };
    for (const auto& string : strings) {
        word(static_cast<std::uint16_t>(string.size()));
        for (std::uint16_t unit : string) word(unit);
    }
    return data;
}

}  // namespace

void NumberImagesAfter(std::vector<CompiledResource>& script, std::uint16_t& nextIcon, std::uint16_t& nextCursor) {
    const std::uint16_t iconBase = nextIcon, cursorBase = nextCursor;
    for (CompiledResource& resource : script) {
        const std::uint16_t type = resource.type.name.empty() ? resource.type.id : 0;
        if (type == kIcon || type == kCursor) {
            std::uint16_t& next = type == kIcon ? nextIcon : nextCursor;
            resource.name.id = static_cast<std::uint16_t>(resource.name.id + (type == kIcon ? iconBase : cursorBase));
            next = std::max(next, resource.name.id);
        } else if ((type == kGroupIcon || type == kGroupCursor) && resource.data.size() >= 6) {
            // The header's count, then entries of 14 bytes whose last word is the image's number.
            const std::uint16_t base = type == kGroupIcon ? iconBase : cursorBase;
            const std::size_t count = resource.data[4] | resource.data[5] << 8;
            for (std::size_t i = 0; i < count && 6 + 14 * (i + 1) <= resource.data.size(); ++i) {
                std::uint8_t* number = &resource.data[6 + 14 * i + 12];
                const std::uint16_t renumbered = static_cast<std::uint16_t>((number[0] | number[1] << 8) + base);
                number[0] = static_cast<std::uint8_t>(renumbered & 0xFF);
                number[1] = static_cast<std::uint8_t>(renumbered >> 8);
            }
        }
    }
}

void MergeStringBlocks(std::vector<CompiledResource>& resources) {
    std::vector<CompiledResource> merged;
    for (CompiledResource& resource : resources) {
        const bool isString = resource.type.id == kString && resource.type.name.empty() && resource.name.name.empty();
        CompiledResource* earlier = nullptr;
        if (isString) {
            for (CompiledResource& kept : merged)
                if (kept.type == resource.type && kept.name == resource.name) earlier = &kept;
        }
        if (earlier == nullptr) {
            merged.push_back(std::move(resource));
            continue;
        }
        auto strings = ReadStringBlock(earlier->data);
        const auto more = ReadStringBlock(resource.data);
        for (std::size_t slot = 0; slot < 16; ++slot) {
            if (more[slot].empty()) continue;
            if (!strings[slot].empty()) {
                const std::uint32_t id = ((static_cast<std::uint32_t>(resource.name.id) - 1) << 4) | slot;
                throw CompileError("", 0, "string " + std::to_string(id) + " is defined twice");
            }
            strings[slot] = more[slot];
        }
        earlier->data = WriteStringBlock(strings);
    }
    resources = std::move(merged);
}

std::string GenerateSource(const std::vector<CompiledResource>& resources) {
    std::ostringstream s;
    s << "// Generated by the resource compiler: do not edit.\n"
      << "#include \"platform/user/resource_table.h\"\n\nnamespace {\n\n";
    auto key = [](const ResourceId& id) {
        std::string out;
        if (id.name.empty()) return "corvale::user::ResourceKey{" + std::to_string(id.id) + ", nullptr}";
        out = "corvale::user::ResourceKey{0, \"";
        for (char c : id.name) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"}";
    };
    for (std::size_t i = 0; i < resources.size(); ++i) {
        s << "alignas(4) const unsigned char kResource" << i << "[] = {";
        const auto& data = resources[i].data;
        for (std::size_t k = 0; k < data.size(); ++k) {
            if (k % 20 == 0) s << "\n   ";
            s << ' ' << static_cast<unsigned>(data[k]) << ',';
        }
        if (data.empty()) s << "0";
        s << "\n};\n";
    }
    s << "\nstruct Registration {\n    Registration() {\n";
    for (std::size_t i = 0; i < resources.size(); ++i) {
        s << "        corvale::user::RegisterResource(" << key(resources[i].type) << ", " << key(resources[i].name)
          << ", kResource" << i << ", " << resources[i].data.size() << ");\n";
    }
    s << "    }\n};\nconst Registration kRegistration;\n\n}  // namespace\n";
    return s.str();
}

}  // namespace corvale::rc
