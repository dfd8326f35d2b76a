/*
 * Checks that a new engine constructs and holds no live objects.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.h"
TEST(Smoke, EngineConstructs) { tk::Engine e; EXPECT_EQ(e.liveObjectCount(), 0u); }
