// Whatever arrives, the answer is the protocol's error envelope: never a
// crash, a hang or a 500.

#include <httplib.h>

#include "ServerFixture.h"

namespace tk::server::test {

using MalformedRequests = ServerFixture;

// Declared here at namespace scope rather than in the unnamed namespace below: there it would have
// internal linkage and never be matched with the definition in the other test file.
void ExpectEnvelope(const HttpReply& reply); // CallsTest.cpp

namespace {

// The outer object counts as a level of its own, so Nested(32) is 33 deep and must be refused,
// while Nested(30) is 31 deep and must pass. Apart from the arrays it is a valid add of one coin,
// so depth is the one reason to refuse it.
std::string Nested(int depth)
{
    return "{\"VirtualCurrency\":\"GD\",\"Amount\":1,\"x\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
}

// A valid add of one coin padded to exactly `size` bytes.
std::string PaddedTo(size_t size)
{
    // The two bytes taken off are the closing quote and brace. For 64 KiB: 42 bytes of head, 65492
    // of padding and 2 to close make 65536. A size below 44 would wrap the unsigned subtraction
    // round to a huge count.
    std::string head = "{\"VirtualCurrency\":\"GD\",\"Amount\":1,\"pad\":\"";
    return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

} // namespace

// Sends each body as it stands to one call for one player. Many refused bodies name a real
// currency and amount, so one that took effect after all would show in the balance read at the
// end.
TEST_P(MalformedRequests, AreAnsweredWithTheErrorEnvelope)
{
    const std::string ticket = NewPlayer(1);
    struct Case {
        const char* what;
        std::string body;
        const char* contentType;
        const char* error; // nullptr: accepted
        // Null where the refusal concerns the body as a whole and names no field; the loop then
        // skips the errorDetails check.
        const char* field; // named in errorDetails
    };
    // The numbers fail at different stages. 2147483648 is one past int32 and the 23-digit integer
    // still parses, so both are refused as a bad Amount; 1e999 fits no double, so the body already
    // fails as JSON.
    const Case cases[] = {
        { "not JSON", "coins please", "application/json", "InvalidJSONContent", nullptr },
        { "empty body", "", "application/json", "InvalidJSONContent", nullptr },
        { "truncated", "{\"VirtualCurrency\":\"GD\",", "application/json", "InvalidJSONContent", nullptr },
        { "bad UTF-8", "{\"VirtualCurrency\":\"G\xff\"}", "application/json", "InvalidJSONContent", nullptr },
        { "an array", "[1,2,3]", "application/json", "InvalidParams", "(body)" },
        { "a string amount", R"({"VirtualCurrency":"GD","Amount":"5"})", "application/json", "InvalidParams", "Amount" },
        { "a fraction", R"({"VirtualCurrency":"GD","Amount":0.5})", "application/json", "InvalidParams", "Amount" },
        { "past int32", R"({"VirtualCurrency":"GD","Amount":2147483648})", "application/json", "InvalidParams", "Amount" },
        { "past uint64", R"({"VirtualCurrency":"GD","Amount":99999999999999999999999})", "application/json", "InvalidParams",
            "Amount" },
        { "past double", R"({"VirtualCurrency":"GD","Amount":1e999})", "application/json", "InvalidJSONContent", nullptr },
        { "null required", R"({"VirtualCurrency":null,"Amount":1})", "application/json", "InvalidParams", "VirtualCurrency" },
        { "object currency", R"({"VirtualCurrency":{"GD":1},"Amount":1})", "application/json", "InvalidParams",
            "VirtualCurrency" },
        { "nested 33 deep", Nested(32), "application/json", "InvalidJSONContent", nullptr },
        { "nested 30000 deep", Nested(30000), "application/json", "InvalidJSONContent", nullptr },
        { "a field twice", R"({"VirtualCurrency":"GD","Amount":1,"Amount":1000})", "application/json",
            "InvalidJSONContent", nullptr },
        { "a nested field twice", R"({"VirtualCurrency":"GD","Amount":1,"Extra":{"a":[{"b":1,"b":2}]}})", "application/json",
            "InvalidJSONContent", nullptr },
        { "not JSON content", R"({"VirtualCurrency":"GD","Amount":1})", "text/plain", "InvalidContentType", nullptr },
        { "form content", "VirtualCurrency=GD&Amount=1", "application/x-www-form-urlencoded", "InvalidContentType", nullptr },
        { "1 MiB", PaddedTo(1 << 20), "application/json", "InvalidRequest", nullptr },
        { "64 KiB and a byte", PaddedTo(64 * 1024 + 1), "application/json", "InvalidRequest", nullptr },
        // Accepted: the largest body, unknown fields, a charset.
        { "64 KiB", PaddedTo(64 * 1024), "application/json", nullptr, nullptr },
        { "nested 31 deep", Nested(30), "application/json", nullptr, nullptr },
        { "unknown fields", R"({"VirtualCurrency":"GD","Amount":1,"Extra":{"a":[1,null]},"CustomTags":null})",
            "application/json; charset=utf-8", nullptr, nullptr },
        { "one name in two objects", R"({"VirtualCurrency":"GD","Extra":[{"Amount":7},{"Amount":8}],"Amount":1})",
            "application/json", nullptr, nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HttpReply reply = PostRaw("AddUserVirtualCurrency", c.body, c.contentType, ticket);
        ASSERT_NE(reply.status, 0) << "no reply";
        ExpectEnvelope(reply);
        // The envelope is checked before this branch, so accepted calls must have it too.
        if (!c.error) {
            Data(reply);
            continue;
        }
        EXPECT_EQ(Error(reply), c.error) << reply.body.dump();
        // Oversized bodies and wrong content types are held to 400 as well, not to 413 or 415.
        EXPECT_EQ(reply.status, 400);
        if (c.field) {
            EXPECT_TRUE(reply.body["errorDetails"].contains(c.field)) << reply.body.dump();
        }
    }
    // And the server still serves.
    EXPECT_EQ(Data(Post("GetUserInventory", Json::object(), ticket))["VirtualCurrency"]["GD"], 4);
}

// A real call asked for with GET, and a POST to a path that names no call. The status itself is
// left open; the code in the body has to agree with it.
TEST_P(MalformedRequests, PathsAndMethodsThatAreNoCallGetTheEnvelopeToo)
{
    httplib::Client client("127.0.0.1", server->port());
    auto get = client.Get("/Client/GetUserInventory");
    ASSERT_TRUE(get);
    auto elsewhere = client.Post("/Admin/Reset", "{}", "application/json");
    ASSERT_TRUE(elsewhere);
    for (const auto* result : { &get.value(), &elsewhere.value() }) {
        Json body = Json::parse(result->body, nullptr, false);
        EXPECT_EQ(body.value("error", ""), "InvalidRequest") << result->body;
        EXPECT_EQ(body.value("code", 0), result->status);
    }
}

TK_ON_EACH_ENGINE(MalformedRequests);

} // namespace tk::server::test
