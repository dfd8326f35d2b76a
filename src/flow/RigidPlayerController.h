#pragma once
// RigidPlayerController: the runner's motion. It advances the runner every
// frame, turns a held tap into a hop across to the other lane with a roll,
// presses it to the ground, scores, notices when it stops advancing, and
// kills it on a death plane.

#include <array>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/math/MathTypes.h"

namespace tk {
class Rigidbody;
}

namespace tk::game {

class RigidPlayerController : public Component {
public:
    static constexpr float STUCK_DIE_TIME = 0.3f;
    // Extra downward acceleration that keeps the runner on the planes.
    static constexpr float GROUND_PRESS = 500;
    static constexpr int HISTORY = 10;

    static inline Event<> PlayerHaveJump { WithEmptyHandler {} };

    int numberOfRolling() const { return numberOfRolling_; }

    int lastDirection = 1;
    Vec3 playerSpeed { 0 };
    Ref<Rigidbody> rb;
    bool onGround = true;
    float startZ = 0;
    float startJumpTime = 0;
    float playerStuckCountingDownTime = STUCK_DIE_TIME;
    std::array<Vec3, HISTORY> centerPosList {};
    float height = 0;

    // v = -1 for the left lane, +1 for the right one.
    void Jump(int v);
    void CheckOnGround();
    // -1 when the left lane is nearer, +1 otherwise (a tie goes right).
    int FindClosestLane() const;
    // Velocity over the position history and the game time it spans; shifts
    // the history.
    Vec3 GetCenterVelocity();
    void AddScoreWhenDistancePointMode();
    void Die();

    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollisionBegin(const Collision& collision) override;

private:
    Routine JumpRoutine(int dir, float startTime);
    Routine CheckPlayerStuck();
    void DieOnDeathPlane(const SceneObject& other);
    // Between hops, a runner that something else (a sliding plane) has moved
    // to the other lane counts as having last gone there.
    void FollowStandingLane();

    int numberOfRolling_ = 1;
    bool hopInFlight_ = false;
    // Game time up to which the forward motion has been applied, and the same
    // for each entry of the position history.
    float advancedUntil_ = 0;
    std::array<float, HISTORY> centerTimeList_ {};
};

} // namespace tk::game
