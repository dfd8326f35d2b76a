#pragma once
// UIManager: the screens of the game scene. It switches the panels between
// the main menu (with the character carousel), the run and the game-over
// screen as the game state changes; keeps the score, the best scores and the
// coin balance on screen; drives the daily-reward button and its countdown;
// guards play behind sign-in and the character's unlock; and toggles the
// exit window with the back key outside a run. A new one comes with every
// load of the game scene; its public operations are the buttons' targets.

#include <array>
#include <memory>

#include "flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace tk {
class Animator;
class Text;
}

namespace tk::game {

class ConfirmWindow;
class MobileAdManager;
class RewardUIController;

class UIManager : public Component {
public:
    // The menu's toast for a reward asked for before sign-in.
    static constexpr const char* REWARD_NEEDS_LOGIN_MESSAGE = "msg_reward_needs_login";

    Ref<SceneObject> characterSelectionUI;
    Ref<SceneObject> title;
    Ref<Text> score;
    // Each shows its figure in a child label: "Score", "Score", "Text".
    Ref<SceneObject> worldBestHolder;
    Ref<SceneObject> myBestHolder;
    Ref<SceneObject> coinHolder;
    Ref<SceneObject> newBestMessage;
    Ref<SceneObject> playBtn;
    Ref<SceneObject> restartBtn;
    Ref<SceneObject> menuButtons;
    Ref<SceneObject> dailyRewardBtn;
    Ref<Text> dailyRewardBtnText;
    Ref<SceneObject> rewardUI;
    Ref<SceneObject> requestLoginWindow;
    Ref<ConfirmWindow> confirmWindow;
    Ref<SceneObject> exitWindow;

    UIManager();
    ~UIManager() override;

    // ---- the buttons' operations ----
    void OnPlayClicked();
    void StartGame();
    void HideRequestLoginWindow();
    // Leaves the game-over screen for the menu, offering an advertisement.
    void PrepareGame();
    void EndGame();
    // From the game-over screen straight into the next run, unless an
    // advertisement came up on the way (the player then plays from the menu).
    void RestartGame();
    void GrabDailyReward();
    void ShowRewardUI(int reward);
    void HideRewardUI();
    void ShowExitWindow();
    void HideExitWindow();
    void ButtonClickSound();

    // ---- the panel sets ----
    void SetMainUI();
    void SetPlayingUI();
    void SetGameOverUI();

    MobileAdManager& adManager() { return *adManager_; }

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void GameManager_GameStateChanged(GameState newState, GameState oldState);
    void OnScoreUpdated(int newScore);
    void OnHighScoreUpdated();
    void UpdateMyBestScore(int score);
    void UpdateWorldBestScore(int score);
    void OnPurchased();
    void UpdateCoin(int coin);
    void UpdateDailyRewardButton();
    void ReadBackKey();

    std::unique_ptr<MobileAdManager> adManager_;
    Ref<Animator> scoreAnimator_;
    Ref<Animator> dailyRewardAnimator_;
    // The game's state, score, bests, purchases and coins, while enabled.
    std::array<Subscription, 7> subscriptions_;
};

} // namespace tk::game
