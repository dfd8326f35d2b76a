#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Ref.h"

namespace tk::test {
namespace {

struct Target : Tracked {
    int value = 7;
};

// The check is on in every build the tests run in (Release and the
// sanitizer build define NDEBUG), and says where and what.
TEST(RefDeathTest, DereferencingAnAbsentRefStopsWithWhereAndWhy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto target = std::make_unique<Target>();
    Ref<Target> removed = target.get();
    EXPECT_EQ(removed->value, 7);
    target.reset();
    ASSERT_FALSE(removed);
    Ref<Target> empty;

    const char* expected = R"(core/Ref\.h:[0-9]+: dereferencing an absent Ref)";
    EXPECT_DEATH((void)removed->value, expected);
    EXPECT_DEATH((void)(*empty).value, expected);
}

} // namespace
} // namespace tk::test
