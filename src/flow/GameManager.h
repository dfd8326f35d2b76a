#pragma once
// GameManager: the controller of the game scene. It owns the game state,
// clones the chosen character when a run starts, does the end-of-run
// bookkeeping, wipes the scene between runs (telling the track and the
// carousel, which sit above it, through its events), and carries the tuning
// values the runner, camera and track read through Instance.

#include <utility>
#include <vector>

#include "flow/GameState.h"
#include "flow/RunSummary.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Ref.h"
#include "platform/core/Subscription.h"

namespace tk {
class Template;
}

namespace tk::game {

class CameraController;
class PlayerController;

class GameManager : public Component {
public:
    enum class PointCountingMode {
        ByDistance = 0,
        ByJumping = 1,
    };

    static inline Ref<GameManager> Instance;
    static inline Event<Transform&> PlayerHasBeenSpawned;
    static inline Event<GameState, GameState> GameStateChanged;
    // The scene is being wiped between runs: the track takes its holders
    // away and lays again from the first one.
    static inline Event<GameManager&> TrackCleared;
    // The runner takes the stage, or the scene is wiped: whoever shows a
    // preview of a character removes it.
    static inline Event<> PreviewDismissed;

    // The scenery under this object, found as the scene starts.
    Ref<Component> scenery;
    // Set by RestartGame; survives the reload and sends the next scene
    // straight into a run.
    static inline bool isRestart = false;
    // Games ended since the program started.
    static inline int GameCount = 0;

    int targetFrameRate = 30;
    float coinFrequency = 0.1f;
    int numberOfMovingWall = 50;
    float fftDropDownTime = 1;
    float fftThreshold = 0.1f;
    float jumpTime = 1;
    float playerSpeed = 30;
    bool lockCameraMovementX = true;
    bool lockCameraMovementY = true;
    float jumpHeight = 50;
    PointCountingMode pointCountingMode = PointCountingMode::ByJumping;
    float distancePerPoint = 500;
    int pointPerjump = 1;
    bool enableMovingWall = false;
    // How strongly the wall segments answer the music (a band value of 1
    // widens a segment by this many times its rest width over the offset).
    float fftVisualizationMagnitute = 8;
    float fftOffsetFactor = 4;
    Ref<Transform> lCenter;
    Ref<Transform> rCenter;
    Ref<PlayerController> playerController;
    const Template* playerTemplate = nullptr;
    const Template* coinTemplate = nullptr;
    Ref<CameraController> cameraController;
    Ref<SceneObject> originalPlane;
    LayerMask groundLayerMask;
    std::vector<Ref<SceneObject>> coinList;

    GameState GetGameState() const { return gameState_; }
    // Whether the manager in service is in a run.
    static bool RunUnderway() { return Instance && Instance->GetGameState() == GameState::Playing; }
    // Raises GameStateChanged(new, old) when the value changes.
    void SetGameState(GameState state);

    void PrepareGame();
    void StartGame();
    void GameOver();
    void RestartGame(float delay, bool characterSelectionCall);
    void HidePlayer();
    void ShowPlayer();
    void CleanScene();
    void ExitGame();
    // The score and the coins of the run under way (or the last one).
    RunResult RunSoFar() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    void PlayerController_PlayerDied();
    void OnGameStateChanged(GameState newState, GameState oldState);
    Routine CRRestartGame(float delay);
    Routine WaitToGetPlayerController(Ref<SceneObject> player);
    void TellRunSummary(GameState state);
    void ResetScenery();

    GameState gameState_ = GameState::Prepare;
    int64_t coinsAtRunStart_ = 0;
    Subscription playerDied_;
    Subscription stateChanged_;
};

} // namespace tk::game

namespace tk::scene {
template<typename E>
struct EnumNames;
template<>
struct EnumNames<game::GameManager::PointCountingMode> {
    static constexpr std::pair<const char*, game::GameManager::PointCountingMode> values[] = {
        { "ByDistance", game::GameManager::PointCountingMode::ByDistance },
        { "ByJumping", game::GameManager::PointCountingMode::ByJumping },
    };
};
} // namespace tk::scene

