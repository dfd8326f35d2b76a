// Display names are unique in the title however they are written, within the
// title's length bounds, and another player's private fields stay private.

#include <atomic>
#include <thread>

#include "ServerFixture.h"

namespace tk::server::test {

using DisplayNames = ServerFixture;

// One player tries each spelling against names that two others already hold, so a refusal comes
// from the name and not from the player's own earlier choice.
TEST_P(DisplayNames, NamesAreComparedAfterCaseFoldingAndNormalisation)
{
    const std::string minji = NewPlayer(1);
    const std::string joon = NewPlayer(2);
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "Minji" } }, minji));
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "민지" } }, NewPlayer(3)));

    struct Case {
        const char* name;
        const char* error; // for the second player; nullptr: accepted
    };
    // Full-width letters match ASCII only after compatibility normalisation, and the jamo match
    // only once composed into syllables. Lengths count characters and not bytes: "준호" takes six
    // bytes in UTF-8 but is two characters long, just enough.
    const Case cases[] = {
        { "minji", "NameNotAvailable" },
        { "MINJI", "NameNotAvailable" },
        { "\xEF\xBC\xAD\xEF\xBD\x89\xEF\xBD\x8E\xEF\xBD\x8A\xEF\xBD\x89", "NameNotAvailable" }, // full-width "Ｍｉｎｊｉ"
        { "\xE1\x84\x86\xE1\x85\xB5\xE1\x86\xAB\xE1\x84\x8C\xE1\x85\xB5", "NameNotAvailable" }, // 민지 as jamo
        { "Min\xE2\x80\x8Bji", "InvalidParams" }, // an invisible zero-width space inside
        { "M", "InvalidParams" }, // shorter than the title's 2
        { "abcdefghijklmnopqrstuvwxyz", "InvalidParams" }, // 26, longer than 25
        { "a\x07" "b", "InvalidParams" }, // a control character
        { "준호", nullptr }, // two syllables are a name
        { "abcdefghijklmnopqrstuvwxy", nullptr }, // 25
        { "Minji2", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpReply reply = Post("UpdateUserTitleDisplayName", { { "DisplayName", c.name } }, joon);
        // An accepted name must come back as it was typed, not in the folded form used for
        // comparing.
        if (c.error)
            EXPECT_EQ(Error(reply), c.error) << reply.body.dump();
        else
            EXPECT_EQ(Data(reply)["DisplayName"], c.name);
    }
    // The owner may change the case of their own name.
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "MINJI" } }, minji));
}

// The lookup uses yet another spelling, "MinJi", and the reply shows the owner's own, so searching
// folds names as claiming does.
TEST_P(DisplayNames, AccountInfoByNameFindsTheOwnerWithoutTheirSecrets)
{
    std::string minjiId;
    const std::string minji = NewPlayer(1, &minjiId);
    const std::string joon = NewPlayer(2);
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "Minji" } }, minji));

    Json info = Data(Post("GetAccountInfo", { { "TitleDisplayName", "MinJi" } }, joon))["AccountInfo"];
    EXPECT_EQ(info["PlayFabId"], minjiId);
    EXPECT_EQ(info["TitleInfo"]["DisplayName"], "Minji");
    EXPECT_FALSE(info.contains("CustomIdInfo")) << info.dump();
    // Searching the whole reply catches the device id under whatever key it might appear.
    EXPECT_EQ(info.dump().find(DeviceId(1)), std::string::npos);
    // A profile without a name leaves the key out.
    Json profile = Data(Post("GetPlayerProfile", Json::object(), joon))["PlayerProfile"];
    EXPECT_FALSE(profile.contains("DisplayName")) << profile.dump();
}

TEST_P(DisplayNames, TwoPlayersClaimingOneNameOnTwoInstancesAtOnceGetItOnce)
{
    const std::string tickets[2] = { NewPlayer(1), NewPlayer(2) };
    auto other = StartAnother();
    ASSERT_TRUE(other);
    // Each thread talks to its own instance, so a lock inside one process could not settle the
    // race; the shared database has to.
    BackendServer* instances[2] = { server.get(), other.get() };
    for (int round = 0; round < 10; ++round) {
        // The two spellings are one name.
        const std::string spellings[2] = { "Racer" + std::to_string(round), "RACER" + std::to_string(round) };
        HttpReply replies[2];
        std::atomic<int> ready { 0 };
        // Both threads spin until the other has started, so that the two requests overlap. Each
        // writes only its own slot of replies, which is read after the joins and so needs no lock.
        auto claim = [&](int i) {
            ++ready;
            while (ready < 2)
                std::this_thread::yield();
            replies[i] = PostTo(*instances[i], "UpdateUserTitleDisplayName", { { "DisplayName", spellings[i] } }, tickets[i]);
        };
        std::thread first(claim, 0), second(claim, 1);
        first.join();
        second.join();
        // Each comparison counts as 0 or 1, so the sum is 1 only when exactly one claim succeeded.
        const int won = (replies[0].status == 200) + (replies[1].status == 200);
        EXPECT_EQ(won, 1) << round << ": " << replies[0].body.dump() << " " << replies[1].body.dump();
        for (const HttpReply& reply : replies) {
            // The loser must get the ordinary refusal and not a server error from the collision.
            if (reply.status != 200) {
                EXPECT_EQ(Error(reply), "NameNotAvailable");
            }
        }
    }
}

class DisplayNamesOfThree : public ServerFixture {
    void Configure(TitleConfig& t) override { t.limits.displayNameMinLength = 3; }
};

TEST_P(DisplayNamesOfThree, TheLengthBoundsAreATitleSetting)
{
    const std::string ticket = NewPlayer(1);
    // The same name passes under the shorter minimum in the test above. It has two characters, so
    // a minimum of three refuses it, whatever its size in bytes.
    EXPECT_EQ(Error(Post("UpdateUserTitleDisplayName", { { "DisplayName", "준호" } }, ticket)), "InvalidParams");
    Data(Post("UpdateUserTitleDisplayName", { { "DisplayName", "김준호" } }, ticket));
}

TK_ON_EACH_ENGINE(DisplayNames);
TK_ON_EACH_ENGINE(DisplayNamesOfThree);

} // namespace tk::server::test
