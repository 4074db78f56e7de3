// A flag set around a handler: it takes its `after` value however the scope is left, which need
// not be the value it had before (an editor switched on at its first use).

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "platform/scopedFlag.h"

namespace glimora {
namespace {

TEST(ScopedFlag, HoldsForTheScopeAndTakesItsAfterValueOnEveryExit) {
    uint8_t enabled = 0;  // as before its first use
    {
        const ScopedFlag<uint8_t> showing(enabled, 0, 1);
        EXPECT_EQ(enabled, 0);
    }
    EXPECT_EQ(enabled, 1);

    bool busy = false;
    EXPECT_THROW(
        {
            const ScopedFlag guard(busy, true, false);
            EXPECT_TRUE(busy);
            throw std::runtime_error("handler failed");
        },
        std::runtime_error);
    EXPECT_FALSE(busy) << "an exception leaves the flag as the scope's end does";
}

}  // namespace
}  // namespace glimora
