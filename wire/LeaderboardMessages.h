/*
 * Describes the statistic and leaderboard messages as plain structs whose Fields() ties each JSON
 * key to a member and its rules. Decode walks that list with a reader and Encode with a writer.
 * Only the reader applies the rules, so an encoded message is not checked against them.
 */
#pragma once
// Statistic and leaderboard calls.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "wire/JsonFields.h"

namespace tk::wire {

inline constexpr int32_t MAX_LEADERBOARD_RESULTS = 100;
inline constexpr int32_t DEFAULT_LEADERBOARD_RESULTS = 10;
// Counted in code points by Length, so a name of 50 characters can take up to 200 bytes of UTF-8.
inline constexpr size_t MAX_STATISTIC_NAME_LENGTH = 50;

struct GetLeaderboardRequest {
    static constexpr const char* CALL = "GetLeaderboard";
    // The largest honest reply: a page of at most MAX_LEADERBOARD_RESULTS rows, a display name's every character escaped.
    static constexpr size_t MAX_REPLY_BYTES = 256 << 10;
    std::string statisticName;
    int32_t startPosition = 0;
    int32_t maxResultsCount = DEFAULT_LEADERBOARD_RESULTS;
    template <class V>
    void Fields(V& v)
    {
        v.Required("StatisticName", statisticName, Length { 1, MAX_STATISTIC_NAME_LENGTH });
        // Decoding into int32_t already enforces the upper bound; what the range adds is refusing
        // negative positions.
        v.Required("StartPosition", startPosition, Range { 0, std::numeric_limits<int32_t>::max() });
        // Without the key the default of 10 stays. Values such as 0 or 101 are refused, not
        // clamped.
        v.Optional("MaxResultsCount", maxResultsCount, Range { 1, MAX_LEADERBOARD_RESULTS });
    }
};

struct GetLeaderboardAroundPlayerRequest {
    static constexpr const char* CALL = "GetLeaderboardAroundPlayer";
    // The largest honest reply: at most MAX_LEADERBOARD_RESULTS rows, as a page.
    static constexpr size_t MAX_REPLY_BYTES = 256 << 10;
    std::string statisticName;
    std::optional<std::string> playFabId; // none: the caller
    int32_t maxResultsCount = DEFAULT_LEADERBOARD_RESULTS;
    template <class V>
    void Fields(V& v)
    {
        v.Required("StatisticName", statisticName, Length { 1, MAX_STATISTIC_NAME_LENGTH });
        // The length rule runs only when the key is present, so an empty string is an error and
        // does not stand for the caller.
        v.Optional("PlayFabId", playFabId, Length { 1, 100 });
        v.Optional("MaxResultsCount", maxResultsCount, Range { 1, MAX_LEADERBOARD_RESULTS });
    }
};

struct PlayerLeaderboardEntry {
    std::string playFabId;
    std::optional<std::string> displayName;
    int32_t position = 0; // 0-based, overall
    int32_t statValue = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Optional("DisplayName", displayName);
        v.Required("Position", position, Range { 0, std::numeric_limits<int32_t>::max() });
        v.Required("StatValue", statValue);
    }
};

struct GetLeaderboardResult {
    std::vector<PlayerLeaderboardEntry> leaderboard;
    int32_t version = 0;
    template <class V>
    void Fields(V& v)
    {
        // Required on both sides: an empty page is written as [], and a reply without the key
        // fails to decode.
        v.Required("Leaderboard", leaderboard);
        v.Required("Version", version);
    }
};

struct StatisticUpdate {
    std::string statisticName;
    int32_t value = 0;
    // Being optional keeps "no version given" distinct from version 0.
    std::optional<uint32_t> version;
    template <class V>
    void Fields(V& v)
    {
        v.Required("StatisticName", statisticName, Length { 1, MAX_STATISTIC_NAME_LENGTH });
        v.Required("Value", value);
        v.Optional("Version", version);
    }
};

struct UpdatePlayerStatisticsRequest {
    static constexpr const char* CALL = "UpdatePlayerStatistics";
    // The largest honest reply: an empty result.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    std::vector<StatisticUpdate> statistics;
    template <class V>
    void Fields(V& v)
    {
        // The limit is checked only after every entry has decoded. A bad fourth entry is reported
        // under a path such as Statistics[3].Value, without a word on the list's length.
        v.Required("Statistics", statistics, MaxItems { 25 });
    }
};

// The reply of a call that returns nothing: an empty "data" object.
struct EmptyResult {
    // Needed although it lists nothing: without it the type would not satisfy Message, and Encode
    // could not turn it into {}.
    template <class V>
    void Fields(V&)
    {
    }
};

} // namespace tk::wire
