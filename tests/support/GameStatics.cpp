/*
 * Puts the game's static state back by hand: instance pointers become null, events are reset, a
 * flag and a counter return to their first values, and the default language table is loaded again.
 * GameFixture calls it after the engine's set-up and once more after its tear-down. A static added
 * to one of these classes needs a line here too, or what one test leaves in it reaches the next.
 */
#include "support/GameStatics.h"

#include <string>

#include "audio/SoundManager.h"
#include "economy/CoinManager.h"
#include "flow/BottomTrigger.h"
#include "flow/CharacterManager.h"
#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "flow/RigidPlayerController.h"
#include "flow/RunSummary.h"
#include "menus/AppInfo.h"
#include "menus/CharacterScroller.h"
#include "menus/ConfirmWindow.h"
#include "menus/DailyRewardController.h"
#include "menus/ScreenshotSharer.h"
#include "menus/StoredTime.h"
#include "online/MobileAdManager.h"
#include "online/PlayfabManager.h"
#include "platform/l10n/Localization.h"
#include "platform/ui/ToastManager.h"
#include "scoring/ScoreManager.h"
#include "track/LevelSpawner.h"
#include "track/PlaneManager.h"
#include "track/WallManager.h"

namespace tk::game {

void GameStatics::Reset()
{
    // No step reads an earlier value, so the state a test ended in does not matter, nor do two
    // calls in a row.
    GameManager::Instance = nullptr;
    GameManager::PlayerHasBeenSpawned.Reset();
    GameManager::GameStateChanged.Reset();
    GameManager::TrackCleared.Reset();
    GameManager::PreviewDismissed.Reset();
    GameManager::isRestart = false;
    // Without this line, a count of 3 left by one test would be where the next one starts
    // counting.
    GameManager::GameCount = 0;
    PlayerController::PlayerDied.Reset();
    RigidPlayerController::PlayerHaveJump.Reset();
    BottomTrigger::PlayerGotStuck.Reset();
    RunSummary::RunStarted.Reset();
    RunSummary::RunEnded.Reset();
    RunSummary::HolderLaid.Reset();

    CharacterManager::Instance = nullptr;
    DailyRewardController::Instance = nullptr;
    StoredTime::ForgetWarnings();
    AppInfo::Instance = nullptr;
    ScreenshotSharer::Instance = nullptr;
    CharacterScroller::Instance = nullptr;

    SoundManager::Instance = nullptr;
    SoundManager::MusicStatusChanged.Reset();
    SoundManager::SoundStatusChanged.Reset();

    PlayfabManager::Instance = nullptr;
    PlayfabManager::InventoryUpdated.Reset();
    PlayfabManager::MyBestUpdated.Reset();
    PlayfabManager::WorldBestUpdated.Reset();
    ToastManager::Instance = nullptr;
    // The game starts with the shipped Korean table.
    Localization::Load(std::string(TK_SOURCE_ASSETS_DIR) + "/l10n", Localization::DEFAULT_LANGUAGE);
    ConfirmWindow::Purchased.Reset();
    MobileAdManager::InterstitialShown.Reset();

    // A test that checks whether an instance exists must not get its answer from an earlier test's
    // component.
    ScoreManager::Instance = nullptr;
    // Resetting an event does not always leave it without handlers: ScoreUpdated still counts one
    // afterwards, the empty handler it is made with.
    ScoreManager::ScoreUpdated.Reset();
    ScoreManager::HighscoreUpdated.Reset();
    CoinManager::Instance = nullptr;
    CoinManager::CoinsUpdated.Reset();

    PlaneManager::Instance = nullptr;
    WallManager::Instance = nullptr;
    LevelSpawner::Instance = nullptr;
}

} // namespace tk::game
