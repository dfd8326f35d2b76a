/*
 * Follows a coin from growing in to its removal, by calling its trigger handler directly and once
 * by letting the runner reach it. The fixture loads the run scene and places one coin, and the
 * tests step frames and watch its scale, its yaw, the coin count, the sound's play count and
 * whether the object still exists.
 */
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Template.h"
#include "scoring/CoinController.h"
#include "economy/CoinManager.h"
#include "support/RunFixture.h"

namespace tk::test {

using game::CoinController;

class Coin : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        LoadRun();
        Frames(1);
        SceneObject& object = Instantiate(LoadTemplate("run_coin"), { 0, 10, 5000 }, Quat(1, 0, 0, 0));
        coin = object.GetComponent<CoinController>();
        ref = &object;
    }
    float Scale() const { return coin->transform().localScale().z; }
    float Yaw() const { return coin->transform().localEulerAngles().y; }

    CoinController* coin = nullptr;
    // Turns false once the object is destroyed, so tests check it before using `coin`, which is a
    // plain pointer, again.
    Ref<SceneObject> ref;
};

TEST_F(Coin, GrowsInForAboutASecondThenSpinsTwoDegreesAFrame)
{
    Frames(1);
    EXPECT_LT(Scale(), 0.1f);
    // Thirty frames are one second at the fixture's rate; the limit of 60 ends the wait if the
    // coin never grows.
    int grown = FramesUntil([&] { return Scale() > 1; }, 60);
    EXPECT_GE(grown, 29);
    EXPECT_LE(grown, 31);
    Frames(2);
    float yaw = Yaw();
    // 15 frames at 2 degrees each make the expected 30.
    Frames(15);
    EXPECT_NEAR(Yaw() - yaw, 30, 0.01f);
}

TEST_F(Coin, PickupSwellsShrinksAwayAndRemovesTheCoinAfterASecond)
{
    // Growing in takes about 30 frames, so after 40 the scale read next is the full size.
    Frames(40);
    float normal = Scale();
    int before = game::CoinManager::Instance->CoinPerGame();
    coin->OnTriggerEnter(Toucher("Player"));
    EXPECT_EQ(game::CoinManager::Instance->CoinPerGame(), before + 1);
    Frames(7); // ~0.25 s
    EXPECT_NEAR(Scale(), 2 * normal, 0.15f * normal);
    Frames(12); // ~0.63 s: gone from sight
    EXPECT_EQ(Scale(), 0);
    // 7 + 12 + 10 = 29 frames since the pickup, just short of a second; the two after that pass
    // it.
    Frames(10);
    EXPECT_TRUE(ref);
    Frames(2);
    EXPECT_FALSE(ref);
}

TEST_F(Coin, TheKillZoneTakesACoinUncounted)
{
    int before = game::CoinManager::Instance->CoinPerGame();
    coin->OnTriggerEnter(Toucher("DeathPlane"));
    EXPECT_TRUE(ref); // removed at the end of the frame
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(game::CoinManager::Instance->CoinPerGame(), before);
}

TEST_F(Coin, TheRunnerRunningThroughACoinCollectsIt)
{
    auto& runner = StartRun();
    Vec3 p = runner.transform().position();
    SceneObject& ahead = Instantiate(LoadTemplate("run_coin"), { p.x, 10, p.z + 40 }, Quat(1, 0, 0, 0));
    Ref<SceneObject> picked = &ahead;
    int before = game::CoinManager::Instance->CoinPerGame();
    // Leaves about 9 frames to spare. With the 30 below, some 39 have passed since the pickup,
    // more than the second the coin needs to vanish.
    Frames(45); // about 36 frames to reach it
    EXPECT_EQ(game::CoinManager::Instance->CoinPerGame(), before + 1);
    Frames(30); // gone a second after the pickup
    EXPECT_FALSE(picked);
}

TEST_F(Coin, APickupPlaysTheCoinSoundTheKillZoneNothing)
{
    HearEffects();
    game::Sound& sound = game::SoundManager::Instance->coin;
    for (auto [tag, plays] : { std::pair { "DeathPlane", 0 }, std::pair { "Player", 1 } }) {
        SCOPED_TRACE(tag);
        // A new coin for each tag, because either trigger uses the coin up.
        SceneObject& object = Instantiate(LoadTemplate("run_coin"), { 0, 10, 6000 }, Quat(1, 0, 0, 0));
        Frames(1);
        int before = sound.simultaneousPlayCount;
        object.GetComponent<CoinController>()->OnTriggerEnter(Toucher(tag));
        EXPECT_EQ(sound.simultaneousPlayCount - before, plays);
    }
}

} // namespace tk::test
