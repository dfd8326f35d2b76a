#pragma once
// PlaneScript: one holder of the track. When the runner enters it, it lays
// the next holder ahead; when the sweeper behind the camera enters it, it
// removes itself. A new holder scatters coins over its two lanes.

#include "flow/GameState.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Subscription.h"
#include "platform/math/MathTypes.h"

namespace tk::game {

class PlaneScript : public Component {
public:
    // Length over which coins are tried per attempt.
    static constexpr float COIN_SPACING = 100;
    static constexpr float COIN_HEIGHT = 10;
    static constexpr float COIN_GROUND_RAY = 50;

    bool originalPlane = false;
    Vec3 planeHolderSize { 0, 0, 300 };
    bool spawned = false;

    // Lays the next holder once.
    void SpawnNextPlane();
    void SpawnCoin();
    void OnGameStateChanged(GameState gameState, GameState oldGameState);

    void OnStart() override;
    void OnDestroy() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Subscription stateChanged_;
};

} // namespace tk::game
