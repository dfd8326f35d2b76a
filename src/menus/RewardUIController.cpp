/*
 * Plays the reward show as one routine and makes sure its coins are handed over once. Reward
 * starts the routine, which notes the amount in uncredited_, animates the box, counts up and calls
 * Credit before the congratulation. If the panel is disabled earlier, OnDisable calls the same
 * Credit for what is still pending. isRewarding spans the routine and is what makes Reward and
 * Close return early.
 */
#include "menus/RewardUIController.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "audio/SoundManager.h"
#include "online/PlayfabManager.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"

namespace tk::game {

TK_COMPONENT(RewardUIController)
{
    type.Field("animatedGiftBox", &RewardUIController::animatedGiftBox);
    type.Field("congratsText", &RewardUIController::congratsText);
    type.Field("sunburst", &RewardUIController::sunburst);
    type.Field("reward", &RewardUIController::reward);
    type.Field("rewardText", &RewardUIController::rewardText);
    type.Operation("Reward", &RewardUIController::Reward);
    type.Operation("Close", &RewardUIController::Close);
}

void RewardUIController::Reward(int rewardValue)
{
    if (isRewarding)
        return;
    StartRoutine(CRPlayRewardAnim(rewardValue));
}

void RewardUIController::Close()
{
    if (isRewarding)
        return;
    sceneObject().SetActive(false);
}

void RewardUIController::OnDisable()
{
    // After a finished show uncredited_ is already 0 and Credit does nothing. The flag is cleared
    // here because a routine cut short may not reach its own last line, and Reward and Close would
    // then stay ignored.
    Credit();
    isRewarding = false;
}

void RewardUIController::Credit()
{
    // Taking the amount and zeroing it in one step keeps the routine and OnDisable from crediting
    // the same coins twice. It is zeroed even without a manager, so the warning appears once for a
    // show.
    int amount = std::exchange(uncredited_, 0);
    if (amount <= 0)
        return;
    if (PlayfabManager::Instance)
        PlayfabManager::Instance->UpdateGold(amount, {}, {});
    else
        std::fprintf(stderr, "warning: no backend manager to credit the reward of %d coins\n", amount);
}

void RewardUIController::PlaySound(bool rewarded)
{
    if (SoundManager* sound = SoundManager::Instance.get())
        sound->PlaySound(rewarded ? sound->rewarded : sound->tick, false, true, 1);
}

Routine RewardUIController::CRPlayRewardAnim(int rewardValue)
{
    isRewarding = true;
    // A negative reward counts as 0: Credit then returns early, and the counting loop below makes
    // no pass.
    uncredited_ = std::max(rewardValue, 0);
    SetShown(congratsText, false);
    SetShown(reward, false);
    SetShown(sunburst, false);
    SetShown(animatedGiftBox, true);

    float start = Time::time();
    // A new random tilt and stretch is set about every 0.07 s, so two seconds hold at most 29
    // poses.
    while (Time::time() - start < SHAKE_SECONDS) {
        if (animatedGiftBox) {
            float tilt = Random::Range(-10.0f, 10.0f);
            animatedGiftBox->SetEulerAngles({ 0, 0, tilt });
            float x = Random::Range(0.9f, 1.3f);
            float y = Random::Range(0.9f, 1.3f);
            float z = Random::Range(0.9f, 1.3f);
            animatedGiftBox->SetLocalScale({ x, y, z });
        }
        co_await Seconds { SHAKE_STEP_SECONDS };
    }

    // The burst runs for 0.15 s of a 0.2 s growth to twenty times the size,
    // so the box leaves at about three quarters of the way.
    start = Time::time();
    // Growth starts from the last pose of the shake, so the box does not jump. From a scale of 1,
    // 0.1 s into the burst t is 0.5 and the scale is 1 + 19 * 0.5 = 10.5.
    Vec3 startScale = animatedGiftBox ? animatedGiftBox->localScale() : Vec3 { 1 };
    while (Time::time() - start < BURST_SECONDS) {
        float t = std::clamp((Time::time() - start) / 0.2f, 0.0f, 1.0f);
        if (animatedGiftBox)
            animatedGiftBox->SetLocalScale(startScale + (Vec3 { 20 } - startScale) * t);
        co_await NextFrame {};
    }

    SetShown(animatedGiftBox, false);
    SetShown(reward, true);

    // Counting takes at least 0.03 s a coin, so a reward of 50 needs 1.5 s or more.
    for (int i = 1; i <= rewardValue; ++i) {
        if (rewardText)
            rewardText->text = std::to_string(i);
        PlaySound(false);
        co_await Seconds { COUNT_STEP_SECONDS };
    }

    // Credited before the pause and the congratulation, so hiding the panel during those finds
    // nothing left to hand over.
    Credit();
    co_await Seconds { CREDIT_PAUSE_SECONDS };

    PlaySound(true);
    SetShown(congratsText, true);
    SetShown(sunburst, true);
    if (reward)
        if (auto* animator = reward->GetComponent<Animator>())
            animator->SetTrigger("Reward");
    co_await Seconds { CONGRATULATION_SECONDS };
    isRewarding = false;
}

} // namespace tk::game
