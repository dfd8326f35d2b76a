/*
 * Switches the menu between its main, playing and game-over panel sets and keeps its labels
 * current. Events from the game, score, backend, coin and purchase classes arrive through
 * subscriptions held between OnEnable and OnDisable, while the daily reward button and the back
 * key are polled each frame. Play goes from OnPlayClicked to StartGame, which sets the game state;
 * the panels follow when the state change is announced. References from the scene and the
 * managers' instances may be missing, and the step that needs one is then skipped.
 */
#include "menus/UIManager.h"

#include <string>

#include "flow/GameManager.h"
#include "online/MobileAdManager.h"
#include "online/PlayfabManager.h"
#include "online/SceneNames.h"
#include "online/ToastManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "scoring/CoinManager.h"
#include "scoring/ScoreManager.h"

#include "menus/CharacterScroller.h"
#include "online/ConfirmWindow.h"
#include "menus/DailyRewardController.h"
#include "menus/RewardUIController.h"
#include "menus/Utilities.h"

namespace tk::game {

TK_COMPONENT(UIManager)
{
    type.Field("characterSelectionUI", &UIManager::characterSelectionUI);
    type.Field("title", &UIManager::title);
    type.Field("score", &UIManager::score);
    type.Field("worldBestHolder", &UIManager::worldBestHolder);
    type.Field("myBestHolder", &UIManager::myBestHolder);
    type.Field("coinHolder", &UIManager::coinHolder);
    type.Field("newBestMessage", &UIManager::newBestMessage);
    type.Field("playBtn", &UIManager::playBtn);
    type.Field("restartBtn", &UIManager::restartBtn);
    type.Field("menuButtons", &UIManager::menuButtons);
    type.Field("dailyRewardBtn", &UIManager::dailyRewardBtn);
    type.Field("dailyRewardBtnText", &UIManager::dailyRewardBtnText);
    type.Field("rewardUI", &UIManager::rewardUI);
    type.Field("requestLoginWindow", &UIManager::requestLoginWindow);
    type.Field("confirmWindow", &UIManager::confirmWindow);
    type.Field("exitWindow", &UIManager::exitWindow);
    type.Operation("OnPlayClicked", &UIManager::OnPlayClicked);
    type.Operation("StartGame", &UIManager::StartGame);
    type.Operation("HideRequestLoginWindow", &UIManager::HideRequestLoginWindow);
    type.Operation("PrepareGame", &UIManager::PrepareGame);
    type.Operation("EndGame", &UIManager::EndGame);
    type.Operation("RestartGame", &UIManager::RestartGame);
    type.Operation("GrabDailyReward", &UIManager::GrabDailyReward);
    type.Operation("HideRewardUI", &UIManager::HideRewardUI);
    type.Operation("ShowExitWindow", &UIManager::ShowExitWindow);
    type.Operation("HideExitWindow", &UIManager::HideExitWindow);
    type.Operation("ButtonClickSound", &UIManager::ButtonClickSound);
}

namespace {

void Show(const Ref<SceneObject>& object, bool shown)
{
    if (object)
        object->SetActive(shown);
}

// Writes `value` into the label of the child named `child`.
void SetChildLabel(SceneObject& holder, std::string_view child, const std::string& value)
{
    // Only direct children are searched, and the first one with both the name and a Text is
    // written. Without such a child nothing changes.
    for (Transform* t : holder.transform().children())
        if (t->sceneObject().name() == child)
            if (auto* label = t->sceneObject().GetComponent<Text>()) {
                label->text = value;
                return;
            }
}

} // namespace

// MobileAdManager is a complete type here, as destroying the one that adManager_ owns requires.
UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::OnCreate()
{
    // The animators are looked up once and kept; they stay null where the object or its Animator
    // is absent, which the users of both test.
    scoreAnimator_ = score ? score->GetComponent<Animator>() : nullptr;
    dailyRewardAnimator_ = dailyRewardBtn ? dailyRewardBtn->GetComponent<Animator>() : nullptr;
    // PrepareGame and RestartGame use adManager_ without a test, so they rely on OnCreate having
    // run.
    adManager_ = std::make_unique<MobileAdManager>();
}

void UIManager::OnEnable()
{
    // The handlers capture a Ref instead of the bare this and test it on each call, so one that
    // runs when the Ref is empty does nothing.
    Ref<UIManager> self = this;
    stateToken_ = GameManager::GameStateChanged.Subscribe([self](GameState newState, GameState oldState) {
        if (self)
            self->GameManager_GameStateChanged(newState, oldState);
    });
    scoreToken_ = ScoreManager::ScoreUpdated.Subscribe([self](int s) {
        if (self)
            self->OnScoreUpdated(s);
    });
    highscoreToken_ = ScoreManager::HighscoreUpdated.Subscribe([self] {
        if (self)
            self->OnHighScoreUpdated();
    });
    myBestToken_ = PlayfabManager::MyBestUpdated.Subscribe([self](int s) {
        if (self)
            self->UpdateMyBestScore(s);
    });
    worldBestToken_ = PlayfabManager::WorldBestUpdated.Subscribe([self](int s) {
        if (self)
            self->UpdateWorldBestScore(s);
    });
    purchasedToken_ = ConfirmWindow::Purchased.Subscribe([self] {
        if (self)
            self->OnPurchased();
    });
    coinToken_ = CoinManager::CoinsUpdated.Subscribe([self](int coin) {
        if (self)
            self->UpdateCoin(coin);
    });
}

void UIManager::OnDisable()
{
    // Each token goes back to the event that issued it. An event added to OnEnable needs its line
    // here too, or enabling the menu again would subscribe a second handler.
    GameManager::GameStateChanged.Unsubscribe(stateToken_);
    ScoreManager::ScoreUpdated.Unsubscribe(scoreToken_);
    ScoreManager::HighscoreUpdated.Unsubscribe(highscoreToken_);
    PlayfabManager::MyBestUpdated.Unsubscribe(myBestToken_);
    PlayfabManager::WorldBestUpdated.Unsubscribe(worldBestToken_);
    ConfirmWindow::Purchased.Unsubscribe(purchasedToken_);
    CoinManager::CoinsUpdated.Unsubscribe(coinToken_);
}

void UIManager::OnStart() { SetMainUI(); }

void UIManager::OnFrame()
{
    UpdateDailyRewardButton();
    ReadBackKey();
}

// ---- events ----

void UIManager::GameManager_GameStateChanged(GameState newState, GameState)
{
    // Only these two states change the panels here; the main set is put up by OnStart and
    // PrepareGame.
    if (newState == GameState::GameOver)
        SetGameOverUI();
    else if (newState == GameState::Playing)
        SetPlayingUI();
}

void UIManager::OnScoreUpdated(int)
{
    // The label takes the manager's current score and not the event's argument, so without a
    // manager the text stays as it was, though the animation still plays.
    if (score && ScoreManager::Instance)
        score->text = std::to_string(ScoreManager::Instance->Score());
    if (scoreAnimator_)
        scoreAnimator_->Play("NewScore");
}

// The message stays up through the game-over screen, as SetGameOverUI leaves it alone; the main
// and playing sets and StartGame hide it.
void UIManager::OnHighScoreUpdated() { Show(newBestMessage, true); }

void UIManager::UpdateMyBestScore(int best)
{
    if (!myBestHolder)
        return;
    // The label is written before the holder is shown, so the holder does not appear with an old
    // number.
    SetChildLabel(*myBestHolder, scene_names::HOLDER_SCORE, std::to_string(best));
    myBestHolder->SetActive(true);
}

void UIManager::UpdateWorldBestScore(int best)
{
    if (!worldBestHolder)
        return;
    SetChildLabel(*worldBestHolder, scene_names::HOLDER_SCORE, std::to_string(best));
    worldBestHolder->SetActive(true);
}

void UIManager::OnPurchased()
{
    // The event carries no item, so which character gets unlocked is left to the scroller.
    if (CharacterScroller::Instance)
        CharacterScroller::Instance->UnlockCharacter();
}

void UIManager::UpdateCoin(int coin)
{
    if (!coinHolder)
        return;
    SetChildLabel(*coinHolder, scene_names::HOLDER_COINS, std::to_string(coin));
    coinHolder->SetActive(true);
}

// ---- panel sets ----

void UIManager::SetMainUI()
{
    Show(newBestMessage, false);
    Show(title, true);
    if (score)
        score->sceneObject().SetActive(false);
    Show(dailyRewardBtn, true);
    Show(playBtn, true);
    Show(restartBtn, false);
    Show(characterSelectionUI, true);
    Show(menuButtons, true);
}

void UIManager::SetPlayingUI()
{
    Show(newBestMessage, false);
    Show(title, false);
    if (score)
        score->sceneObject().SetActive(true);
    Show(dailyRewardBtn, false);
    Show(playBtn, false);
    Show(restartBtn, false);
    Show(characterSelectionUI, false);
    Show(menuButtons, false);
}

void UIManager::SetGameOverUI()
{
    // Unlike the main set, this one keeps the score visible and offers restart in place of play.
    // newBestMessage is deliberately absent from the list, since hiding it here would remove a
    // best score announced during the run.
    Show(title, false);
    if (score)
        score->sceneObject().SetActive(true);
    Show(dailyRewardBtn, true);
    Show(playBtn, false);
    Show(restartBtn, true);
    Show(characterSelectionUI, false);
    Show(menuButtons, true);
}

// ---- operations ----

void UIManager::OnPlayClicked()
{
    // The login is checked only here. StartGame is an operation of its own and runs without that
    // test when called directly.
    if (PlayfabManager::Instance && PlayfabManager::Instance->IsLogin())
        StartGame();
    else
        Show(requestLoginWindow, true);
}

void UIManager::StartGame()
{
    Show(newBestMessage, false);
    Show(requestLoginWindow, false);
    CharacterScroller* carousel = CharacterScroller::Instance.get();
    // Nothing starts while hasMoved is set on the carousel, but the two windows above have already
    // been hidden.
    if (carousel && carousel->hasMoved)
        return;
    // A locked character leads to the confirmation window and not to a game. A purchase comes back
    // through OnPurchased, which only unlocks, so play has to be pressed again.
    if (carousel && !carousel->IsUnlocked()) {
        if (confirmWindow)
            confirmWindow->Show(carousel->CurrentCharacterName());
        return;
    }
    Show(menuButtons, false);
    // The character is selected before the state changes, so whatever reacts to Playing already
    // finds the choice made.
    if (carousel)
        carousel->SelectCharacter();
    if (GameManager::Instance)
        GameManager::Instance->SetGameState(GameState::Playing);
}

void UIManager::HideRequestLoginWindow() { Show(requestLoginWindow, false); }

void UIManager::PrepareGame()
{
    // The ad is asked for first, then the old run is cleared and the main set is put back.
    adManager_->ShowInterstitial();
    if (GameManager::Instance)
        GameManager::Instance->CleanScene();
    SetMainUI();
}

void UIManager::EndGame()
{
    if (GameManager::Instance)
        GameManager::Instance->GameOver();
}

void UIManager::RestartGame()
{
    // Comparing the ad count before and after tells whether PrepareGame showed one. If it stays at
    // 3, play goes on at once; if it becomes 4, the main menu is left up and the player presses
    // play.
    int shownBefore = adManager_->shown();
    PrepareGame();
    if (adManager_->shown() == shownBefore)
        OnPlayClicked();
}

void UIManager::GrabDailyReward()
{
    if (!PlayfabManager::Instance || !PlayfabManager::Instance->IsLogin()) {
        ShowToast(REWARD_NEEDS_LOGIN_MESSAGE);
        return;
    }
    DailyRewardController* daily = DailyRewardController::Instance.get();
    if (!daily || !daily->CanRewardNow())
        return;
    // The draw is passed to the panel before the next reward time is reset. CanRewardNow above
    // guards both steps, so a click made too early draws nothing and leaves the timer alone.
    ShowRewardUI(daily->DrawReward());
    daily->ResetNextRewardTime();
}

void UIManager::ShowRewardUI(int reward)
{
    if (!rewardUI)
        return;
    // The panel is activated before Reward, so its show starts on a visible panel.
    rewardUI->SetActive(true);
    if (auto* panel = rewardUI->GetComponent<RewardUIController>())
        panel->Reward(reward);
}

void UIManager::HideRewardUI()
{
    // Closing goes through the panel's own Close, which refuses while a show is playing; switching
    // rewardUI off directly would cut the show short.
    if (rewardUI)
        if (auto* panel = rewardUI->GetComponent<RewardUIController>())
            panel->Close();
}

void UIManager::ShowExitWindow() { Show(exitWindow, true); }
void UIManager::HideExitWindow() { Show(exitWindow, false); }

void UIManager::ButtonClickSound() { Utilities::ButtonClickSound(); }

// ---- each frame ----

void UIManager::UpdateDailyRewardButton()
{
    DailyRewardController* daily = DailyRewardController::Instance.get();
    // Nothing is updated while the button is hidden, as during play, or while daily rewards are
    // disabled.
    if (!daily || daily->disable || !dailyRewardBtn || !dailyRewardBtn->activeInHierarchy())
        return;
    if (daily->CanRewardNow()) {
        if (dailyRewardBtnText)
            dailyRewardBtnText->text = Localization::Get("daily_reward");
        if (dailyRewardAnimator_)
            dailyRewardAnimator_->SetTrigger("activate");
        return;
    }
    // The countdown text is built anew on each call. With 1 hour, 2 minutes and 5 seconds left,
    // the localized format receives 1, 2 and 5.
    TimeSpan left = daily->TimeUntilReward();
    if (dailyRewardBtnText)
        dailyRewardBtnText->text =
            Format(Localization::Get("daily_reward_timer"), left.Hours(), left.Minutes(), left.Seconds()).text;
    if (dailyRewardAnimator_)
        dailyRewardAnimator_->SetTrigger("deactivate");
}

void UIManager::ReadBackKey()
{
    if (!Input::GetKeyDown(KeyCode::Back))
        return;
    // The key is ignored during a run. With no GameManager the menu counts as not playing, and the
    // key still works.
    if (GameManager::Instance && GameManager::Instance->GetGameState() == GameState::Playing)
        return;
    // The same key opens and closes the window: one press shows it, the next hides it.
    if (exitWindow)
        exitWindow->SetActive(!exitWindow->activeSelf());
}

} // namespace tk::game
