// The component's blocking writes on a device that models the line: a write returns once its
// bytes have left, with the owner's events running, and a line that does not move ends it at the
// write time-outs.

#include "CPortTestHelpers.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace glimora {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

TEST(CPortWrite, AWriteReturnsOnceItsBytesHaveLeftWithTheEventsRunning) {
    test::FakePort fake;
    fake.state->drainBaud = 9600;
    ASSERT_TRUE(fake.port.OpenWithSettings("9600,N,8,1"));
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(5);

    const auto start = Clock::now();
    fake.port.WriteText(QByteArray(192, 'x'));  // 200 ms at 9600 baud
    const auto end = Clock::now();
    ticker.stop();
    Clock::time_point left;
    {
        std::lock_guard lock(fake.state->mutex);
        left = fake.state->lineFree;
        EXPECT_EQ(fake.state->PendingAt(end), 0u);
        EXPECT_EQ(fake.state->written.size(), 192);
    }
    EXPECT_GE(end, left);
    EXPECT_GE(end - start, 199ms);
    EXPECT_GE(ticks, 10) << "the events ran while the bytes left";
    EXPECT_EQ(fake.state->Count("Purge 1"), 0) << "nothing was dropped";
}

// The time-outs bound the write from its start to its last byte on the line: a stalled line
// ends it then, and what it still holds of the write is dropped, as the port abandons a write
// whose time-outs ran out.
TEST(CPortWrite, AStalledLineEndsTheWriteAtItsTimeouts) {
    struct Case {
        const char* name;
        int32_t multiplier;
        int32_t constant;
        int bytes;
        std::chrono::milliseconds bound;
    };
    const Case cases[] = {
        {"the defaults, one byte", 100, 1000, 1, 1100ms},
        {"10 ms a byte and 50", 10, 50, 20, 250ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::FakePort fake;
        fake.state->stalled = true;
        fake.port.Timeouts().SetWriteTotalMultiplier(c.multiplier);
        fake.port.Timeouts().SetWriteTotalConstant(c.constant);
        ASSERT_TRUE(fake.port.OpenWithSettings("9600,N,8,1"));

        const auto start = Clock::now();
        fake.port.WriteText(QByteArray(c.bytes, 'x'));
        const auto elapsed = Clock::now() - start;
        EXPECT_GE(elapsed, c.bound);
        EXPECT_LT(elapsed, c.bound + 1000ms);
        EXPECT_EQ(fake.state->Count("Purge 1"), 1) << "the rest of the write is dropped";
        std::lock_guard lock(fake.state->mutex);
        EXPECT_EQ(fake.state->PendingAt(Clock::now()), 0u);
    }
}

}  // namespace
}  // namespace glimora
