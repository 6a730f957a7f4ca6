/*
 * Tests mail sending through the Simple MAPI and CMC entry points and through SendThroughDesktop.
 * With a RecordingMailService set, both APIs deliver the message to it and nothing is launched.
 * The fixture also installs a LaunchRecorder, so the desktop path's single xdg-open call can be
 * inspected. Without attachments the desktop path builds a mailto address; with attachments it
 * writes an .eml draft, read back here from the path in the launch. TearDown clears both hooks so
 * that no test sees another test's service.
 */
#include "platform/shell/mail.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/shell/launcher.h"

namespace {

std::string Home() { return std::getenv("CORVALE_HOME"); }

// Binary mode keeps the CRLF line ends that the header checks look for.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class Mail : public ::testing::Test {
protected:
    void SetUp() override { corvale::shell::SetLauncherRecorder(&launches); }
    void TearDown() override {
        corvale::shell::SetLauncherRecorder(nullptr);
        corvale::shell::SetMailService(nullptr);
    }
    corvale::shell::LaunchRecorder launches;
};

TEST_F(Mail, SimpleMapiReachesTheServiceWithRecipientsInOrder) {
    corvale::shell::RecordingMailService service;
    corvale::shell::SetMailService(&service);
    // The MAPI structures take non-const char pointers, hence the writable arrays.
    char from[] = "user@example.org", fromName[] = "User";
    char to[] = "SMTP:support@example.org", toName[] = "Support";
    char cc[] = "cc@example.org", bcc[] = "bcc@example.org";
    MapiRecipDesc recipients[4] = {};
    // Fields in order: reserved, class, name, address, entry id size and entry id. MAPI_ORIG
    // becomes the sender, and the other classes sort into to, cc and bcc.
    recipients[0] = {0, MAPI_ORIG, fromName, from, 0, nullptr};
    recipients[1] = {0, MAPI_TO, toName, to, 0, nullptr};
    recipients[2] = {0, MAPI_CC, cc, cc, 0, nullptr};
    recipients[3] = {0, MAPI_BCC, nullptr, bcc, 0, nullptr};
    char path[] = "/tmp/Corvale.err", title[] = "Corvale.err";
    // A position of -1 means the attachment is not placed within the text.
    MapiFileDesc file = {0, 0, static_cast<ULONG>(-1), path, title, nullptr};
    char subject[] = "Question by C:\\Sites\\a.qxm", text[] = "Hello";
    MapiMessage message = {};
    message.lpszSubject = subject;
    message.lpszNoteText = text;
    message.nRecipCount = 4;
    message.lpRecips = recipients;
    message.nFileCount = 1;
    message.lpFiles = &file;

    LHANDLE session = 0;
    // Logon hands out a session. Logging off twice makes the second call fail with
    // MAPI_E_INVALID_SESSION.
    ASSERT_EQ(MAPILogon(0, nullptr, nullptr, 0, 0, &session), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(MAPISendMail(session, 0, &message, MAPI_DIALOG, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(MAPILogoff(session, 0, 0, 0), static_cast<ULONG>(SUCCESS_SUCCESS));
    EXPECT_EQ(MAPILogoff(session, 0, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));

    ASSERT_EQ(service.sent.size(), 1u);
    const auto& sent = service.sent[0];
    EXPECT_EQ(sent.from, (std::vector<corvale::shell::MailAddress>{{"User", "user@example.org"}}));
    EXPECT_EQ(sent.to, (std::vector<corvale::shell::MailAddress>{{"Support", "support@example.org"}}))
        << "the transport prefix is not part of the address";
    EXPECT_EQ(sent.cc.at(0).address, "cc@example.org");
    EXPECT_EQ(sent.bcc.at(0).address, "bcc@example.org");
    EXPECT_EQ(sent.subject, "Question by C:\\Sites\\a.qxm");
    // Each attachment keeps its path and its display title.
    EXPECT_EQ(sent.attachments, (std::vector<corvale::shell::MailAttachment>{{"/tmp/Corvale.err", "Corvale.err"}}));
    EXPECT_TRUE(launches.launches.empty()) << "a recording service opens nothing";
}

TEST_F(Mail, MapiErrors) {
    MapiMessage message = {};
    // A session value that was never handed out is refused, while session 0 is accepted in the
    // calls that follow.
    EXPECT_EQ(MAPISendMail(12345, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_SESSION));
    EXPECT_EQ(MAPISendMail(0, 0, nullptr, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_MESSAGE));
    // A recipient class outside the known ones gives MAPI_E_BAD_RECIPTYPE.
    MapiRecipDesc odd = {0, 7, nullptr, nullptr, 0, nullptr};
    char address[] = "a@example.org";
    odd.lpszAddress = address;
    message.nRecipCount = 1;
    message.lpRecips = &odd;
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_BAD_RECIPTYPE));
    // A recipient with neither a name nor an address gives MAPI_E_INVALID_RECIPS.
    MapiRecipDesc empty = {0, MAPI_TO, nullptr, nullptr, 0, nullptr};
    message.lpRecips = &empty;
    EXPECT_EQ(MAPISendMail(0, 0, &message, 0, 0), static_cast<ULONG>(MAPI_E_INVALID_RECIPS));
}

TEST_F(Mail, WithoutAttachmentsTheClientGetsAMailtoAddress) {
    corvale::shell::MailMessage message;
    message.to = {{"Support", "support@example.org"}, {"", "second@example.org"}};
    message.cc = {{"", "c c@example.org"}};
    message.subject = "Question by /home/u/a&b.qxm";
    message.body = "line one\nline two";
    EXPECT_EQ(corvale::shell::SendThroughDesktop(message), static_cast<ULONG>(SUCCESS_SUCCESS));
    ASSERT_EQ(launches.launches.size(), 1u);
    EXPECT_EQ(launches.launches[0].argv.at(0), "xdg-open");
    // The to addresses join with commas after mailto:, and cc, subject and body follow as
    // percent-encoded query fields. A space becomes %20, "/" %2F, "&" %26 and a newline %0D%0A.
    EXPECT_EQ(launches.launches[0].argv.at(1),
              "mailto:support@example.org,second@example.org?cc=c%20c@example.org"
              "&subject=Question%20by%20%2Fhome%2Fu%2Fa%26b.qxm&body=line%20one%0D%0Aline%20two");
}

TEST_F(Mail, WithAttachmentsTheClientGetsAnEmlDraft) {
    std::string report = Home() + "/Corvale.err";
    // Holds a CRLF and two control bytes, so the attachment must be carried in base64.
    std::ofstream(report, std::ios::binary) << "Exception report\r\n\x01\x02";
    corvale::shell::MailMessage message;
    message.from = {{"User", "user@example.org"}};
    message.to = {{"Support \"Desk\"", "support@example.org"}};
    // A CR LF inside the subject would start a Bcc header if it were written as is.
    message.subject = "Crash report\r\nBcc: everyone@example.org";
    message.body = "See the report.";
    message.attachments = {{report, "Corvale.err"}};
    ASSERT_EQ(corvale::shell::SendThroughDesktop(message), static_cast<ULONG>(SUCCESS_SUCCESS));
    ASSERT_EQ(launches.launches.size(), 1u);
    std::string draft = launches.launches[0].argv.at(1);
    // The draft's path, passed to the opener, ends in .eml.
    EXPECT_EQ(draft.substr(draft.size() - 4), ".eml");
    std::string eml = ReadFile(draft);
    EXPECT_NE(eml.find("From: \"User\" <user@example.org>\r\n"), std::string::npos) << eml;
    EXPECT_NE(eml.find("To: \"Support \\\"Desk\\\"\" <support@example.org>\r\n"), std::string::npos) << eml;
    // The CR and the LF each become a space, hence the two spaces.
    EXPECT_NE(eml.find("Subject: Crash report  Bcc: everyone@example.org\r\n"), std::string::npos)
        << "a line break in the subject must not start a header of its own";
    EXPECT_EQ(eml.find("\r\nBcc:"), std::string::npos);
    EXPECT_NE(eml.find("X-Unsent: 1\r\n"), std::string::npos);
    EXPECT_NE(eml.find("Content-Disposition: attachment; filename=\"Corvale.err\""), std::string::npos);
    // "Exception report\r\n\x01\x02" in base64.
    EXPECT_NE(eml.find("RXhjZXB0aW9uIHJlcG9ydA0KAQI="), std::string::npos) << eml;
    // The text part is matched in its base64 form.
    EXPECT_NE(eml.find("U2VlIHRoZSByZXBvcnQu"), std::string::npos) << "the text part";
}

TEST_F(Mail, MissingAttachmentIsReported) {
    corvale::shell::MailMessage message;
    message.to = {{"", "support@example.org"}};
    message.attachments = {{Home() + "/none.err", ""}};
    // A missing attachment file stops the send with MAPI_E_ATTACHMENT_NOT_FOUND before anything is
    // launched.
    EXPECT_EQ(corvale::shell::SendThroughDesktop(message), static_cast<ULONG>(MAPI_E_ATTACHMENT_NOT_FOUND));
    EXPECT_TRUE(launches.launches.empty());
}

TEST_F(Mail, NonAsciiHeadersAreEncoded) {
    std::string file = Home() + "/r.txt";
    std::ofstream(file) << "x";
    corvale::shell::MailMessage message;
    message.to = {{"Jürgen", "j@example.org"}};
    message.subject = "Fehlerbericht für Corvale";
    message.attachments = {{file, "Bericht ü.txt"}};
    std::string eml;
    ULONG error = 0;
    // ComposeEml builds the draft text with no file and no launch, and has an out-parameter for a
    // MAPI error code.
    ASSERT_TRUE(corvale::shell::ComposeEml(message, &eml, &error));
    // A non-ASCII subject is written as a MIME encoded word in UTF-8 and base64.
    EXPECT_NE(eml.find("Subject: =?UTF-8?B?RmVobGVyYmVyaWNodCBmw7xyIENvcnZhbGU=?=\r\n"), std::string::npos) << eml;
    // A non-ASCII file name uses the filename* form with UTF-8 and percent-encoding: ü becomes
    // %C3%BC and a space %20.
    EXPECT_NE(eml.find("filename*=UTF-8''Bericht%20%C3%BC.txt"), std::string::npos) << eml;
}

TEST_F(Mail, CommonMessagingCallsUseTheSameService) {
    corvale::shell::RecordingMailService service;
    corvale::shell::SetMailService(&service);
    CMC_session_id session = 0;
    // cmc_logon hands out a session id that cmc_send accepts until cmc_logoff.
    ASSERT_EQ(cmc_logon(nullptr, nullptr, nullptr, nullptr, 0, 100, 0, &session, nullptr),
              static_cast<CMC_return_code>(CMC_SUCCESS));
    char name[] = "Support", address[] = "support@example.org";
    // CMC_RECIP_LAST_ELEMENT marks this entry as the end of the recipient array.
    CMC_recipient recipient = {name, 0, address, CMC_ROLE_TO, CMC_RECIP_LAST_ELEMENT, nullptr};
    char subject[] = "Hello";
    CMC_message message = {};
    message.subject = subject;
    message.recipients = &recipient;
    EXPECT_EQ(cmc_send(session, &message, 0, 0, nullptr), static_cast<CMC_return_code>(CMC_SUCCESS));
    EXPECT_EQ(cmc_logoff(session, 0, 0, nullptr), static_cast<CMC_return_code>(CMC_SUCCESS));
    // After logoff the same id is refused with CMC_E_INVALID_SESSION_ID.
    EXPECT_EQ(cmc_send(session, &message, 0, 0, nullptr), static_cast<CMC_return_code>(CMC_E_INVALID_SESSION_ID));
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].to.at(0).address, "support@example.org");
}

}  // namespace
