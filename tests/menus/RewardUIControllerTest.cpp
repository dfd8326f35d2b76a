/*
 * Steps the reward panel through its show frame by frame, from the shaking gift box to the counted
 * coins and the congratulation, and checks that the coins are credited once even if the show is
 * cut short. The fixture builds the panel from bare objects and gives the SoundManager silent
 * clips, so a sound is observed as a voice on the effects source. Credits are observed as requests
 * held by the transport, where they stay until a test answers them. Time moves only when a test
 * runs frames, so each check describes one known moment.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "menus/RewardUIController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "support/MenusFixture.h"

namespace tk::test {
namespace {

using game::RewardUIController;
using game::SoundManager;

class RewardPanel : public MenusFixture {
protected:
    void SetUp() override
    {
        MenusFixture::SetUp();
        BackendManagers();
        SceneObject& sound = engine->CreateObject("sound");
        sfx = &engine->CreateObject("effects", &sound.transform()).AddComponent<AudioSource>();
        SoundManager& manager = sound.AddComponent<SoundManager>();
        manager.sfxSource = sfx;
        manager.tick.clip = &tickClip;
        manager.rewarded.clip = &rewardedClip;
        manager.maxSimultaneousSounds = 1000; // every copy stays audible and countable
        Preferences::SetInt(SoundManager::MUSIC_PREF_KEY, SoundManager::MUSIC_OFF);

        SceneObject& root = engine->CreateObject("reward panel");
        auto child = [&](const char* name) -> SceneObject& { return engine->CreateObject(name, &root.transform()); };
        panel = &root.AddComponent<RewardUIController>();
        panel->animatedGiftBox = &child("gift").transform();
        panel->congratsText = &child("congrats");
        panel->sunburst = &child("sunburst");
        SceneObject& amount = child("amount");
        // No states or transitions are set up, because the test asks only whether the "Reward"
        // trigger was set.
        amount.AddComponent<Animator>();
        panel->reward = &amount;
        panel->rewardText = &child("counter").AddComponent<Text>();
        Frames(1);
    }
    // Voices are matched by the clip's address, so the two clips count separately although their
    // samples are identical.
    int Voices(const AudioClip& clip) const
    {
        int n = 0;
        for (const Voice& voice : sfx->oneShots())
            n += voice.clip() == &clip;
        return n;
    }
    bool Shown(const Ref<SceneObject>& object) const { return object->activeSelf(); }
    // Returns the amounts of the credit requests still held, in their held order. Other backend
    // calls are passed over by the end of their URL, and a request that has been answered no
    // longer counts.
    std::vector<int> CreditsRequested() const
    {
        std::vector<int> amounts;
        for (auto& held : transport->held)
            if (held.exchange.url.ends_with("/AddUserVirtualCurrency"))
                amounts.push_back(held.request()["Amount"].get<int>());
        return amounts;
    }

    // Thirty seconds is longer than a whole show, so no voice runs out before it is counted and
    // the number of voices equals the number of plays.
    AudioClip tickClip { "tick", std::vector<float>(AUDIO_SAMPLE_RATE * 30, 0.0f), 1 };
    AudioClip rewardedClip { "rewarded", std::vector<float>(AUDIO_SAMPLE_RATE * 30, 0.0f), 1 };
    AudioSource* sfx = nullptr;
    RewardUIController* panel = nullptr;
};

TEST_F(RewardPanel, AShowShakesBurstsCountsCreditsAndCongratulates)
{
    panel->Reward(35);
    // No frame has run yet, so these checks show that Reward itself sets the opening state.
    EXPECT_TRUE(panel->isRewarding);
    EXPECT_TRUE(panel->animatedGiftBox->sceneObject().activeSelf());
    EXPECT_FALSE(Shown(panel->congratsText));
    EXPECT_FALSE(Shown(panel->sunburst));
    EXPECT_FALSE(Shown(panel->reward));

    // Two seconds of shaking within the limits, then the burst.
    float shakeEnd = Time::time() + RewardUIController::SHAKE_SECONDS;
    std::vector<float> scales;
    // The margin of 0.05 s is more than one frame at 30 frames a second (about 0.033 s), so the
    // last frame checked still falls within the shake.
    while (Time::time() < shakeEnd - 0.05f) {
        Frames(1);
        Transform& box = *panel->animatedGiftBox;
        for (float s : { box.localScale().x, box.localScale().y, box.localScale().z })
            EXPECT_TRUE(s >= 0.9f && s <= 1.3f) << s;
        // A tilt of -10 degrees may be reported as 350. The remainder folds it into -180 to 180,
        // so 350 becomes -10 and the limit works for both directions.
        float tilt = std::remainder(box.eulerAngles().z, 360.0f);
        EXPECT_LE(std::fabs(tilt), 10.001f);
        scales.push_back(box.localScale().x);
    }
    // About 58 frames fit into the loop, so 20 only guards against one that hardly ran; differing
    // first and last scales show that the box really moved.
    EXPECT_GT(scales.size(), 20u);
    EXPECT_NE(scales.front(), scales.back());
    // The shake never exceeds 1.3, so a scale above 2 can only belong to the burst.
    FramesUntil([&] { return panel->animatedGiftBox->localScale().x > 2; }, 20);
    EXPECT_LT(panel->animatedGiftBox->localScale().x, 20 * 0.8f) << "stops short of twenty times";

    // The count: each number in turn, a tick each, the credit, then the
    // congratulation.
    std::vector<std::string> counted;
    int ticksAtRewarded = -1;
    // The condition also does the recording: it looks at the panel as the frames pass and ends the
    // wait once the rewarded sound has been heard.
    int frames = FramesUntil(
        [&] {
            std::string shown = panel->rewardText->text;
            // A number that stays up for several frames is noted once, and the text is ignored
            // while the counter's object is hidden.
            if (Shown(panel->reward) && (counted.empty() || counted.back() != shown))
                counted.push_back(shown);
            // The check ends with the 35th number because the credit may go out in the very frame
            // that shows it.
            if (counted.size() < 35) {
                EXPECT_THAT(CreditsRequested(), ::testing::IsEmpty()) << "credited after the count, at " << shown;
            }
            if (ticksAtRewarded < 0 && Voices(rewardedClip) > 0)
                ticksAtRewarded = Voices(tickClip);
            return ticksAtRewarded >= 0;
        },
        200);
    ASSERT_GT(frames, 0);
    // The loop below indexes 35 entries, so a shorter list has to stop the test here.
    ASSERT_EQ(counted.size(), 35u);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(counted[i], std::to_string(i + 1));
    EXPECT_EQ(ticksAtRewarded, 35);
    EXPECT_FALSE(panel->animatedGiftBox->sceneObject().activeSelf());
    EXPECT_THAT(CreditsRequested(), ::testing::ElementsAre(35));
    EXPECT_TRUE(Shown(panel->congratsText));
    EXPECT_TRUE(Shown(panel->sunburst));
    EXPECT_TRUE(panel->reward->GetComponent<Animator>()->IsTriggerSet("Reward"));

    // Busy for the three seconds of the congratulation: Reward and Close
    // change nothing.
    panel->Close();
    // An accepted second show would hide the congratulation and bring the gift box back, as the
    // first call did, so the checks below would notice it.
    panel->Reward(50);
    EXPECT_TRUE(panel->sceneObject().activeSelf());
    EXPECT_EQ(panel->rewardText->text, "35");
    EXPECT_TRUE(Shown(panel->congratsText)) << "no second show started";
    EXPECT_FALSE(panel->animatedGiftBox->sceneObject().activeSelf());
    // Three seconds are 90 frames: after 87 the panel must still be busy, and 4 more make 91, just
    // past the end.
    Frames(static_cast<int>(RewardUIController::CONGRATULATION_SECONDS * 30) - 3);
    EXPECT_TRUE(panel->isRewarding);
    Frames(4);
    EXPECT_FALSE(panel->isRewarding);
    EXPECT_THAT(CreditsRequested(), ::testing::ElementsAre(35)) << "credited once";
    panel->Close();
    EXPECT_FALSE(panel->sceneObject().activeSelf());
}

TEST_F(RewardPanel, AShowCutShortStillCreditsItsCoinsOnce)
{
    panel->Reward(20);
    // Thirty frames are one second, half of the shake, so the count has not begun and the credit
    // must come from the interruption.
    Frames(30);
    panel->sceneObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(panel->isRewarding);
    EXPECT_THAT(CreditsRequested(), ::testing::ElementsAre(20));

    // The panel takes the next reward as usual.
    transport->ReplyData(0, { { "PlayFabId", "P1" }, { "VirtualCurrency", "GD" }, { "BalanceChange", 20 }, { "Balance", 120 } });
    backend->DeliverReplies();
    panel->sceneObject().SetActive(true);
    panel->Reward(5);
    EXPECT_TRUE(panel->isRewarding);
    FramesUntil([&] { return !panel->isRewarding; }, 400);
    EXPECT_FALSE(panel->isRewarding);
    EXPECT_THAT(CreditsRequested(), ::testing::ElementsAre(5));
}

} // namespace
} // namespace tk::test
