/*
 * Checks that DecodeReply agrees with the JSON library's own parser up to MAX_REPLY_DEPTH and
 * gives a discarded value for text that is deeper or malformed. Nested and DeepData build bodies
 * right at the bound and one level past it. The last test sends an over-deep body through
 * BackendClient and a scripted transport, where it must come out of the error callback and not the
 * success one.
 */
#include <gmock/gmock.h>

#include <string>

#include "platform/backend/BackendClient.h"
#include "platform/backend/ReplyDecoder.h"
#include "support/ScriptedTransport.h"

namespace tk::test {

using nlohmann::json;

namespace {

// `levels` arrays inside each other around a 1.
std::string Nested(size_t levels) { return std::string(levels, '[') + "1" + std::string(levels, ']'); }

// A reply whose data holds `levels` objects inside each other.
std::string DeepData(size_t levels)
{
    std::string inner = "1";
    for (size_t i = 0; i < levels; ++i)
        inner = R"({"k":)" + inner + "}";
    // The envelope is an object too, so the body nests levels + 1 deep. That is why
    // DeepData(MAX_REPLY_DEPTH - 1) still decodes while DeepData(MAX_REPLY_DEPTH) does not.
    return R"({"code":200,"status":"OK","data":)" + inner + "}";
}

} // namespace

TEST(ReplyDecoder, DecodesWhatTheLibraryDecodesUpToTheDepthBoundAndRefusesTheRest)
{
    struct Case {
        std::string body;
        bool decodes;
    };
    const Case cases[] = {
        { R"({"code":200,"status":"OK","data":{"Leaderboard":[{"Position":0,"StatValue":12,
            "Profile":{"DisplayName":"\ubbfc\uc9c0","Tags":[]}}],"Version":3,"f":-1.5e3,"n":null,"t":true}})", true },
        { Nested(MAX_REPLY_DEPTH), true },
        { Nested(MAX_REPLY_DEPTH + 1), false },
        { DeepData(MAX_REPLY_DEPTH - 1), true },
        { DeepData(MAX_REPLY_DEPTH), false },
        { Nested(1 << 19), false }, // a megabyte of brackets
        { R"({"data":{}} trailing)", false },
        { R"({"data":{)", false },
        { "", false },
        { "<html>not json</html>", false },
        { R"("just a string")", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body.substr(0, 80));
        json decoded = DecodeReply(c.body);
        EXPECT_EQ(!decoded.is_discarded(), c.decodes);
        // Refused bodies are not compared, since json::parse throws on malformed text.
        if (c.decodes) {
            EXPECT_EQ(decoded, json::parse(c.body));
        }
    }
}

TEST(ReplyDecoder, ATooDeepReplyReachesTheCallerAsAConnectionError)
{
    auto owned = std::make_unique<ScriptedTransport>();
    // The client takes ownership of the transport, so this pointer is kept to script the reply.
    ScriptedTransport* transport = owned.get();
    BackendClient client(std::move(owned), BackendSettings { "http://backend.test", "T1" });
    int code = 0;
    bool succeeded = false;
    client.Call("GetUserInventory", json::object(), [&](const json&) { succeeded = true; },
        [&](const BackendError& e) { code = e.code; });
    // The HTTP status and the envelope's code both say 200, so only the nesting can turn this
    // reply into an error.
    transport->Reply(0, 200, DeepData(4096));
    client.DeliverReplies();
    EXPECT_FALSE(succeeded);
    EXPECT_EQ(code, BackendError::CONNECTION_ERROR);
}

} // namespace tk::test
