// Handing a mail to the user's mail client. Simple MAPI and the common messaging
// calls of "mapi32.dll" both end in one mail service. The desktop's service opens the
// mail for the user to edit and send: a mail without attachments as a mailto: address,
// one with attachments as an .eml draft (MIME, files in base64) written to the
// temporary folder. Tests put a recording service in its place.
#pragma once

#include <string>
#include <vector>

#include "platform/core/wintypes.h"

typedef ULONG FLAGS;
typedef ULONG_PTR LHANDLE, *LPLHANDLE;

#define SUCCESS_SUCCESS 0
#define MAPI_USER_ABORT 1
#define MAPI_E_USER_ABORT MAPI_USER_ABORT
#define MAPI_E_FAILURE 2
#define MAPI_E_LOGON_FAILURE 3
#define MAPI_E_LOGIN_FAILURE MAPI_E_LOGON_FAILURE
#define MAPI_E_INSUFFICIENT_MEMORY 5
#define MAPI_E_ATTACHMENT_NOT_FOUND 11
#define MAPI_E_ATTACHMENT_OPEN_FAILURE 12
#define MAPI_E_UNKNOWN_RECIPIENT 14
#define MAPI_E_BAD_RECIPTYPE 15
#define MAPI_E_INVALID_MESSAGE 17
#define MAPI_E_INVALID_SESSION 19
#define MAPI_E_INVALID_RECIPS 25

#define MAPI_ORIG 0
#define MAPI_TO 1
#define MAPI_CC 2
#define MAPI_BCC 3

#define MAPI_LOGON_UI 0x00000001
#define MAPI_NEW_SESSION 0x00000002
#define MAPI_DIALOG 0x00000008

typedef struct {
    ULONG ulReserved;
    ULONG ulRecipClass;
    LPSTR lpszName;
    LPSTR lpszAddress;
    ULONG ulEIDSize;
    LPVOID lpEntryID;
} MapiRecipDesc, *lpMapiRecipDesc;

typedef struct {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    LPSTR lpszPathName;
    LPSTR lpszFileName;
    LPVOID lpFileType;
} MapiFileDesc, *lpMapiFileDesc;

typedef struct {
    ULONG ulReserved;
    LPSTR lpszSubject;
    LPSTR lpszNoteText;
    LPSTR lpszMessageType;
    LPSTR lpszDateReceived;
    LPSTR lpszConversationID;
    FLAGS flFlags;
    lpMapiRecipDesc lpOriginator;
    ULONG nRecipCount;
    lpMapiRecipDesc lpRecips;
    ULONG nFileCount;
    lpMapiFileDesc lpFiles;
} MapiMessage, *lpMapiMessage;

ULONG MAPILogon(ULONG_PTR uiParam, LPSTR profileName, LPSTR password, FLAGS flags, ULONG reserved, LPLHANDLE session);
// Session 0 sends in a session of its own. Without MAPI_DIALOG the mail is still
// shown to the user: the client has no way to send it unseen.
ULONG MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG reserved);
ULONG MAPILogoff(LHANDLE session, ULONG_PTR uiParam, FLAGS flags, ULONG reserved);

// The common messaging calls, over the same service.
typedef ULONG CMC_return_code;
typedef ULONG CMC_session_id;
typedef ULONG CMC_flags;
typedef ULONG CMC_enum;
typedef ULONG CMC_ui_id;
typedef ULONG CMC_uint32;
typedef char* CMC_string;
typedef void* CMC_buffer;
typedef char* CMC_object_identifier;
typedef char CMC_message_reference;

#define CMC_SUCCESS 0
#define CMC_E_ATTACHMENT_NOT_FOUND 2
#define CMC_E_FAILURE 8
#define CMC_E_INSUFFICIENT_MEMORY 9
#define CMC_E_INVALID_ENUM 11
#define CMC_E_INVALID_PARAMETER 16
#define CMC_E_INVALID_SESSION_ID 17

#define CMC_ROLE_TO 0
#define CMC_ROLE_CC 1
#define CMC_ROLE_BCC 2
#define CMC_ROLE_ORIGINATOR 3
#define CMC_RECIP_LAST_ELEMENT 0x80000000
#define CMC_ATT_LAST_ELEMENT 0x80000000
#define CMC_SEND_UI_REQUESTED 0x00000002

typedef struct {
    char second, minute, hour, day, month, year, isdst, unused1;
    short tmzone;
} CMC_time;

typedef struct {
    CMC_uint32 item_code;
    CMC_uint32 item_data;
    CMC_buffer item_reference;
    CMC_flags extension_flags;
} CMC_extension;

typedef struct {
    CMC_string name;
    CMC_enum name_type;
    CMC_string address;
    CMC_enum role;
    CMC_flags recip_flags;
    CMC_extension* recip_extensions;
} CMC_recipient;

typedef struct {
    CMC_string attach_title;
    CMC_object_identifier attach_type;
    CMC_string attach_filename;
    CMC_flags attach_flags;
    CMC_extension* attach_extensions;
} CMC_attachment;

typedef struct {
    CMC_message_reference* message_reference;
    CMC_string message_type;
    CMC_string subject;
    CMC_time time_sent;
    CMC_string text_note;
    CMC_recipient* recipients;
    CMC_attachment* attachments;
    CMC_flags message_flags;
    CMC_extension* message_extensions;
} CMC_message;

// No configuration items are offered: CMC_E_INVALID_ENUM.
CMC_return_code cmc_query_configuration(CMC_session_id session, CMC_enum item, CMC_buffer reference,
                                        CMC_extension* extensions);
CMC_return_code cmc_logon(CMC_string service, CMC_string user, CMC_string password, CMC_object_identifier characterSet,
                          CMC_ui_id uiId, CMC_uint32 callerVersion, CMC_flags flags, CMC_session_id* session,
                          CMC_extension* extensions);
CMC_return_code cmc_send(CMC_session_id session, CMC_message* message, CMC_flags flags, CMC_ui_id uiId,
                         CMC_extension* extensions);
CMC_return_code cmc_logoff(CMC_session_id session, CMC_ui_id uiId, CMC_flags flags, CMC_extension* extensions);

namespace corvale::shell {

struct MailAddress {
    std::string name;
    std::string address;
    bool operator==(const MailAddress&) const = default;
};

struct MailAttachment {
    std::string path;   // the file
    std::string title;  // the name shown in the mail; empty: the file's own name
    bool operator==(const MailAttachment&) const = default;
};

struct MailMessage {
    std::vector<MailAddress> from;  // at most one
    std::vector<MailAddress> to, cc, bcc;
    std::string subject;
    std::string body;
    std::vector<MailAttachment> attachments;
};

class MailService {
public:
    virtual ~MailService() = default;
    // A MAPI result: SUCCESS_SUCCESS when the mail reached the client.
    virtual ULONG Send(const MailMessage& message) = 0;
};

class RecordingMailService : public MailService {
public:
    ULONG Send(const MailMessage& message) override {
        sent.push_back(message);
        return answer;
    }
    std::vector<MailMessage> sent;
    ULONG answer = SUCCESS_SUCCESS;
};

// NULL restores the desktop's service.
void SetMailService(MailService* service);

// The desktop's service (what SetMailService(NULL) restores).
ULONG SendThroughDesktop(const MailMessage& message);

// The mailto: address of a mail without attachments (RFC 6068).
std::string MailtoUrl(const MailMessage& message);
// The whole .eml text of a mail; false (with the MAPI error) when an attachment
// cannot be read.
bool ComposeEml(const MailMessage& message, std::string* eml, ULONG* error);

}  // namespace corvale::shell
