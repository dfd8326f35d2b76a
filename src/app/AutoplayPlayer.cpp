#include "app/AutoplayPlayer.h"

#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "flow/RigidPlayerController.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "track/BrokenPlane.h"

namespace tk::app {

using game::GameManager;
using game::GameState;

namespace {

// Where the scripted pointer presses: the middle of a 540 x 960 window.
constexpr Vec2 TAP_POINT { 270, 480 };

} // namespace

void AutoplayPlayer::OnFrame()
{
    if (!GameManager::Instance)
        return;
    GameState state = GameManager::Instance->GetGameState();
    if (state != lastState_) {
        lastState_ = state;
        Hold(false);
        menus_.StateChanged(state);
    }
    if (state == GameState::Playing)
        PlayRun();
    else
        menus_.Step(state);
}

void AutoplayPlayer::Hold(bool hold)
{
    if (hold == holding_)
        return;
    holding_ = hold;
    if (hold)
        input_.PressPointer(TAP_POINT);
    else
        input_.ReleasePointer();
}

void AutoplayPlayer::PlayRun()
{
    GameManager& game = *GameManager::Instance;
    if (!game.playerController || !game.lCenter || !game.rCenter)
        return;
    auto* runner = game.playerController->GetComponent<game::RigidPlayerController>();
    if (!runner)
        return;
    if (holding_) {
        // Let go as soon as the hop is under way, or the runner would hop
        // straight back on landing.
        if (runner->startJumpTime != hopAtPress_)
            Hold(false);
        return;
    }
    Vec3 p = runner->transform().position();
    int lane = runner->FindClosestLane();
    float here = (lane < 0 ? game.lCenter : game.rCenter)->position().x;
    float there = (lane < 0 ? game.rCenter : game.lCenter)->position().x;
    // Mid-hop a new hold would only send the runner straight back when it
    // lands.
    if (Time::time() - runner->startJumpTime < game.jumpTime + HOP_MARGIN)
        return;
    if (Time::time() < lapseUntil_)
        return;
    bool stay = LaneClear(here, p.y, p.z, p.z + LOOK_AHEAD);
    if (stay) {
        needDrawn_ = false;
    } else if (!needDrawn_) {
        // One draw per moment the lane asks for a hop.
        needDrawn_ = true;
        if (std::bernoulli_distribution(LAPSE_CHANCE)(lapses_)) {
            lapseUntil_ = Time::time()
                + std::uniform_real_distribution<float>(LAPSE_MIN_SECONDS, LAPSE_MAX_SECONDS)(lapses_);
            return;
        }
    }
    if (stay && !CoinAhead(there, p.z))
        return;
    if (!LaneClear(there, p.y, p.z + LANDING_FROM, p.z + LANDING_TO))
        return;
    hopAtPress_ = runner->startJumpTime;
    Hold(true);
}

bool AutoplayPlayer::CoinAhead(float x, float z) const
{
    LayerMask coins = ProjectSettings::Get().GetMask({ "Coin" });
    RaycastHit hit;
    // Coins float at y = 10 over the lane's line; the hop only comes down low
    // enough to touch them near its end, a hop's length ahead.
    Vec3 start { x, COIN_HEIGHT, z + COIN_FROM };
    return Physics::Raycast(start, { 0, 0, 1 }, LANDING_TO - COIN_FROM, &hit, coins, QueryTriggers::Collide);
}

bool AutoplayPlayer::LaneClear(float x, float y, float fromZ, float toZ) const
{
    const ProjectSettings& settings = ProjectSettings::Get();
    LayerMask ground = settings.GetMask({ "Ground" });
    LayerMask blocking = settings.GetMask({ "Obstacle" });
    RaycastHit hit;
    for (float z = fromZ; z <= toZ; z += SAMPLE_STEP) {
        Vec3 above { x, GROUND_PROBE_TOP, z };
        if (!Physics::Raycast(above, { 0, -1, 0 }, GROUND_PROBE_LENGTH, &hit, ground, QueryTriggers::Ignore))
            return false;
        // A plane that breaks under the runner is no ground to stay on.
        if (hit.collider && hit.collider->sceneObject().GetComponentInParent<game::BrokenPlane>())
            return false;
    }
    Vec3 start { x, y, fromZ };
    return !Physics::Raycast(start, { 0, 0, 1 }, toZ - fromZ, &hit, blocking, QueryTriggers::Collide);
}

} // namespace tk::app
