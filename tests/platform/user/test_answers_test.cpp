/*
 * Checks the scripted answers that take the place of modal dialogs. Answers queued for one
 * ModalKind come back first in, first out for that kind only. Every TakeAnswer call, answered or
 * not, is appended to ModalRecords. The fixture resets the queues and records before and after
 * each test.
 */
#include "platform/user/test_answers.h"

#include <gtest/gtest.h>

namespace corvale::user {
namespace {

class TestAnswersTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAnswers(); }
    void TearDown() override { ResetAnswers(); }
};

TEST_F(TestAnswersTest, AnswersComeInOrderPerKindAndEveryCallIsRecorded) {
    QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{6, ""});  // IDYES
    QueueAnswer(ModalKind::MessageBox, ScriptedAnswer{7, ""});  // IDNO
    QueueAnswer(ModalKind::FileDialog, ScriptedAnswer{1, "/tmp/site.xml"});
    ScriptedAnswer got;
    // The file dialog answer is taken first, though it was queued last, because each kind has its
    // own queue.
    ASSERT_TRUE(TakeAnswer(ModalKind::FileDialog, "", "Save As", 0, &got));
    EXPECT_EQ(got.text, "/tmp/site.xml");
    ASSERT_TRUE(TakeAnswer(ModalKind::MessageBox, "Stop the crawl?", "Sitemap", 4, &got));
    EXPECT_EQ(got.result, 6);
    ASSERT_TRUE(TakeAnswer(ModalKind::MessageBox, "Really?", "Sitemap", 4, &got));
    EXPECT_EQ(got.result, 7);
    EXPECT_FALSE(HasAnswers(ModalKind::MessageBox));
    // Nothing is left for message boxes, so this call gets no answer but is still recorded.
    EXPECT_FALSE(TakeAnswer(ModalKind::MessageBox, "Unexpected", "Sitemap", 0, &got)) << "nothing queued";
    // There are four records, in call order: the file dialog, two answered message boxes and the
    // unanswered one.
    ASSERT_EQ(ModalRecords().size(), 4u);
    EXPECT_EQ(ModalRecords()[1].text, "Stop the crawl?");
    EXPECT_EQ(ModalRecords()[1].caption, "Sitemap");
    EXPECT_TRUE(ModalRecords()[1].answered);
    EXPECT_FALSE(ModalRecords()[3].answered) << "an unanswered call is recorded too, so the test sees it";
}

}  // namespace
}  // namespace corvale::user
