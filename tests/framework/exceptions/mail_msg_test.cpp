/*
 * Tests that CMailMsg gathers a sender, recipients, attachments, subject and body and passes them
 * as one message to the shell mail service, through either Send or CMCSend. Before each test the
 * fixture installs a RecordingMailService, so every message that is handed over lands in
 * service.sent for the test to inspect. The tests also check duplicate addresses, a refusal from
 * the service and a missing mail library.
 */
#include "framework/exceptions/mail_msg.h"

#include <gtest/gtest.h>

#include "platform/core/module_api.h"
#include "platform/shell/shell_modules.h"

namespace {

namespace shell = corvale::shell;

class MailMsgTest : public ::testing::Test {
protected:
    // Registers the shell modules, then points the mail path at the recorder, so Send and CMCSend
    // reach service and not a mail client.
    void SetUp() override {
        shell::RegisterShellModules();
        shell::SetMailService(&service);
    }
    void TearDown() override {
        shell::SetMailService(nullptr);
        // Undoes the SetModuleAbsent call in WithoutTheLibraryNothingIsSent; without this, later
        // tests in the same process would still find the library missing.
        corvale::SetModuleAbsent("mapi32.dll", false);
    }
    // Its answer field is the result the recorder returns for a send, and its sent field lists
    // each message it received.
    shell::RecordingMailService service;
};

TEST_F(MailMsgTest, SendHandsEveryPartToTheClientInAddressOrder) {
    CMailMsg mail;
    mail.SetFrom("user@example.org", "User");
    mail.AddTo("zed@example.org", "Zed");
    mail.AddTo("amy@example.org", "Amy");
    mail.AddCc("cc@example.org", "Copy");
    mail.AddBcc("bcc@example.org", "Blind");
    mail.AddAttachment("/tmp/b.err", "b.err");
    mail.AddAttachment("/tmp/a.err", "a.err");
    mail.SetSubject("Exception report");
    mail.SetMessage("Attached.");
    EXPECT_TRUE(mail.Send());

    ASSERT_EQ(service.sent.size(), 1u);
    const shell::MailMessage& sent = service.sent[0];
    EXPECT_EQ(sent.from, (std::vector<shell::MailAddress>{{"User", "user@example.org"}}));
    // Recipients come out sorted by address, not in the order they were added: amy before zed,
    // although zed was added first.
    EXPECT_EQ(sent.to, (std::vector<shell::MailAddress>{{"Amy", "amy@example.org"}, {"Zed", "zed@example.org"}}));
    EXPECT_EQ(sent.cc, (std::vector<shell::MailAddress>{{"Copy", "cc@example.org"}}));
    EXPECT_EQ(sent.bcc, (std::vector<shell::MailAddress>{{"Blind", "bcc@example.org"}}));
    // Attachments are likewise sorted by path, so /tmp/a.err comes before /tmp/b.err.
    EXPECT_EQ(sent.attachments,
              (std::vector<shell::MailAttachment>{{"/tmp/a.err", "a.err"}, {"/tmp/b.err", "b.err"}}));
    EXPECT_EQ(sent.subject, "Exception report");
    EXPECT_EQ(sent.body, "Attached.");
}

TEST_F(MailMsgTest, TheSameAddressTwiceKeepsTheSecondName) {
    CMailMsg mail;
    mail.AddTo("support@example.org", "First");
    mail.AddTo("support@example.org", "Second");
    EXPECT_TRUE(mail.Send());
    ASSERT_EQ(service.sent.size(), 1u);
    // One entry is left for the repeated address, and it carries the later name.
    EXPECT_EQ(service.sent[0].to, (std::vector<shell::MailAddress>{{"Second", "support@example.org"}}));
    // Without a SetFrom call, the message goes out with an empty sender list.
    EXPECT_TRUE(service.sent[0].from.empty());
}

TEST_F(MailMsgTest, ARefusedMailIsFalse) {
    service.answer = MAPI_E_USER_ABORT;
    CMailMsg mail;
    mail.AddTo("support@example.org", "Support");
    EXPECT_FALSE(mail.Send());
    // A refused send still reaches the service exactly once; only Send's result turns false.
    EXPECT_EQ(service.sent.size(), 1u);
}

TEST_F(MailMsgTest, WithoutTheLibraryNothingIsSent) {
    corvale::SetModuleAbsent("mapi32.dll", true);
    CMailMsg mail;
    mail.AddTo("support@example.org", "Support");
    // With the library marked absent, Initialize fails, both send paths return false and the
    // recorder receives nothing.
    EXPECT_FALSE(mail.Initialize());
    EXPECT_FALSE(mail.Send());
    EXPECT_FALSE(mail.CMCSend());
    EXPECT_TRUE(service.sent.empty());
}

TEST_F(MailMsgTest, CommonMessagingCallsCarryTheSameMail) {
    CMailMsg mail;
    mail.SetFrom("user@example.org", "User");
    mail.AddTo("support@example.org", "Support");
    mail.AddAttachment("/tmp/a.err", "a.err");
    mail.SetSubject("Subject");
    mail.SetMessage("Text");
    // CMCSend delivers the same recipients, attachments and subject that Send would.
    EXPECT_TRUE(mail.CMCSend());
    ASSERT_EQ(service.sent.size(), 1u);
    EXPECT_EQ(service.sent[0].to, (std::vector<shell::MailAddress>{{"Support", "support@example.org"}}));
    EXPECT_EQ(service.sent[0].attachments, (std::vector<shell::MailAttachment>{{"/tmp/a.err", "a.err"}}));
    EXPECT_EQ(service.sent[0].subject, "Subject");
}

}  // namespace
