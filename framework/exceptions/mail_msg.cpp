/*
 * Holds one mail's recipients, attachments, subject and text, and hands them to the mail client
 * through functions looked up in the mail library. The setters only fill maps and strings. Send or
 * CMCSend calls Initialize on first use, which loads the library and resolves both the Simple MAPI
 * and the CMC functions. Each send then builds the library's structures from the maps, pointing
 * into the stored strings, and logs on, sends and logs off within the one call. The destructor
 * frees the library while it is still loaded.
 */
#include "framework/exceptions/mail_msg.h"

#include <vector>

namespace {

// The MAPI and CMC structures take writable strings; the texts live in the maps.
LPSTR Writable(const std::string& text) { return const_cast<LPSTR>(text.c_str()); }

// Returns null when the export is absent; Initialize checks each family of functions as a whole.
template <typename Proc>
Proc Lookup(HMODULE module, LPCSTR name) {
    return reinterpret_cast<Proc>(::GetProcAddress(module, name));
}

}  // namespace

CMailMsg::~CMailMsg() {
    if (m_bInitialized)
        Uninitialize();
}

// A null name is stored as empty. The address is the key, so adding the same address again
// replaces its name.
void CMailMsg::SetFrom(LPCSTR address, LPCSTR name) { m_from[address] = name ? name : ""; }
void CMailMsg::AddTo(LPCSTR address, LPCSTR name) { m_to[address] = name ? name : ""; }
void CMailMsg::AddCc(LPCSTR address, LPCSTR name) { m_cc[address] = name ? name : ""; }
void CMailMsg::AddBcc(LPCSTR address, LPCSTR name) { m_bcc[address] = name ? name : ""; }
// Keyed by path, so a file is attached once, with the last title given for it.
void CMailMsg::AddAttachment(LPCSTR path, LPCSTR title) { m_attachments[path] = title ? title : ""; }
void CMailMsg::SetSubject(LPCSTR text) { m_sSubject = text ? text : ""; }
void CMailMsg::SetMessage(LPCSTR text) { m_sMessage = text ? text : ""; }

bool CMailMsg::Initialize() {
    m_hMapi = ::LoadLibrary("mapi32.dll");
    if (!m_hMapi)
        return false;
    m_lpCmcQueryConfiguration = Lookup<CmcQueryProc>(m_hMapi, "cmc_query_configuration");
    m_lpCmcLogon = Lookup<CmcLogonProc>(m_hMapi, "cmc_logon");
    m_lpCmcSend = Lookup<CmcSendProc>(m_hMapi, "cmc_send");
    m_lpCmcLogoff = Lookup<CmcLogoffProc>(m_hMapi, "cmc_logoff");
    m_lpMapiLogon = Lookup<MapiLogonProc>(m_hMapi, "MAPILogon");
    m_lpMapiSendMail = Lookup<MapiSendMailProc>(m_hMapi, "MAPISendMail");
    m_lpMapiLogoff = Lookup<MapiLogoffProc>(m_hMapi, "MAPILogoff");
    // A family counts only with its logon, send and logoff all present. On failure Uninitialize
    // frees the library and clears every pointer.
    const bool cmc = m_lpCmcLogon && m_lpCmcSend && m_lpCmcLogoff;
    const bool mapi = m_lpMapiLogon && m_lpMapiSendMail && m_lpMapiLogoff;
    m_bInitialized = cmc || mapi;
    if (!m_bInitialized)
        Uninitialize();
    return m_bInitialized;
}

// Leaves the object as it was after construction, so a later Send can initialize again.
void CMailMsg::Uninitialize() {
    if (m_hMapi)
        ::FreeLibrary(m_hMapi);
    m_hMapi = nullptr;
    m_lpCmcQueryConfiguration = nullptr;
    m_lpCmcLogon = nullptr;
    m_lpCmcSend = nullptr;
    m_lpCmcLogoff = nullptr;
    m_lpMapiLogon = nullptr;
    m_lpMapiSendMail = nullptr;
    m_lpMapiLogoff = nullptr;
    m_bInitialized = false;
}

// Initialize can succeed with only the CMC functions; in that case this returns false without
// sending.
bool CMailMsg::Send() {
    if (!m_bInitialized && !Initialize())
        return false;
    if (!m_lpMapiLogon || !m_lpMapiSendMail || !m_lpMapiLogoff)
        return false;

    std::vector<MapiRecipDesc> recipients;
    auto add = [&recipients](const std::string& address, const std::string& name, ULONG recipientClass) {
        MapiRecipDesc recipient{};
        recipient.ulRecipClass = recipientClass;
        recipient.lpszName = Writable(name);
        recipient.lpszAddress = Writable(address);
        recipients.push_back(recipient);
    };
    // Only the first sender in address order is used, although SetFrom keeps every address given.
    if (!m_from.empty())
        add(m_from.begin()->first, m_from.begin()->second, MAPI_ORIG);
    for (const auto& [address, name] : m_to)
        add(address, name, MAPI_TO);
    for (const auto& [address, name] : m_cc)
        add(address, name, MAPI_CC);
    for (const auto& [address, name] : m_bcc)
        add(address, name, MAPI_BCC);

    std::vector<MapiFileDesc> files;
    for (const auto& [path, title] : m_attachments) {
        MapiFileDesc file{};
        // A position of -1 asks MAPI not to place the attachment inside the note text.
        file.nPosition = static_cast<ULONG>(-1);
        file.lpszPathName = Writable(path);
        file.lpszFileName = Writable(title);
        files.push_back(file);
    }

    MapiMessage message{};
    message.lpszSubject = Writable(m_sSubject);
    message.lpszNoteText = Writable(m_sMessage);
    message.nRecipCount = static_cast<ULONG>(recipients.size());
    // Empty lists are passed as null with a zero count.
    message.lpRecips = recipients.empty() ? nullptr : recipients.data();
    message.nFileCount = static_cast<ULONG>(files.size());
    message.lpFiles = files.empty() ? nullptr : files.data();

    LHANDLE session = 0;
    // The logon's result is not checked. MAPI_DIALOG lets the user edit the mail in the client,
    // and only SUCCESS_SUCCESS counts as sent.
    m_lpMapiLogon(0, nullptr, nullptr, 0, 0, &session);
    const ULONG result = m_lpMapiSendMail(session, 0, &message, MAPI_DIALOG, 0);
    m_lpMapiLogoff(session, 0, 0, 0);
    return result == SUCCESS_SUCCESS;
}

// Same checks as Send, applied to the CMC functions.
bool CMailMsg::CMCSend() {
    if (!m_bInitialized && !Initialize())
        return false;
    if (!m_lpCmcLogon || !m_lpCmcSend || !m_lpCmcLogoff)
        return false;

    std::vector<CMC_recipient> recipients;
    auto add = [&recipients](const std::string& address, const std::string& name, CMC_enum role) {
        CMC_recipient recipient{};
        recipient.name = Writable(name);
        recipient.address = Writable(address);
        recipient.role = role;
        recipients.push_back(recipient);
    };
    if (!m_from.empty())
        add(m_from.begin()->first, m_from.begin()->second, CMC_ROLE_ORIGINATOR);
    for (const auto& [address, name] : m_to)
        add(address, name, CMC_ROLE_TO);
    for (const auto& [address, name] : m_cc)
        add(address, name, CMC_ROLE_CC);
    for (const auto& [address, name] : m_bcc)
        add(address, name, CMC_ROLE_BCC);
    // CMC arrays carry no count; the flag on the last element marks where the recipients end.
    if (!recipients.empty())
        recipients.back().recip_flags |= CMC_RECIP_LAST_ELEMENT;

    std::vector<CMC_attachment> attachments;
    for (const auto& [path, title] : m_attachments) {
        CMC_attachment attachment{};
        attachment.attach_title = Writable(title);
        attachment.attach_filename = Writable(path);
        attachments.push_back(attachment);
    }
    // The attachments end the same way, with the flag on the last element.
    if (!attachments.empty())
        attachments.back().attach_flags |= CMC_ATT_LAST_ELEMENT;

    CMC_message message{};
    message.subject = Writable(m_sSubject);
    message.text_note = Writable(m_sMessage);
    message.recipients = recipients.empty() ? nullptr : recipients.data();
    message.attachments = attachments.empty() ? nullptr : attachments.data();

    CMC_session_id session = 0;
    // A failed logon returns false before anything is sent. Logoff follows the send whatever the
    // send returned.
    if (m_lpCmcLogon(nullptr, nullptr, nullptr, nullptr, 0, 100, 0, &session, nullptr) != CMC_SUCCESS)
        return false;
    const CMC_return_code result = m_lpCmcSend(session, &message, CMC_SEND_UI_REQUESTED, 0, nullptr);
    m_lpCmcLogoff(session, 0, 0, nullptr);
    return result == CMC_SUCCESS;
}
