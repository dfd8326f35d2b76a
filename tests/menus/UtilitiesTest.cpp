/*
 * Checks the menu helpers: percent-encoding of link text, shuffled index lists, the links that a
 * scene's AppInfo completes, and the routines that wait or change scene. The link helpers read
 * AppInfo::Instance, so most tests of them build the game scene first, and a FakeOpener then
 * records what would have been opened. Calls that take a RuntimePlatform let a desktop run go down
 * the phone branches. The routine tests drive time by hand through Frames, at 30 frames a second.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "menus/AppInfo.h"
#include "menus/Utilities.h"
#include "support/FakeOpener.h"
#include "support/MenusFixture.h"

namespace tk::test {
namespace {

using game::AppInfo;
using game::Utilities;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(EscapeURL, EscapesWhatLinksGiveAMeaningAndSpacesAsPercentTwenty)
{
    // Escaping works on UTF-8 bytes, not characters: the two Hangul syllables take three bytes
    // each and give six escapes, with lower-case hex digits. The percent sign is escaped too, so
    // text that is already escaped changes again: "%20" becomes "%2520".
    struct Case {
        std::string text, escaped;
    } cases[] = {
        { "a+b c", "a%2bb%20c" },
        { "My Game [1.2] Support", "My%20Game%20%5b1.2%5d%20Support" },
        { "", "" },
        { "!\"#$%&'+,/:;<=>?@[\\]^`{|}", "%21%22%23%24%25%26%27%2b%2c%2f%3a%3b%3c%3d%3e%3f%40%5b%5c%5d%5e%60%7b%7c%7d" },
        { "AZaz09-_.~()*", "AZaz09-_.~()*" },
        { "\t\n\x7f", "%09%0a%7f" },
        { "하늘", "%ed%95%98%eb%8a%98" },
        { "%20", "%2520" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utilities::EscapeURL(c.text), c.escaped);
    }
}

TEST(GenerateShuffleIndices, IsAPermutationOfEveryOrder)
{
    // A fixed seed makes the draws below the same on every run.
    Random::InitState(3);
    EXPECT_THAT(Utilities::GenerateShuffleIndices(0), IsEmpty());
    EXPECT_THAT(Utilities::GenerateShuffleIndices(-2), IsEmpty());
    EXPECT_THAT(Utilities::GenerateShuffleIndices(1), ElementsAre(0));
    std::vector<int> ten = Utilities::GenerateShuffleIndices(10);
    // Sorting a copy shows that each of 0 to 9 occurs exactly once, whatever order the shuffle
    // gave.
    std::vector<int> sorted = ten;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_THAT(sorted, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    // The set keeps only distinct orders, and three elements have 3! = 6. A shuffle that always
    // moved every element would reach just 2 of them. With fair draws, the chance that 300 tries
    // miss a given order is (5/6)^300, practically nothing.
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 300; ++i)
        orders.insert(Utilities::GenerateShuffleIndices(3));
    EXPECT_EQ(orders.size(), 6u) << "every order of three can come out";
}

// LoadScene is a separate step rather than part of SetUp, so that a test can also run with no
// AppInfo at all.
class Links : public MenusFixture {
protected:
    // The game scene's AppInfo, as a scene load builds it.
    void LoadScene()
    {
        engine->SetSceneBuilder([](Engine& e, const std::string&) {
            SceneObject& object = e.CreateObject("app info");
            // The batch lets the fields be filled before AppInfo completes its links from them;
            // the links would otherwise lack the ids and names.
            InBatch(e, [&] {
                AppInfo& info = object.AddComponent<AppInfo>();
                info.APP_NAME = "My Game";
                info.BUNDLE_ID = "games.tumblekin";
                info.SUPPORT_EMAIL = "help@tumblekin.games";
                info.FACEBOOK_ID = "tumblekin";
                info.TWITTER_NAME = "tumblekin_kr";
            });
        });
        engine->LoadSceneNow("game");
        Frames(1);
    }
};

TEST_F(Links, AppInfoCompletesItsLinksOnceAcrossSceneReloads)
{
    LoadScene();
    ASSERT_TRUE(AppInfo::Instance);
    // Held across the reload to compare identity: the builder runs again and makes a second
    // AppInfo, yet the first must stay the Instance with its links untouched. Completing them
    // twice would append the names a second time.
    Ref<AppInfo> first = AppInfo::Instance;
    EXPECT_EQ(first->PLAYSTORE_LINK, "https://play.google.com/store/apps/details?hl=ko&id=games.tumblekin");
    EXPECT_EQ(first->PLAYSTORE_SHARE_LINK, first->PLAYSTORE_LINK);
    EXPECT_EQ(first->APPSTORE_LINK, "itms-apps://itunes.apple.com/app/id[YOUR_APPSTORE_ID");
    EXPECT_EQ(first->FACEBOOK_LINK, "https://www.facebook.com/tumblekin");
    EXPECT_EQ(first->TWITTER_LINK, "https://twitter.com/tumblekin_kr");

    engine->RequestSceneLoad("game");
    Frames(2);
    EXPECT_EQ(AppInfo::Instance.get(), first.get());
    EXPECT_EQ(first->FACEBOOK_LINK, "https://www.facebook.com/tumblekin") << "appended once";
    EXPECT_EQ(first->PLAYSTORE_LINK, "https://play.google.com/store/apps/details?hl=ko&id=games.tumblekin");
    int infos = 0;
    // Counts over all objects, since a leftover duplicate would not show through Instance.
    for (auto& object : engine->objects())
        infos += object->GetComponent<AppInfo>() ? 1 : 0;
    EXPECT_EQ(infos, 1);

    // A copy goes the moment it is made, before anything could read it.
    SceneObject& copy = engine->CreateObject("another app info");
    // Taken before AddComponent, because that call destroys the object and leaves the plain
    // reference dangling. The Ref turns false instead.
    Ref<SceneObject> copyRef = &copy;
    copy.AddComponent<AppInfo>();
    EXPECT_FALSE(copyRef);
    EXPECT_EQ(AppInfo::Instance.get(), first.get());
}

TEST_F(Links, TheSupportMailCarriesTheAppNameAndVersion)
{
    LoadScene();
    std::string link = Utilities::SupportMailLink();
    // The version is put in unescaped here, so this expectation holds only while AppVersion()
    // consists of characters that EscapeURL leaves alone, such as digits and dots.
    EXPECT_EQ(link, std::string("mailto:help@tumblekin.games?subject=My%20Game%20%5b") + AppVersion() + "%5d%20Support&body=");
    FakeOpener opener;
    Utilities::ContactUs();
    EXPECT_THAT(opener.Lines(), ElementsAre("argc 1", link));
}

TEST_F(Links, RatingOpensTheStorePageOnlyOnAPhone)
{
    LoadScene();
    FakeOpener opener;
    // These two calls go by the platform the test runs on, a desktop; RateAppOn below names the
    // phone itself. The Facebook and Twitter pages open on either.
    Utilities::RateApp();
    Utilities::ShowMoreGames();
    EXPECT_THAT(opener.Lines(), IsEmpty()) << "nothing on the desktop";
    // One opener at a time, so that their lines come in this order.
    Utilities::RateAppOn(RuntimePlatform::Android);
    EXPECT_TRUE(LinkOpener::WaitForOpeners(10));
    Utilities::OpenFacebookPage();
    EXPECT_TRUE(LinkOpener::WaitForOpeners(10));
    Utilities::OpenTwitterPage();
    EXPECT_THAT(opener.Lines(), ElementsAre("argc 1", AppInfo::Instance->PLAYSTORE_LINK, "argc 1",
                                    "https://www.facebook.com/tumblekin", "argc 1", "https://twitter.com/tumblekin_kr"));
}

TEST_F(Links, APlaceholderAddressIsRefusedAndLogged)
{
    // The scene sets no publisher name, so that field still holds its bracketed placeholder, which
    // must be stopped before an opener is started.
    LoadScene();
    FakeOpener opener;
    ::testing::internal::CaptureStderr();
    Utilities::ShowMoreGamesOn(RuntimePlatform::Android); // "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]"
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, ::testing::HasSubstr("refused to open \"[YOUR_GOOGLEPLAY_PUBLISHER_NAME]\""));
    EXPECT_THAT(opener.Lines(), IsEmpty());
}

TEST_F(Links, WithoutAppInfoNothingOpens)
{
    FakeOpener opener;
    Utilities::RateAppOn(RuntimePlatform::Android);
    Utilities::ContactUs();
    Utilities::OpenFacebookPage();
    EXPECT_THAT(opener.Lines(), IsEmpty());
}

} // namespace
} // namespace tk::test

namespace tk::test {
namespace {

class UtilityRoutines : public MenusFixture { };

TEST_F(UtilityRoutines, TheRealTimeWaitRunsWhileGameTimeStandsStill)
{
    LifecycleProbe& owner = Probe("owner");
    engine->SetPaused(true); // as when the window loses focus
    float gameTime = Time::time();
    // Compared with a starting count, so that routines already running do not matter. The half
    // second is 15 frames: after 14 (0.47 s) the routine still lives, after 16 (0.53 s) it has
    // ended.
    size_t before = engine->liveRoutineCount();
    owner.StartRoutine(Utilities::CRWaitForRealSeconds(0.5f));
    EXPECT_EQ(engine->liveRoutineCount(), before + 1);
    Frames(14); // 14 / 30 s
    EXPECT_EQ(engine->liveRoutineCount(), before + 1);
    Frames(2);
    EXPECT_EQ(engine->liveRoutineCount(), before);
    EXPECT_EQ(Time::time(), gameTime);
}

TEST_F(UtilityRoutines, GoToSceneSwitchesAtTheEndOfTheFrame)
{
    std::vector<std::string> built;
    engine->SetSceneBuilder([&](Engine& e, const std::string& name) {
        built.push_back(name);
        e.CreateObject("from " + name);
    });
    SceneObject& old = engine->CreateObject("old");
    Ref<SceneObject> oldRef = &old;
    // This only requests the change: the old scene's objects live on until the frame ends, so a
    // caller can still use them after the call.
    Utilities::GoToScene("menu");
    EXPECT_TRUE(oldRef) << "not at once";
    Frames(1);
    EXPECT_FALSE(oldRef);
    EXPECT_THAT(built, ElementsAre("menu"));
}

} // namespace
} // namespace tk::test
