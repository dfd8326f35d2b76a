/*
 * Checks when an interstitial is shown, against a scripted ad service that counts what it is asked
 * to do. ShowInterstitial counts its calls in request(); the third shows the ad if it is loaded
 * and otherwise makes a new interstitial, and either way the count returns to 0. The function
 * given to the constructor says whether the player is free of ads, and is asked again on later
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/MobileAdManager.h"
#include "support/ScriptedAds.h"

namespace tk::test {

using game::MobileAdManager;

TEST(MobileAdManager, ConstructionInitialisesTheServiceAndLoadsTheFirstAd)
{
    ScriptedAdService ads;
    MobileAdManager manager(ads, [] { return false; });
    EXPECT_EQ(ads.initialized, 1);
    ASSERT_EQ(ads.adUnits.size(), 1u);
    // The ad unit is in the service's publisher/unit form.
    EXPECT_NE(ads.adUnits[0].find('/'), std::string::npos);
    EXPECT_EQ(ads.loads, 1);
    EXPECT_EQ(manager.request(), 0);
}

// Calls of ShowInterstitial, one per return to the menu, with whether the
// advertisement is loaded at each call; what has been shown and made after
// each.
TEST(MobileAdManager, ShowsOnEveryThirdReturnAndStartsOverWhenTheAdWasNotReady)
{
    struct Call {
        bool loaded;
        int shows; // total after the call
        int made;  // interstitials made in all, the first at construction
        int request;
    };
    // Readiness matters only on a third call. In the second case the ad is loaded again by the 4th
    // call, but the count has restarted, so it waits for the 6th. Showing makes no new
    // interstitial, which is why made stays at 1 throughout the first case.
    const struct {
        const char* name;
        std::vector<Call> calls;
    } cases[] = {
        { "loaded in time: 3rd, 6th and 9th show",
            { { true, 0, 1, 1 }, { true, 0, 1, 2 }, { true, 1, 1, 0 }, { true, 1, 1, 1 }, { true, 1, 1, 2 },
                { true, 2, 1, 0 }, { true, 2, 1, 1 }, { true, 2, 1, 2 }, { true, 3, 1, 0 } } },
        { "not loaded at the 3rd: a new one is requested, the next try is the 6th",
            { { true, 0, 1, 1 }, { true, 0, 1, 2 }, { false, 0, 2, 0 }, { true, 0, 2, 1 }, { true, 0, 2, 2 },
                { true, 1, 2, 0 } } },
        { "never loaded: every third call requests anew",
            { { false, 0, 1, 1 }, { false, 0, 1, 2 }, { false, 0, 2, 0 }, { false, 0, 2, 1 }, { false, 0, 2, 2 },
                { false, 0, 3, 0 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedAdService ads;
        MobileAdManager manager(ads, [] { return false; });
        int call = 0;
        for (const Call& step : c.calls) {
            SCOPED_TRACE("call " + std::to_string(++call));
            // Set before the call, since the manager looks at it during the call.
            ads.loaded = step.loaded;
            manager.ShowInterstitial();
            EXPECT_EQ(ads.shows, step.shows);
            EXPECT_EQ(ads.adUnits.size(), static_cast<size_t>(step.made));
            EXPECT_EQ(manager.request(), step.request);
        }
    }
}

TEST(MobileAdManager, APlayerWithoutAdsIsNeverCountedAndCountsFromWhereItStoodAfterwards)
{
    ScriptedAdService ads;
    bool noAd = false;
    MobileAdManager manager(ads, [&] { return noAd; });
    manager.ShowInterstitial();
    manager.ShowInterstitial();
    noAd = true;
    // If these seven calls counted, the total would reach 9, with three shows and a count of 0.
    // Instead the count stays at 2, so the first call after noAd is cleared is the third and shows
    // the ad.
    for (int i = 0; i < 7; ++i)
        manager.ShowInterstitial();
    EXPECT_EQ(ads.shows, 0);
    EXPECT_EQ(manager.request(), 2);
    noAd = false;
    manager.ShowInterstitial();
    EXPECT_EQ(ads.shows, 1);
}

TEST(MobileAdManager, ClosingTheAdLoadsTheSameInterstitialAgain)
{
    ScriptedAdService ads;
    MobileAdManager manager(ads, [] { return false; });
    int shown = 0;
    EventToken token = MobileAdManager::InterstitialShown.Subscribe([&] { ++shown; });
    for (int i = 0; i < 3; ++i)
        manager.ShowInterstitial();
    ASSERT_EQ(ads.shows, 1);
    EXPECT_EQ(shown, 1);
    ads.newest->Close();
    // One load from construction and one from the close.
    EXPECT_EQ(ads.loads, 2);
    EXPECT_EQ(ads.adUnits.size(), 1u); // reused, not made anew
    MobileAdManager::InterstitialShown.Unsubscribe(token);
}

} // namespace tk::test
