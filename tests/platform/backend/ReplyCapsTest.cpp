#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "wire/Calls.h"
#include "wire/JsonFields.h"

namespace tk::test {

TEST(ReplyCaps, EveryCallHasOneAndTheLargestHonestPageFitsItsCap)
{
    for (std::string_view call : wire::ALL_CALLS)
        EXPECT_GT(wire::MaxReplyBytes(call), 0u) << call;
    EXPECT_EQ(wire::MaxReplyBytes("DeleteEverything"), 0u);

    // A full page whose names are as long as a title allows (100 units),
    // each unit a character JSON escapes to six bytes, inside the envelope.
    wire::GetLeaderboardResult page;
    for (int i = 0; i < wire::MAX_LEADERBOARD_RESULTS; ++i)
        page.leaderboard.push_back({ std::string(16, 'F'), std::string(100, '\x01'),
            std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min() });
    page.version = std::numeric_limits<int32_t>::max();
    const std::string reply = wire::Json { { "code", 200 }, { "status", "OK" }, { "data", wire::Encode(page) } }.dump();
    EXPECT_LT(reply.size(), wire::GetLeaderboardRequest::MAX_REPLY_BYTES);
    EXPECT_LT(reply.size(), wire::GetLeaderboardAroundPlayerRequest::MAX_REPLY_BYTES);
}

} // namespace tk::test
