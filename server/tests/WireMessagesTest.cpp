// The typed messages: field-by-field decoding that names what is wrong,
// encoding that leaves absent values out, and the client's reading of the
// two envelopes.

#include <gtest/gtest.h>

#include "wire/AccountMessages.h"
#include "wire/Envelope.h"
#include "wire/LeaderboardMessages.h"

namespace tk::wire {

TEST(WireMessages, DecodingNamesEveryWrongFieldAndIgnoresUnknownOnes)
{
    struct Case {
        const char* body;
        FieldErrors expected; // empty: decodes
    };
    // Extra and Unknown are passed over, and a null Version counts as absent. The string "2" is
    // not converted to a number. Value may be -1 while Version may not, as their ranges differ:
    // signed and unsigned 32 bits. Indexes in the names count from 0, so the second entry is
    // Statistics[1].
    const Case cases[] = {
        { R"({"Statistics":[{"StatisticName":"rank","Value":1,"Extra":true}],"Unknown":1})", {} },
        { R"({"Statistics":[{"StatisticName":"rank","Value":1,"Version":null}]})", {} },
        { R"({"Statistics":[{"StatisticName":"rank","Value":1},{"StatisticName":"","Value":"2"}]})",
            { { "Statistics[1].StatisticName", { "must be 1 to 50 characters long" } },
                { "Statistics[1].Value", { "must be an integer from -2147483648 to 2147483647" } } } },
        { R"({"Statistics":{"StatisticName":"rank"}})", { { "Statistics", { "must be an array" } } } },
        { R"({"Statistics":[{"Value":-1,"Version":-1}]})",
            { { "Statistics[0].StatisticName", { "is required" } },
                { "Statistics[0].Version", { "must be an integer from 0 to 4294967295" } } } },
        { "[]", { { "(body)", { "must be a JSON object" } } } },
    };
    for (const Case& c : cases) {
        FieldErrors errors;
        auto request = Decode<UpdatePlayerStatisticsRequest>(Json::parse(c.body), errors);
        EXPECT_EQ(errors, c.expected) << c.body;
        // One wrong field is enough to withhold the whole message; nothing half decoded comes
        // back.
        EXPECT_EQ(request.has_value(), c.expected.empty()) << c.body;
    }
}

TEST(WireMessages, EncodingLeavesAbsentValuesOutAndDecodesBack)
{
    // The last member, the login time, is absent: the encoded object must lack its key, and
    // decoding must take the missing key as no value, not as an error.
    LoginResult login { "A1B2", "ticket", true, std::nullopt };
    Json encoded = Encode(login);
    EXPECT_EQ(encoded, Json::parse(R"({"PlayFabId":"A1B2","SessionTicket":"ticket","NewlyCreated":true})"));
    FieldErrors errors;
    auto decoded = Decode<LoginResult>(encoded, errors);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->sessionTicket, "ticket");
    EXPECT_FALSE(decoded->lastLoginTime);

    // One entry has a display name beyond ASCII and the other has none, so the round trip covers
    // both the text and its absence.
    GetLeaderboardResult board { { { "A1", "민지", 0, 300 }, { "B2", std::nullopt, 1, 120 } }, 0 };
    auto back = Decode<GetLeaderboardResult>(Encode(board), errors);
    // The message is built only when the assertion fails, which is when errors is expected to hold
    // an entry to name.
    ASSERT_TRUE(back) << errors.begin()->first;
    EXPECT_EQ(back->leaderboard[0].displayName, "민지");
    EXPECT_FALSE(back->leaderboard[1].displayName);
    EXPECT_FALSE(Encode(board)["Leaderboard"][1].contains("DisplayName"));
}

TEST(WireMessages, AReplyIsAnErrorWhenItHasErrorOrLacksData)
{
    struct Case {
        const char* body;
        bool success;
        int errorCode;
    };
    // Success takes both an object under data and no error. The third case has code 200 and data,
    // yet its error decides. An error code of 0 stands for a reply that named none, including one
    // that is not an object.
    const Case cases[] = {
        { R"({"code":200,"status":"OK","data":{}})", true, 0 },
        { R"({"code":400,"status":"BadRequest","error":"InsufficientFunds","errorCode":1059,"errorMessage":"no"})", false, 1059 },
        { R"({"code":200,"status":"OK","data":{},"error":"InvalidParams","errorCode":1000})", false, 1000 },
        { R"({"code":200,"status":"OK"})", false, 0 },
        { R"({"code":200,"data":null})", false, 0 },
        { "[]", false, 0 },
    };
    for (const Case& c : cases) {
        auto opened = OpenEnvelope(Json::parse(c.body));
        EXPECT_EQ(std::holds_alternative<Json>(opened), c.success) << c.body;
        // std::get throws on the alternative not held, so the error is read only where one is
        // expected.
        if (!c.success) {
            EXPECT_EQ(std::get<ReplyError>(opened).errorCode, c.errorCode) << c.body;
        }
    }
    // What the server sends fits what the client reads.
    auto error = OpenEnvelope(ErrorEnvelope(WireError::InvalidParam("Amount", "must be positive")));
    // Must stop the test on failure, since the two lines below would throw if no error were held.
    ASSERT_TRUE(std::holds_alternative<ReplyError>(error));
    EXPECT_EQ(std::get<ReplyError>(error).error, "InvalidParams");
    EXPECT_EQ(std::get<ReplyError>(error).httpStatus, 400);
    // Null data counts as an error in the table above, so SuccessEnvelope must not pass an empty
    // Json on as null.
    EXPECT_TRUE(std::holds_alternative<Json>(OpenEnvelope(SuccessEnvelope(Json()))));
}

} // namespace tk::wire
