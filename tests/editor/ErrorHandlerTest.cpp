/*
 * Checks that an exception thrown from a Qt event handler reaches the user as one error prompt,
 * and that the event loop keeps running afterwards. Thrower throws on a User event. The test posts
 * one such event and queues a zero-delay timer behind it, then reads what FakePrompts recorded.
 */
#include "platform/ui/errorHandler.h"
#include "support/fakePrompts.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace glimora {
namespace {

// An object whose event handler throws, as an editor handler can.
class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw std::runtime_error("Premature end of data");
        return QObject::event(e);
    }
};

TEST(ErrorHandler, ShowsTheExceptionAndGoesOn) {
    auto* app = dynamic_cast<GlimoraApplication*>(QCoreApplication::instance());
    if (app == nullptr) GTEST_SKIP() << "needs the GlimoraApplication";
    test::FakePrompts prompts;
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool ranAfter = false;
    QTimer::singleShot(0, [&] { ranAfter = true; });
    QCoreApplication::processEvents();
    // A second pass gives the zero-delay timer its turn after the throwing event, so ranAfter
    // shows that the loop went on.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, "Premature end of data");
    EXPECT_EQ(prompts.messages[0].kind, Prompts::Kind::Error);
    EXPECT_TRUE(ranAfter);
}

}  // namespace
}  // namespace glimora
