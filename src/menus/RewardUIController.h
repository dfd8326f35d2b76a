#pragma once
// RewardUIController: the reward panel. Reward(amount) plays its show: the
// gift box shakes for two seconds and bursts, a counter runs up to the
// amount with a tick each, the coins are credited on the backend, and a
// congratulation with a sunburst ends it. While it plays, Reward and Close
// are ignored.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Text;
}

namespace tk::game {

class RewardUIController : public Component {
public:
    static constexpr float SHAKE_SECONDS = 2.0f;
    static constexpr float SHAKE_STEP_SECONDS = 0.07f;
    static constexpr float BURST_SECONDS = 0.15f;
    static constexpr float COUNT_STEP_SECONDS = 0.03f;
    static constexpr float CREDIT_PAUSE_SECONDS = 0.2f;
    static constexpr float CONGRATULATION_SECONDS = 3.0f;

    Ref<Transform> animatedGiftBox;
    Ref<SceneObject> congratsText;
    Ref<SceneObject> sunburst;
    // Shows the amount; its Animator gets the trigger "Reward" at the end.
    Ref<SceneObject> reward;
    Ref<Text> rewardText;
    bool isRewarding = false;

    void Reward(int rewardValue);
    void Close();

    // A show cut short (the panel hidden from outside) still credits its
    // coins and leaves the panel ready for the next one.
    void OnDisable() override;

private:
    Routine CRPlayRewardAnim(int rewardValue);
    void Credit();
    void PlaySound(bool rewarded);

    // Coins of the show under way not yet handed to the backend.
    int uncredited_ = 0;
};

} // namespace tk::game
