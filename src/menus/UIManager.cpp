#include "menus/UIManager.h"

#include <string>

#include "economy/CoinManager.h"
#include "flow/GameManager.h"
#include "online/MobileAdManager.h"
#include "online/PlayfabManager.h"
#include "online/SceneNames.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToastManager.h"
#include "scoring/ScoreManager.h"

#include "menus/CharacterScroller.h"
#include "menus/ConfirmWindow.h"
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

// Writes `value` into the label of the child named `child`.
void SetChildLabel(SceneObject& holder, std::string_view child, const std::string& value)
{
    if (SceneObject* found = holder.FindChild(child))
        if (auto* label = found->GetComponent<Text>())
            label->text = value;
}

} // namespace

UIManager::UIManager() = default;
UIManager::~UIManager() = default;

void UIManager::OnCreate()
{
    scoreAnimator_ = score ? score->GetComponent<Animator>() : nullptr;
    dailyRewardAnimator_ = dailyRewardBtn ? dailyRewardBtn->GetComponent<Animator>() : nullptr;
    adManager_ = std::make_unique<MobileAdManager>();
}

void UIManager::OnEnable()
{
    subscriptions_[0] = Subscription(GameManager::GameStateChanged, *this, &UIManager::GameManager_GameStateChanged);
    subscriptions_[1] = Subscription(ScoreManager::ScoreUpdated, *this, &UIManager::OnScoreUpdated);
    subscriptions_[2] = Subscription(ScoreManager::HighscoreUpdated, *this, &UIManager::OnHighScoreUpdated);
    subscriptions_[3] = Subscription(PlayfabManager::MyBestUpdated, *this, &UIManager::UpdateMyBestScore);
    subscriptions_[4] = Subscription(PlayfabManager::WorldBestUpdated, *this, &UIManager::UpdateWorldBestScore);
    subscriptions_[5] = Subscription(ConfirmWindow::Purchased, *this, &UIManager::OnPurchased);
    subscriptions_[6] = Subscription(CoinManager::CoinsUpdated, *this, &UIManager::UpdateCoin);
}

void UIManager::OnDisable()
{
    for (Subscription& subscription : subscriptions_)
        subscription.Reset();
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
    if (newState == GameState::GameOver)
        SetGameOverUI();
    else if (newState == GameState::Playing)
        SetPlayingUI();
}

void UIManager::OnScoreUpdated(int)
{
    if (score && ScoreManager::Instance)
        score->text = std::to_string(ScoreManager::Instance->Score());
    if (scoreAnimator_)
        scoreAnimator_->Play("NewScore");
}

void UIManager::OnHighScoreUpdated() { SetShown(newBestMessage, true); }

void UIManager::UpdateMyBestScore(int best)
{
    if (!myBestHolder)
        return;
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
    SetShown(newBestMessage, false);
    SetShown(title, true);
    SetShown(score, false);
    SetShown(dailyRewardBtn, true);
    SetShown(playBtn, true);
    SetShown(restartBtn, false);
    SetShown(characterSelectionUI, true);
    SetShown(menuButtons, true);
}

void UIManager::SetPlayingUI()
{
    SetShown(newBestMessage, false);
    SetShown(title, false);
    SetShown(score, true);
    SetShown(dailyRewardBtn, false);
    SetShown(playBtn, false);
    SetShown(restartBtn, false);
    SetShown(characterSelectionUI, false);
    SetShown(menuButtons, false);
}

void UIManager::SetGameOverUI()
{
    SetShown(title, false);
    SetShown(score, true);
    SetShown(dailyRewardBtn, true);
    SetShown(playBtn, false);
    SetShown(restartBtn, true);
    SetShown(characterSelectionUI, false);
    SetShown(menuButtons, true);
}

// ---- operations ----

void UIManager::OnPlayClicked()
{
    if (PlayfabManager::Instance && PlayfabManager::Instance->IsLogin())
        StartGame();
    else
        SetShown(requestLoginWindow, true);
}

void UIManager::StartGame()
{
    SetShown(newBestMessage, false);
    SetShown(requestLoginWindow, false);
    CharacterScroller* carousel = CharacterScroller::Instance.get();
    // hasMoved is cleared when the carousel reads the next press; a press
    // that came in this very frame (a quick tap, pressed and released at
    // once) began after any drag ended, so it is a tap whatever the flag says.
    if (carousel && carousel->hasMoved && !Input::GetPointerDown())
        return;
    if (carousel && !carousel->IsUnlocked()) {
        if (confirmWindow)
            confirmWindow->Show(carousel->CurrentCharacterName());
        return;
    }
    SetShown(menuButtons, false);
    if (carousel)
        carousel->SelectCharacter();
    if (GameManager::Instance)
        GameManager::Instance->SetGameState(GameState::Playing);
}

void UIManager::HideRequestLoginWindow() { SetShown(requestLoginWindow, false); }

void UIManager::PrepareGame()
{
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
    int shownBefore = adManager_->shown();
    PrepareGame();
    if (adManager_->shown() == shownBefore)
        OnPlayClicked();
}

void UIManager::GrabDailyReward()
{
    if (!PlayfabManager::Instance || !PlayfabManager::Instance->IsLogin()) {
        ShowPhraseToast(REWARD_NEEDS_LOGIN_MESSAGE);
        return;
    }
    DailyRewardController* daily = DailyRewardController::Instance.get();
    if (!daily || !daily->CanRewardNow())
        return;
    ShowRewardUI(daily->DrawReward());
    daily->ResetNextRewardTime();
}

void UIManager::ShowRewardUI(int reward)
{
    if (!rewardUI)
        return;
    rewardUI->SetActive(true);
    if (auto* panel = rewardUI->GetComponent<RewardUIController>())
        panel->Reward(reward);
}

void UIManager::HideRewardUI()
{
    if (rewardUI)
        if (auto* panel = rewardUI->GetComponent<RewardUIController>())
            panel->Close();
}

void UIManager::ShowExitWindow() { SetShown(exitWindow, true); }
void UIManager::HideExitWindow() { SetShown(exitWindow, false); }

void UIManager::ButtonClickSound() { Utilities::ButtonClickSound(); }

// ---- each frame ----

void UIManager::UpdateDailyRewardButton()
{
    DailyRewardController* daily = DailyRewardController::Instance.get();
    if (!daily || daily->disable || !dailyRewardBtn || !dailyRewardBtn->activeInHierarchy())
        return;
    if (daily->CanRewardNow()) {
        if (dailyRewardBtnText)
            dailyRewardBtnText->text = Localization::Get("daily_reward");
        if (dailyRewardAnimator_)
            dailyRewardAnimator_->SetTrigger("activate");
        return;
    }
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
    if (GameManager::Instance && GameManager::Instance->GetGameState() == GameState::Playing)
        return;
    if (exitWindow)
        exitWindow->SetActive(!exitWindow->activeSelf());
}

} // namespace tk::game
