/*
 * Hands mail from Simple MAPI and CMC callers either to a MailService set through SetMailService
 * or, when none is set, to the desktop. A message without attachments becomes a mailto: address;
 * one with attachments becomes a MIME draft file, marked unsent, that the desktop opener opens.
 * MAPISendMail and cmc_send each convert their own record into a MailMessage through AddRecipient
 * and then call Deliver. Sessions are plain numbers in g_sessions, and one mutex guards them,
 * their counter and the service pointer. cmc_send needs a session from cmc_logon, while
 * MAPISendMail also takes session 0.
 */
#include "platform/shell/mail.h"

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>

#include "platform/core/linux_path.h"
#include "platform/core/user_folders.h"
#include "platform/shell/launcher.h"

namespace corvale::shell {
namespace {

// Guards g_service, g_sessions and g_nextSession.
std::mutex g_mutex;
MailService* g_service = nullptr;
std::set<ULONG_PTR> g_sessions;
// Starts at 1, so 0 never names a session; MAPISendMail reads 0 as "no session".
ULONG_PTR g_nextSession = 1;

// The 76-character line limit for base64 bodies: a line ends after 19 four-character groups.
constexpr size_t kBase64LineLength = 76;

bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// With "@" kept, "a b@c" becomes "a%20b@c". The c && test matters because strchr finds the
// terminator when asked for NUL, which would otherwise let a NUL byte pass through unencoded.
std::string PercentEncode(const std::string& text, const char* alsoKept = "") {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsUnreserved(c) || (c && std::strchr(alsoKept, c))) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 0xF]);
        }
    }
    return out;
}

// Mail text lines end in CR LF whatever the program wrote.
std::string WithCrLf(const std::string& text) {
    std::string out;
    // A CR LF pair stays one pair, and a lone CR or LF becomes CR LF, so "a\rb\nc\r\n" becomes
    // "a\r\nb\r\nc\r\n".
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Each 3 bytes become 4 characters, and a short last group is padded with '='. For example, "ab"
// packs into 0x616200 and gives "YWI=". Empty data gives an empty string; with wrapping, a partial
// last line also gets CR LF.
std::string Base64(const std::string& data, bool wrapLines) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t lineLength = 0;
    for (size_t i = 0; i < data.size(); i += 3) {
        unsigned value = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) value |= static_cast<unsigned char>(data[i + 1]) << 8;
        if (i + 2 < data.size()) value |= static_cast<unsigned char>(data[i + 2]);
        char group[4] = {kAlphabet[(value >> 18) & 63], kAlphabet[(value >> 12) & 63],
                         i + 1 < data.size() ? kAlphabet[(value >> 6) & 63] : '=',
                         i + 2 < data.size() ? kAlphabet[value & 63] : '='};
        out.append(group, 4);
        lineLength += 4;
        if (wrapLines && lineLength >= kBase64LineLength) {
            out += "\r\n";
            lineLength = 0;
        }
    }
    if (wrapLines && lineLength > 0) out += "\r\n";
    return out;
}

bool IsAscii(const std::string& text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

// A header value never carries a line break: a subject or name from outside cannot
// add headers of its own.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text) out.push_back((c == '\r' || c == '\n') ? ' ' : c);
    return out;
}

// Non-ASCII text becomes one RFC 2047 encoded word, with the whole line in unwrapped base64.
std::string HeaderText(const std::string& text) {
    std::string line = OneLine(text);
    if (IsAscii(line)) return line;
    return "=?UTF-8?B?" + Base64(line, false) + "?=";
}

// A bare address is used when there is no name or the name equals the address. An ASCII name is
// quoted with backslashes before " and \, so the name A "B" for a@x gives "A \"B\"" <a@x>.
std::string Mailbox(const MailAddress& address) {
    std::string mailbox = OneLine(address.address);
    if (address.name.empty() || address.name == address.address) return mailbox;
    std::string name = OneLine(address.name);
    if (!IsAscii(name)) return HeaderText(name) + " <" + mailbox + ">";
    std::string quoted = "\"";
    for (char c : name) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    return quoted + "\" <" + mailbox + ">";
}

std::string AddressList(const std::vector<MailAddress>& addresses) {
    std::string list;
    for (const MailAddress& address : addresses) {
        if (!list.empty()) list += ", ";
        list += Mailbox(address);
    }
    return list;
}

// Always UTC with English day and month names, whatever the locale.
std::string DateHeader() {
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%s, %02d %s %04d %02d:%02d:%02d +0000", kDays[utc.tm_wday], utc.tm_mday,
                  kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

// Splits at either kind of slash, so names in both forms work.
std::string FileNameOf(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// filename="..." for plain names; the RFC 2231 form for names beyond ASCII.
std::string FileNameParameter(const char* parameter, const std::string& name) {
    std::string line = OneLine(name);
    // RFC 2231 form, e.g. filename*=UTF-8''%C3%A9.txt.
    if (!IsAscii(line)) return std::string(parameter) + "*=UTF-8''" + PercentEncode(line);
    std::string quoted;
    for (char c : line) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
    }
    return std::string(parameter) + "=\"" + quoted + "\"";
}

std::string Boundary() {
    static std::atomic<unsigned> counter{0};
    // Base64 text never holds '_' or '-': the boundary cannot occur inside a part.
    return "----=_Corvale_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" +
           std::to_string(std::time(nullptr));
}

// mkstemps fills in XXXXXX and keeps the 4-character ".eml" suffix. The write loop handles partial
// writes, and on failure the file is removed. On success the file is left in place for the opener,
// and nothing here deletes it.
ULONG WriteDraft(const std::string& eml, std::string* path) {
    std::string folder = TempFolder();
    std::string pattern = folder + "/Corvale-mail-XXXXXX.eml";
    int fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return MAPI_E_FAILURE;
    size_t done = 0;
    while (done < eml.size()) {
        ssize_t written = ::write(fd, eml.data() + done, eml.size() - done);
        if (written <= 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            return MAPI_E_FAILURE;
        }
        done += static_cast<size_t>(written);
    }
    ::close(fd);
    *path = pattern;
    return SUCCESS_SUCCESS;
}

// The pointer is copied under the lock and Send runs after the lock is released, so a slow service
// does not block logons or other sends.
ULONG Deliver(const MailMessage& message) {
    MailService* service;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        service = g_service;
    }
    return service ? service->Send(message) : SendThroughDesktop(message);
}

}  // namespace

// Null returns to the desktop path. The service is not owned and must outlive every send made
// through it.
void SetMailService(MailService* service) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_service = service;
}

// Only addresses are used, without names or sender; '@' is kept and commas join the addresses.
// Parts are added only when non-empty, the first after '?', the others after '&'. To a@x with
// subject "Hi there" this gives mailto:a@x?subject=Hi%20there, and body line breaks become %0D%0A.
std::string MailtoUrl(const MailMessage& message) {
    auto join = [](const std::vector<MailAddress>& addresses) {
        std::string list;
        for (const MailAddress& address : addresses) {
            if (!list.empty()) list += ",";
            list += PercentEncode(address.address, "@");
        }
        return list;
    };
    std::string url = "mailto:" + join(message.to);
    std::string query;
    auto add = [&query](const char* name, const std::string& value) {
        if (value.empty()) return;
        query += query.empty() ? "?" : "&";
        query += name;
        query += "=";
        query += value;
    };
    add("cc", join(message.cc));
    add("bcc", join(message.bcc));
    add("subject", PercentEncode(message.subject));
    add("body", PercentEncode(WithCrLf(message.body)));
    return url + query;
}

// Every attachment is read whole into memory before any header is written. A missing or unreadable
// file fails the whole message with its MAPI code and leaves *eml untouched.
bool ComposeEml(const MailMessage& message, std::string* eml, ULONG* error) {
    std::vector<std::string> contents;
    for (const MailAttachment& attachment : message.attachments) {
        std::string path = ToLinuxPath(attachment.path);
        struct stat info;
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            *error = MAPI_E_ATTACHMENT_NOT_FOUND;
            return false;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            *error = MAPI_E_ATTACHMENT_OPEN_FAILURE;
            return false;
        }
        contents.emplace_back((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    std::string boundary = Boundary();
    std::string text;
    // Only the first sender is written.
    if (!message.from.empty()) text += "From: " + Mailbox(message.from.front()) + "\r\n";
    if (!message.to.empty()) text += "To: " + AddressList(message.to) + "\r\n";
    if (!message.cc.empty()) text += "Cc: " + AddressList(message.cc) + "\r\n";
    if (!message.bcc.empty()) text += "Bcc: " + AddressList(message.bcc) + "\r\n";
    // A Subject line is always written, even when it is empty.
    text += "Subject: " + HeaderText(message.subject) + "\r\n";
    text += "Date: " + DateHeader() + "\r\n";
    // Clients open a mail marked unsent as a draft for the user to send.
    text += "X-Unsent: 1\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    text += Base64(WithCrLf(message.body), true);
    for (size_t i = 0; i < message.attachments.size(); ++i) {
        const MailAttachment& attachment = message.attachments[i];
        // Without a title, the file name comes from the path as the caller gave it, before
        // conversion.
        std::string title = attachment.title.empty() ? FileNameOf(attachment.path) : attachment.title;
        text += "--" + boundary + "\r\n";
        text += "Content-Type: application/octet-stream; " + FileNameParameter("name", title) + "\r\n";
        text += "Content-Disposition: attachment; " + FileNameParameter("filename", title) + "\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        text += Base64(contents[i], true);
    }
    // The closing boundary, with its trailing "--", ends the multipart body.
    text += "--" + boundary + "--\r\n";
    *eml = std::move(text);
    return true;
}

ULONG SendThroughDesktop(const MailMessage& message) {
    std::string target;
    if (message.attachments.empty()) {
        target = MailtoUrl(message);
    } else {
        std::string eml;
        ULONG error = SUCCESS_SUCCESS;
        if (!ComposeEml(message, &eml, &error)) return error;
        error = WriteDraft(eml, &target);
        if (error != SUCCESS_SUCCESS) return error;
    }
    // Show command 1; any OpenWithDesktop result above 32 counts as sent.
    return OpenWithDesktop(target, 1) > 32 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

// Simple MAPI ----------------------------------------------------------------------

namespace {

bool IsOpenSession(ULONG_PTR session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sessions.count(session) != 0;
}

// Strips "SMTP:" or "smtp:" only when something follows it; other letter cases are kept as
// written.
std::string WithoutTransport(const char* address) {
    std::string text = address;
    if (text.size() > 5 && (text.compare(0, 5, "SMTP:") == 0 || text.compare(0, 5, "smtp:") == 0))
        return text.substr(5);
    return text;
}

// Falls back to the name when there is no address, and fails when both are empty. MAPI_ORIG
// replaces any earlier sender. An unknown class fails without adding anything.
ULONG AddRecipient(const MapiRecipDesc& recipient, MailMessage* message) {
    MailAddress address;
    if (recipient.lpszAddress && *recipient.lpszAddress) address.address = WithoutTransport(recipient.lpszAddress);
    else if (recipient.lpszName && *recipient.lpszName) address.address = recipient.lpszName;
    else return MAPI_E_INVALID_RECIPS;
    if (recipient.lpszName) address.name = recipient.lpszName;
    switch (recipient.ulRecipClass) {
    case MAPI_ORIG: message->from = {address}; break;
    case MAPI_TO: message->to.push_back(address); break;
    case MAPI_CC: message->cc.push_back(address); break;
    case MAPI_BCC: message->bcc.push_back(address); break;
    default: return MAPI_E_BAD_RECIPTYPE;
    }
    return SUCCESS_SUCCESS;
}

ULONG OpenSession(ULONG_PTR* session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    *session = g_nextSession++;
    g_sessions.insert(*session);
    return SUCCESS_SUCCESS;
}

// An unknown or already closed session gives MAPI_E_INVALID_SESSION.
ULONG CloseSession(ULONG_PTR session) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_sessions.erase(session) ? SUCCESS_SUCCESS : MAPI_E_INVALID_SESSION;
}

}  // namespace
}  // namespace corvale::shell

// Every other argument is ignored; any non-null handle pointer gets a new session.
ULONG MAPILogon(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE session) {
    if (!session) return MAPI_E_FAILURE;
    return corvale::shell::OpenSession(session);
}

ULONG MAPISendMail(LHANDLE session, ULONG_PTR, lpMapiMessage message, FLAGS, ULONG) {
    using namespace corvale::shell;
    // Session 0 is accepted without a logon; any other number must be open.
    if (session != 0 && !IsOpenSession(session)) return MAPI_E_INVALID_SESSION;
    if (!message) return MAPI_E_INVALID_MESSAGE;
    MailMessage mail;
    if (message->lpszSubject) mail.subject = message->lpszSubject;
    if (message->lpszNoteText) mail.body = message->lpszNoteText;
    if (message->lpOriginator) {
        // A copy, so forcing the class to MAPI_ORIG leaves the caller's record unchanged.
        MapiRecipDesc originator = *message->lpOriginator;
        originator.ulRecipClass = MAPI_ORIG;
        // A sender that AddRecipient rejects is dropped rather than failing the send.
        if (AddRecipient(originator, &mail) != SUCCESS_SUCCESS) mail.from.clear();
    }
    if (message->nRecipCount > 0 && !message->lpRecips) return MAPI_E_INVALID_RECIPS;
    for (ULONG i = 0; i < message->nRecipCount; ++i) {
        ULONG result = AddRecipient(message->lpRecips[i], &mail);
        if (result != SUCCESS_SUCCESS) return result;
    }
    if (message->nFileCount > 0 && !message->lpFiles) return MAPI_E_ATTACHMENT_NOT_FOUND;
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        const MapiFileDesc& file = message->lpFiles[i];
        if (!file.lpszPathName || !*file.lpszPathName) return MAPI_E_ATTACHMENT_NOT_FOUND;
        // A null file name becomes an empty title, so ComposeEml falls back to the path's file
        // name.
        mail.attachments.push_back({file.lpszPathName, file.lpszFileName ? file.lpszFileName : ""});
    }
    return Deliver(mail);
}

ULONG MAPILogoff(LHANDLE session, ULONG_PTR, FLAGS, ULONG) { return corvale::shell::CloseSession(session); }

// Common messaging calls -----------------------------------------------------------

CMC_return_code cmc_query_configuration(CMC_session_id, CMC_enum, CMC_buffer, CMC_extension*) {
    // No configuration item is supported, so every query fails.
    return CMC_E_INVALID_ENUM;
}

// Always succeeds when given somewhere to store the session.
CMC_return_code cmc_logon(CMC_string, CMC_string, CMC_string, CMC_object_identifier, CMC_ui_id, CMC_uint32, CMC_flags,
                          CMC_session_id* session, CMC_extension*) {
    if (!session) return CMC_E_INVALID_PARAMETER;
    ULONG_PTR opened = 0;
    corvale::shell::OpenSession(&opened);
    *session = static_cast<CMC_session_id>(opened);
    return CMC_SUCCESS;
}

// Unlike MAPISendMail, an open session is required. Recipients and attachments are walked until an
// entry carrying its LAST_ELEMENT flag, and a null array is skipped. Any recipient error becomes
// CMC_E_INVALID_PARAMETER.
CMC_return_code cmc_send(CMC_session_id session, CMC_message* message, CMC_flags, CMC_ui_id, CMC_extension*) {
    using namespace corvale::shell;
    if (!IsOpenSession(session)) return CMC_E_INVALID_SESSION_ID;
    if (!message) return CMC_E_INVALID_PARAMETER;
    MailMessage mail;
    if (message->subject) mail.subject = message->subject;
    if (message->text_note) mail.body = message->text_note;
    for (CMC_recipient* recipient = message->recipients; recipient; ++recipient) {
        MapiRecipDesc desc{};
        desc.lpszName = recipient->name;
        desc.lpszAddress = recipient->address;
        switch (recipient->role) {
        case CMC_ROLE_TO: desc.ulRecipClass = MAPI_TO; break;
        case CMC_ROLE_CC: desc.ulRecipClass = MAPI_CC; break;
        case CMC_ROLE_BCC: desc.ulRecipClass = MAPI_BCC; break;
        case CMC_ROLE_ORIGINATOR: desc.ulRecipClass = MAPI_ORIG; break;
        default: return CMC_E_INVALID_ENUM;
        }
        if (AddRecipient(desc, &mail) != SUCCESS_SUCCESS) return CMC_E_INVALID_PARAMETER;
        if (recipient->recip_flags & CMC_RECIP_LAST_ELEMENT) break;
    }
    for (CMC_attachment* attachment = message->attachments; attachment; ++attachment) {
        if (!attachment->attach_filename) return CMC_E_ATTACHMENT_NOT_FOUND;
        mail.attachments.push_back({attachment->attach_filename, attachment->attach_title ? attachment->attach_title : ""});
        if (attachment->attach_flags & CMC_ATT_LAST_ELEMENT) break;
    }
    ULONG result = Deliver(mail);
    if (result == SUCCESS_SUCCESS) return CMC_SUCCESS;
    // Only a missing attachment keeps a specific code; every other failure becomes CMC_E_FAILURE.
    return result == MAPI_E_ATTACHMENT_NOT_FOUND ? CMC_E_ATTACHMENT_NOT_FOUND : CMC_E_FAILURE;
}

// An unknown or already closed session gives CMC_E_INVALID_SESSION_ID.
CMC_return_code cmc_logoff(CMC_session_id session, CMC_ui_id, CMC_flags, CMC_extension*) {
    return corvale::shell::CloseSession(session) == SUCCESS_SUCCESS ? CMC_SUCCESS : CMC_E_INVALID_SESSION_ID;
}
