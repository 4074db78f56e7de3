// A port that cannot be opened or set up, as the red/green window shows it from Send and Time;
// and "No receiver answered" only from a line that worked.

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>

#include "editions/edition48.h"
#include "portFailureChecks.h"

namespace glimora::test {
namespace {

class SignPortFailure : public PortFailureFixture {};

TEST_F(SignPortFailure, SendAndTimeNameThePortAndTheReason) {
    CheckPortFailures(kEdition48, fakesign::Edition::RedGreen48);
}

// The line works and the sign stays silent: that, and only that, is an upload nobody took.
TEST_F(SignPortFailure, ASilentSignOnAWorkingLineIsNoReceiverAnswered) {
    const std::unique_ptr<fakesign::FakeSign> sign = SilentSignAsThePort();
    ASSERT_TRUE(sign->IsValid());
    Start(kEdition48);
    Timer1()->stop();
    QTest::mouseClick(Find<Tmycheckbox>("mycheckbox19"), Qt::LeftButton);

    QTest::mouseClick(Find<QToolButton>("ToolButton4"), Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.messages[0].text, "No receiver answered");
    EXPECT_EQ(Result(1), "ERROR");
    ASSERT_TRUE(sign->WaitForFrames(5, std::chrono::seconds(2)));
    EXPECT_EQ(sign->Frames().size(), 5u) << "the selection, five times";
}

}  // namespace
}  // namespace glimora::test
