/*
 * Checks that repeating a failed expectation lists its message once, in the order first seen, and
 * that a satisfied one adds nothing; the list persists between calls, so it is cleared before and
 * after.
 */
#include <gtest/gtest.h>

#include "engine/core/expect.h"

namespace {

TEST(ExpectTest, AMissIsReportedOnceByNameAndAPresentThingPasses) {
    engine::ClearExpectMisses();
    int value = 3;
    const int* present = &value;
    const int* missing = nullptr;
    EXPECT_TRUE(engine::Expect(present, "game", "the value"));
    EXPECT_FALSE(engine::Expect(missing, "game", "the HUD has no Speed text"));
    EXPECT_FALSE(engine::Expect(missing, "game", "the HUD has no Speed text"));
    EXPECT_FALSE(engine::Expect(false, "game", "levels.json has no level 11"));
    EXPECT_EQ(engine::ExpectMisses(),
              (std::vector<std::string>{"the HUD has no Speed text", "levels.json has no level 11"}));
    engine::ClearExpectMisses();
    EXPECT_TRUE(engine::ExpectMisses().empty());
}

} // namespace
