/*
 * Drives a run through Prepare, Playing and GameOver, with SetGameState announcing each change.
 * Entering Playing spawns the runner in this class's own GameStateChanged handler, and
 * PlayerHasBeenSpawned hands out its transform at the end of the frame. The runner's death leads
 * to GameOver, which sends the coins and reports the score before the state changes. After that,
 * CleanScene resets the scene in place, while RestartGame reloads it and uses isRestart to tell
 * PrepareGame whether to play at once.
 */
#include "flow/GameManager.h"

#include "audio/SoundManager.h"
#include "economy/CoinManager.h"
#include "flow/CameraController.h"
#include "flow/CharacterManager.h"
#include "flow/PlayerController.h"
#include "flow/RunSummary.h"
#include "flow/Scenery.h"
#include "online/PlayfabManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"
#include "scoring/ScoreManager.h"

namespace tk::game {

TK_COMPONENT(GameManager)
{
    type.Field("targetFrameRate", &GameManager::targetFrameRate).Range(1, 240);
    type.Field("coinFrequency", &GameManager::coinFrequency).Range(0, 1);
    type.Field("numberOfMovingWall", &GameManager::numberOfMovingWall).Range(2, 1000);
    type.Field("fftDropDownTime", &GameManager::fftDropDownTime).Range(0.001, 100);
    type.Field("fftThreshold", &GameManager::fftThreshold).Range(0, 100);
    type.Field("jumpTime", &GameManager::jumpTime).Range(0.05, 10);
    type.Field("playerSpeed", &GameManager::playerSpeed).Range(0.1, 1000);
    type.Field("lockCameraMovementX", &GameManager::lockCameraMovementX);
    type.Field("lockCameraMovementY", &GameManager::lockCameraMovementY);
    type.Field("jumpHeight", &GameManager::jumpHeight).Range(0, 1000);
    type.Field("pointCountingMode", &GameManager::pointCountingMode);
    type.Field("distancePerPoint", &GameManager::distancePerPoint).Range(0.01, 1e6);
    type.Field("pointPerjump", &GameManager::pointPerjump).Range(0, 1000);
    type.Field("enableMovingWall", &GameManager::enableMovingWall);
    type.Field("fftVisualizationMagnitute", &GameManager::fftVisualizationMagnitute).Range(0, 1000);
    type.Field("fftOffsetFactor", &GameManager::fftOffsetFactor).Range(0.01, 1000);
    type.Field("lCenter", &GameManager::lCenter).Required();
    type.Field("rCenter", &GameManager::rCenter).Required();
    // Not required, because the character the player chose can supply the template when a run
    // starts.
    type.Field("playerTemplate", &GameManager::playerTemplate);
    type.Field("coinTemplate", &GameManager::coinTemplate).Required();
    type.Field("originalPlane", &GameManager::originalPlane).Required();
    type.Field("groundLayerMask", &GameManager::groundLayerMask);
    type.Operation("StartGame", &GameManager::StartGame);
    type.Operation("GameOver", &GameManager::GameOver);
    type.Operation("CleanScene", &GameManager::CleanScene);
    type.Operation("HidePlayer", &GameManager::HidePlayer);
    type.Operation("ShowPlayer", &GameManager::ShowPlayer);
    type.Operation("ExitGame", &GameManager::ExitGame);
    type.Needs<ScoreManager>();
    type.Needs<CoinManager>();
    type.Needs<SoundManager>();
    type.Needs("PlaneManager");
    type.Needs<CharacterManager>();
}

void GameManager::OnCreate()
{
    TakeOverInstance(Instance, *this);
    ScoreManager::RunUnderway = &GameManager::RunUnderway;
}

void GameManager::OnDestroy() { ReleaseInstance(Instance, *this); }

void GameManager::OnEnable()
{
    playerDied_ = Subscription(PlayerController::PlayerDied, *this, &GameManager::PlayerController_PlayerDied);
    // Must be in place before OnStart calls PrepareGame: a restart enters Playing there, and the
    // runner is spawned by this handler.
    stateChanged_ = Subscription(GameStateChanged, *this, &GameManager::OnGameStateChanged);
}

void GameManager::OnDisable()
{
    playerDied_.Reset();
    stateChanged_.Reset();
}

void GameManager::OnStart()
{
    Time::SetTargetFrameRate(targetFrameRate);
    // Managers are tested before each use: the scene may have removed one.
    if (ScoreManager::Instance)
        ScoreManager::Instance->Reset();
    // Follows the score reset because a restart begins its run inside this call.
    PrepareGame();
    Camera* main = Camera::Main();
    cameraController = main ? main->GetComponent<CameraController>() : nullptr;
    Scenery* found = sceneObject().GetComponentInChildren<Scenery>();
    // Stored as a Component so that the reference can be tested before use; ResetScenery casts it
    // back.
    scenery = found ? dynamic_cast<Component*>(found) : nullptr;
    ResetScenery();
}

void GameManager::SetGameState(GameState state)
{
    // A repeated call raises nothing, so StartGame during a run does not spawn a second runner.
    if (state == gameState_)
        return;
    GameState old = gameState_;
    // Set before the event, so a handler that asks for the current state already gets the new one.
    gameState_ = state;
    if (GameStateChanged.HasHandlers())
        GameStateChanged.Raise(state, old);
    TellRunSummary(state);
}

void GameManager::TellRunSummary(GameState state)
{
    if (state == GameState::Playing) {
        // The pick-up count is a running total, so its value here is the base that RunSoFar
        // subtracts.
        coinsAtRunStart_ = CoinManager::Instance ? CoinManager::Instance->CoinsPickedUp() : 0;
        RunSummary::RunStarted.Raise();
    } else if (state == GameState::GameOver) {
        // GameOver comes just after the upload was sent, before any reply,
        // so the wallet still holds this run's coins.
        RunSummary::RunEnded.Raise(RunSoFar());
    }
}

RunResult GameManager::RunSoFar() const
{
    // Counted from the pick-ups, not the wallet: a backend reply in the
    // middle of a run resets the wallet's own count, at a moment that
    // depends on the network.
    int64_t coins = CoinManager::Instance ? CoinManager::Instance->CoinsPickedUp() : 0;
    int score = ScoreManager::Instance ? ScoreManager::Instance->Score() : 0;
    // With 120 pick-ups when Playing began and 135 now, the run has 15 coins.
    return { score, static_cast<int>(coins - coinsAtRunStart_) };
}

void GameManager::PrepareGame()
{
    SetGameState(GameState::Prepare);
    if (isRestart) {
        // Cleared before play begins, so the restart request is used once and a later PrepareGame
        // stops at Prepare.
        isRestart = false;
        SetGameState(GameState::Playing);
    }
}

void GameManager::StartGame() { SetGameState(GameState::Playing); }

void GameManager::OnGameStateChanged(GameState newState, GameState)
{
    if (newState != GameState::Playing)
        return;
    PreviewDismissed.Raise();
    // Stands in for the list when there is no CharacterManager, so the index check below handles
    // that case as well.
    static const std::vector<const Template*> none;
    auto& characters = CharacterManager::Instance ? CharacterManager::Instance->characters : none;
    int index = CharacterManager::CurrentCharacterIndex();
    // The stored index may not fit the list: with 5 characters, 5 or -1 gives null and the current
    // playerTemplate stays. The sign is tested first because a negative index cast to size_t would
    // become huge.
    const Template* chosen = index >= 0 && static_cast<size_t>(index) < characters.size() ? characters[index] : nullptr;
    if (chosen)
        playerTemplate = chosen;
    if (!playerTemplate)
        return;
    SceneObject& player = Instantiate(*playerTemplate);
    StartRoutine(WaitToGetPlayerController(&player));
}

Routine GameManager::WaitToGetPlayerController(Ref<SceneObject> player)
{
    co_await EndOfFrame {};
    // The runner may have been destroyed during the wait, which is why the routine holds a Ref and
    // not a plain reference.
    if (!player)
        co_return;
    playerController = player->GetComponentInChildren<PlayerController>();
    // Listeners get the transform of the object that carries the PlayerController, which may be a
    // child of the spawned root.
    if (playerController && PlayerHasBeenSpawned.HasHandlers())
        PlayerHasBeenSpawned.Raise(playerController->transform());
}

void GameManager::ResetScenery()
{
    // The cast to a reference would throw on a mismatch, but the component OnStart stores was
    // found as a Scenery.
    if (scenery)
        dynamic_cast<Scenery&>(*scenery).ResetForRun();
}

void GameManager::PlayerController_PlayerDied() { GameOver(); }

// Meant to run once per run: nothing here stops a second call from uploading, reporting and
// counting again, and only SetGameState ignores the repeat. The state changes last, so its
// listeners run after the score has been reported and GameCount raised.
void GameManager::GameOver()
{
    // The run's coins go to the backend, whose balance then replaces the
    // wallet's.
    if (PlayfabManager::Instance)
        PlayfabManager::Instance->UploadCoins(nullptr, nullptr);
    if (ScoreManager::Instance)
        ScoreManager::Instance->ReportScore();
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->gameOver, false, true, 1);
    ++GameCount;
    SetGameState(GameState::GameOver);
}

void GameManager::CleanScene()
{
    for (auto& coin : coinList)
        if (coin)
            Destroy(*coin);
    // Every entry is gone or going; dropping them keeps the list from growing
    // over a long session.
    coinList.clear();
    TrackCleared.Raise(*this);
    if (playerController)
        Destroy(playerController->sceneObject());
    PreviewDismissed.Raise();
    if (cameraController)
        cameraController->ResetPos();
    ResetScenery();
    if (ScoreManager::Instance)
        ScoreManager::Instance->Reset();
    // Comes last, so handlers of Prepare find the score reset and the camera back at its starting
    // position.
    SetGameState(GameState::Prepare);
}

void GameManager::RestartGame(float delay, bool characterSelectionCall)
{
    // A restart after character selection leaves this false, so the game waits in Prepare; any
    // other restart goes straight to Playing. It is set at once, although the scene load follows
    // only after the delay.
    isRestart = !characterSelectionCall;
    StartRoutine(CRRestartGame(delay));
}

Routine GameManager::CRRestartGame(float delay)
{
    co_await Seconds { delay };
    engine().RequestSceneLoad(engine().activeSceneName());
}

void GameManager::HidePlayer()
{
    SetShown(playerController, false);
}

void GameManager::ShowPlayer()
{
    SetShown(playerController, true);
}

void GameManager::ExitGame() { engine().RequestQuit(); }

} // namespace tk::game
