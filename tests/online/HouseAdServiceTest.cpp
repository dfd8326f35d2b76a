#include <gtest/gtest.h>

#include "menus/InterstitialPanel.h"
#include "online/HouseAdService.h"
#include "online/MobileAdManager.h"
#include "support/GameFixture.h"

namespace tk::test {

using game::HouseAdService;
using game::InterstitialPanel;
using game::MobileAdManager;

class HouseAds : public GameFixture {
protected:
    // The panel as the game scene holds it: inactive, with a close button.
    InterstitialPanel& MakePanel()
    {
        SceneObject& root = engine->CreateObject("interstitialPanel");
        SceneObject& close = engine->CreateObject("Close", &root.transform());
        root.SetActive(false);
        return AddInBatch<InterstitialPanel>(root, [&](InterstitialPanel& p) { p.closeButton = &close; });
    }
    // Frames covering `seconds` of game time, and one more.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 30) + 1); }

    HouseAdService house;
};

TEST_F(HouseAds, LoadsAfterAMomentShowsThePanelAndClosesWithItsButtonOnlyAfterTwoSeconds)
{
    InterstitialPanel& panel = MakePanel();
    MobileAdManager manager(house, [] { return false; });
    Frames(1);
    EXPECT_FALSE(manager.interstitial()->IsLoaded());
    Seconds(HouseAdService::LOAD_SECONDS);
    ASSERT_TRUE(manager.interstitial()->IsLoaded());

    for (int i = 0; i < 3; ++i)
        manager.ShowInterstitial();
    ASSERT_TRUE(panel.isOpen());
    EXPECT_FALSE(panel.closeShown());
    EXPECT_FALSE(manager.interstitial()->IsLoaded()); // shown once, not again
    Frames(55); // 1.83 s
    EXPECT_FALSE(panel.closeShown());
    Frames(6);
    EXPECT_TRUE(panel.closeShown());

    panel.Close();
    EXPECT_FALSE(panel.isOpen());
    // The closed notice loads the next one, ready a moment later.
    EXPECT_FALSE(manager.interstitial()->IsLoaded());
    Seconds(HouseAdService::LOAD_SECONDS);
    EXPECT_TRUE(manager.interstitial()->IsLoaded());
}

TEST_F(HouseAds, WithoutThePanelNothingEverLoadsAndTheCountStillStartsOver)
{
    MobileAdManager manager(house, [] { return false; });
    Seconds(HouseAdService::LOAD_SECONDS * 2);
    EXPECT_FALSE(manager.interstitial()->IsLoaded());
    for (int i = 0; i < 3; ++i)
        manager.ShowInterstitial();
    EXPECT_EQ(manager.request(), 0);
}

TEST_F(HouseAds, APanelClosedAfterItsInterstitialWasReplacedTellsNobody)
{
    InterstitialPanel& panel = MakePanel();
    auto manager = std::make_unique<MobileAdManager>(house, [] { return false; });
    Seconds(HouseAdService::LOAD_SECONDS);
    for (int i = 0; i < 3; ++i)
        manager->ShowInterstitial();
    ASSERT_TRUE(panel.isOpen());
    manager.reset(); // the screens went away while the ad showed
    panel.Close();
    EXPECT_FALSE(panel.isOpen());
}

} // namespace tk::test
