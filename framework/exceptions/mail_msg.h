// One mail handed to the user's mail client, which shows it for the user to edit and
// send. "mapi32.dll" is loaded at run time; without it nothing is sent.
#pragma once

#include <afx.h>

#include <map>
#include <string>

#include "platform/core/module_api.h"
#include "platform/shell/mail.h"

class CMailMsg {
public:
    CMailMsg() = default;
    CMailMsg(const CMailMsg&) = delete;
    CMailMsg& operator=(const CMailMsg&) = delete;
    virtual ~CMailMsg();

    void SetFrom(LPCSTR address, LPCSTR name);
    void AddTo(LPCSTR address, LPCSTR name);
    void AddCc(LPCSTR address, LPCSTR name);
    void AddBcc(LPCSTR address, LPCSTR name);
    void AddAttachment(LPCSTR path, LPCSTR title);
    void SetSubject(LPCSTR text);
    void SetMessage(LPCSTR text);

    // Loads the library; true when either family of mail functions is complete.
    bool Initialize();
    void Uninitialize();
    // Through Simple MAPI, with the client's own dialog; true when the client took it.
    bool Send();
    // The same mail through the common messaging calls.
    bool CMCSend();

private:
    // Address (or path) to display name (or title); ordered, the last name added wins.
    using AddressMap = std::map<std::string, std::string>;
    using MapiLogonProc = ULONG (*)(ULONG_PTR, LPSTR, LPSTR, FLAGS, ULONG, LPLHANDLE);
    using MapiSendMailProc = ULONG (*)(LHANDLE, ULONG_PTR, lpMapiMessage, FLAGS, ULONG);
    using MapiLogoffProc = ULONG (*)(LHANDLE, ULONG_PTR, FLAGS, ULONG);
    using CmcQueryProc = CMC_return_code (*)(CMC_session_id, CMC_enum, CMC_buffer, CMC_extension*);
    using CmcLogonProc = CMC_return_code (*)(CMC_string, CMC_string, CMC_string, CMC_object_identifier, CMC_ui_id,
                                             CMC_uint32, CMC_flags, CMC_session_id*, CMC_extension*);
    using CmcSendProc = CMC_return_code (*)(CMC_session_id, CMC_message*, CMC_flags, CMC_ui_id, CMC_extension*);
    using CmcLogoffProc = CMC_return_code (*)(CMC_session_id, CMC_ui_id, CMC_flags, CMC_extension*);

    AddressMap m_from;
    AddressMap m_to, m_cc, m_bcc;
    AddressMap m_attachments;
    std::string m_sSubject;
    std::string m_sMessage;
    HMODULE m_hMapi = nullptr;
    CmcQueryProc m_lpCmcQueryConfiguration = nullptr;
    CmcLogonProc m_lpCmcLogon = nullptr;
    CmcSendProc m_lpCmcSend = nullptr;
    CmcLogoffProc m_lpCmcLogoff = nullptr;
    MapiLogonProc m_lpMapiLogon = nullptr;
    MapiSendMailProc m_lpMapiSendMail = nullptr;
    MapiLogoffProc m_lpMapiLogoff = nullptr;
    bool m_bInitialized = false;
};
