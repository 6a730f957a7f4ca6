// The clipboard's text and the X selections. When the program puts text on its
// clipboard, we own CLIPBOARD and PRIMARY and hand out the text (UTF-8, or Latin-1 to
// old clients) when asked. When another program takes CLIPBOARD, its text is fetched
// and put on the program's clipboard, so a paste finds it.
#include <X11/Xatom.h>
#include <X11/extensions/Xfixes.h>

#include <cstring>

#include "platform/core/codepage.h"
#include "platform/core/global_memory.h"
#include "platform/display/x11_internal.h"
#include "platform/user/clipboard.h"

namespace corvale::display::x11 {
namespace {

// The most text taken from another program in pieces.
constexpr std::size_t kLargestIncomingText = 64u << 20;

// State of a transfer that arrives in pieces: active while pieces are expected, latin1 when the
// pieces are typed STRING, and bytes holding what has arrived so far.
struct Incoming {
    bool active = false;
    bool latin1 = false;
    std::string bytes;
};

// owned is whether CLIPBOARD was ours when last checked, and externalText is the last text taken
// from another program.
struct SelectionState {
    Incoming incoming;
    bool importing = false;  // the clipboard change comes from another program's text
    bool owned = false;
    std::string externalText;
};

// Created on first use and never deleted; every function in this file shares this one instance.
SelectionState& State() {
    static auto* s = new SelectionState;
    return *s;
}

// The clipboard's text as UTF-8; false when it holds none or cannot be opened.
bool ClipboardText(std::string* text) {
    if (!OpenClipboard(nullptr))
        return false;
    bool found = false;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const char16_t*>(GlobalLock(data))) {
            // The length is bounded by the block's size and stops at the first NUL, so a block
            // without a terminator is still read only within itself.
            std::size_t units = GlobalSize(data) / sizeof(char16_t);
            std::size_t length = 0;
            while (length < units && wide[length])
                ++length;
            *text = text::Utf16ToUtf8(std::u16string_view(wide, length));
            found = true;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return found;
}

void PutOnClipboard(const std::string& utf8) {
    std::u16string wide = text::Utf8ToUtf16(utf8);
    // One unit more than the text, for the terminating NUL, which the memcpy below copies as well.
    HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(char16_t));
    if (!data)
        return;
    auto* to = static_cast<char16_t*>(GlobalLock(data));
    std::memcpy(to, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    GlobalUnlock(data);
    if (!OpenClipboard(nullptr)) {
        GlobalFree(data);
        return;
    }
    // OfferClipboard returns at once while this is set, so if it runs during these calls it does
    // not claim CLIPBOARD back from the program the text came from.
    State().importing = true;
    EmptyClipboard();
    // The block is freed here only when SetClipboardData refuses it.
    if (!SetClipboardData(CF_UNICODETEXT, data))
        GlobalFree(data);
    CloseClipboard();
    State().importing = false;
}

// Code points up to 0xFF become single bytes and larger ones become '?'; "é" (C3 A9) gives E9, and
// "€" gives '?'. When the decoder reports no length, one byte is skipped.
std::string Latin1Of(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = 0;
        int n = text::DecodeUtf8(utf8.data() + i, utf8.size() - i, c);
        i += static_cast<std::size_t>(n > 0 ? n : 1);
        out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    }
    return out;
}

// Text larger than one request would need the incremental protocol; it is refused.
std::size_t LargestReply(Display* d) {
    // Without the big-requests extension the extended size is 0, so the plain limit is used.
    long units = XExtendedMaxRequestSize(d);
    if (units == 0)
        units = XMaxRequestSize(d);
    // Both limits count 4-byte units, and 1024 bytes are kept free for the rest of the request; a
    // limit of 65535 units allows 262140 - 1024 = 261116 bytes of text.
    return static_cast<std::size_t>(units) * 4 - 1024;
}

// Every request gets a SelectionNotify; property stays None, which refuses the request, unless the
// data was written.
void AnswerRequest(const XSelectionRequestEvent& request) {
    Connection& c = Conn();
    const Atoms& a = c.atoms;
    Display* d = c.display;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    reply.property = None;
    // Clients from before the property field existed name the target instead.
    Atom property = request.property != None ? request.property : request.target;
    std::string text;
    // Only requests addressed to our own selection window are answered with data.
    bool ours = request.owner == c.selectionWindow;
    // TARGETS is answered with the five targets offered, as 32-bit ATOMs.
    if (ours && request.target == a.targets) {
        Atom targets[] = {a.targets, a.utf8String, a.textPlain, a.text, a.string};
        XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(targets), static_cast<int>(std::size(targets)));
        reply.property = property;
    } else if (ours && (request.target == a.utf8String || request.target == a.textPlain ||
                        request.target == a.text || request.target == a.string) &&
               ClipboardText(&text)) {
        // STRING asks for Latin-1, so the text is converted first.
        if (request.target == a.string)
            text = Latin1Of(text);
        // Text over the single-request limit is refused rather than sent incrementally.
        if (text.size() <= LargestReply(d)) {
            // The reply is typed STRING for STRING and UTF8_STRING for TEXT, and otherwise echoes
            // the target, UTF8_STRING or text/plain.
            Atom type = request.target == a.string ? a.string : (request.target == a.text ? a.utf8String : request.target);
            XChangeProperty(d, request.requestor, property, type, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
            reply.property = property;
        }
    }
    XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

// Asks the CLIPBOARD owner to convert to UTF8_STRING into our property; its answer arrives as a
// SelectionNotify, which TakeConvertedText reads.
void AskForText(Time time) {
    Connection& c = Conn();
    XConvertSelection(c.display, c.atoms.clipboard, c.atoms.utf8String, c.atoms.selectionProperty, c.selectionWindow,
                      time);
}

std::string Utf8OfLatin1(const std::string& latin1) {
    // Building from chars would carry over sign-extended values for bytes 0x80 and up, so the loop
    // sets each unit from the unsigned byte: E9 becomes U+00E9 and then C3 A9.
    std::u16string wide(latin1.begin(), latin1.end());
    for (std::size_t i = 0; i < latin1.size(); ++i)
        wide[i] = static_cast<unsigned char>(latin1[i]);
    return text::Utf16ToUtf8(wide);
}

// externalText keeps the text even when putting it on the clipboard fails.
void Imported(const std::string& bytes, bool latin1) {
    std::string text = latin1 ? Utf8OfLatin1(bytes) : bytes;
    State().externalText = text;
    PutOnClipboard(text);
}

// Reads and deletes the property our conversions land in; false when there is none.
bool ReadProperty(Atom* type, int* format, std::string* bytes) {
    Connection& c = Conn();
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The read asks for up to the reply limit, in 4-byte units, and asks the server to delete the
    // property.
    if (XGetWindowProperty(c.display, c.selectionWindow, c.atoms.selectionProperty, 0,
                           static_cast<long>(LargestReply(c.display) / 4), True, AnyPropertyType, type, format, &count,
                           &remaining, &data) != Success)
        return false;
    // A property larger than one read counts as not there.
    bool read = data != nullptr && remaining == 0;
    if (read)
        bytes->assign(reinterpret_cast<const char*>(data), *format == 8 ? count : 0);
    if (data)
        XFree(data);
    return read;
}

void TakeConvertedText(const XSelectionEvent& e) {
    Connection& c = Conn();
    // A refused conversion (property None), or one of any selection other than CLIPBOARD, is
    // ignored.
    if (e.property == None || e.selection != c.atoms.clipboard)
        return;
    Atom type = None;
    int format = 0;
    std::string bytes;
    if (!ReadProperty(&type, &format, &bytes))
        return;
    if (type == c.atoms.incr) {
        // Too large for one reply: it comes in pieces, each announced by a new value
        // of the property, and ends with an empty one. Deleting the property (done by
        // the read) asks for the first piece.
        State().incoming = Incoming{true, false, {}};
        return;
    }
    // Only 8-bit UTF8_STRING or STRING text is taken; other types are dropped.
    if (format == 8 && (type == c.atoms.utf8String || type == c.atoms.string))
        Imported(bytes, type == c.atoms.string);
}

// Returns false when no incremental transfer is under way or the event is not a new value of our
// property; deletions, such as the one each read makes, are skipped this way.
bool TakeIncomingPiece(const XPropertyEvent& e) {
    Connection& c = Conn();
    Incoming& in = State().incoming;
    if (!in.active || e.atom != c.atoms.selectionProperty || e.state != PropertyNewValue)
        return false;
    Atom type = None;
    int format = 0;
    std::string piece;
    if (!ReadProperty(&type, &format, &piece))
        return true;
    // Each piece's type updates latin1; a piece of any other type keeps the previous setting.
    if (type == c.atoms.utf8String || type == c.atoms.string)
        in.latin1 = type == c.atoms.string;
    // An empty piece marks the end of the transfer.
    if (!piece.empty()) {
        // A transfer without end is cut off rather than let grow without bound.
        if (in.bytes.size() + piece.size() > kLargestIncomingText) {
            in = Incoming{};
            return true;
        }
        in.bytes += piece;
        return true;
    }
    // The state is reset before Imported runs, so a new transfer can begin at once.
    std::string bytes = std::move(in.bytes);
    bool latin1 = in.latin1;
    in = Incoming{};
    Imported(bytes, latin1);
    return true;
}

}  // namespace

// Sets up the window through which every conversion and every incremental piece passes;
// PropertyChangeMask is what delivers the pieces.
void StartSelections() {
    Connection& c = Conn();
    XSetWindowAttributes attributes{};
    attributes.event_mask = PropertyChangeMask;
    // An input-only window must have depth 0; it is 1x1 at -1,-1 and is never mapped here.
    c.selectionWindow = XCreateWindow(c.display, c.root, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask,
                                      &attributes);
    // With XFixes we hear when another program takes CLIPBOARD; without it, the only fetch in this
    // file is the one made here at start.
    if (c.xfixesAvailable)
        XFixesSelectSelectionInput(c.display, c.selectionWindow, c.atoms.clipboard,
                                   XFixesSetSelectionOwnerNotifyMask);
    // Text another program holds already is there from the start.
    if (XGetSelectionOwner(c.display, c.atoms.clipboard) != None)
        AskForText(CurrentTime);
}

// Claims both CLIPBOARD and PRIMARY while the clipboard holds text, and lets both go when it no
// longer does and we still own them.
void OfferClipboard() {
    if (State().importing)
        return;
    Connection& c = Conn();
    std::string text;
    if (ClipboardText(&text)) {
        XSetSelectionOwner(c.display, c.atoms.clipboard, c.selectionWindow, CurrentTime);
        XSetSelectionOwner(c.display, c.atoms.primary, c.selectionWindow, CurrentTime);
        // The claim can fail, so ownership of CLIPBOARD is read back rather than assumed; PRIMARY
        // is not checked.
        State().owned = XGetSelectionOwner(c.display, c.atoms.clipboard) == c.selectionWindow;
    } else if (State().owned) {
        XSetSelectionOwner(c.display, c.atoms.clipboard, None, CurrentTime);
        XSetSelectionOwner(c.display, c.atoms.primary, None, CurrentTime);
        State().owned = false;
    }
    XFlush(c.display);
}

// The last text taken from another program; an empty one counts as none.
bool ExternalText(std::string* text) {
    if (State().externalText.empty())
        return false;
    *text = State().externalText;
    return true;
}

// Returns true when the event belonged to the selection machinery and was handled here.
bool HandleSelectionEvent(const XEvent& event) {
    Connection& c = Conn();
    if (c.xfixesAvailable && event.type == c.xfixesEventBase + XFixesSelectionNotify) {
        const auto& e = reinterpret_cast<const XFixesSelectionNotifyEvent&>(event);
        // A change to our own window or to no owner is ignored; otherwise the text is fetched,
        // using the change's timestamp.
        if (e.selection == c.atoms.clipboard && e.owner != None && e.owner != c.selectionWindow) {
            State().owned = false;
            AskForText(e.selection_timestamp);
        }
        return true;
    }
    switch (event.type) {
    // Requests are taken for any window here; AnswerRequest refuses those not addressed to us.
    case SelectionRequest: AnswerRequest(event.xselectionrequest); return true;
    case SelectionNotify:
        if (event.xselection.requestor != c.selectionWindow)
            return false;
        TakeConvertedText(event.xselection);
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != c.selectionWindow)
            return false;
        // Losing PRIMARY leaves owned as it is; only CLIPBOARD counts.
        if (event.xselectionclear.selection == c.atoms.clipboard)
            State().owned = false;
        return true;
    case PropertyNotify:
        if (event.xproperty.window != c.selectionWindow)
            return false;
        // Any property change on our window is consumed here, whether or not it is part of a
        // transfer.
        TakeIncomingPiece(event.xproperty);
        return true;
    default: return false;
    }
}

}  // namespace corvale::display::x11
