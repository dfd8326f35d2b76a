#include "flow/RigidPlayerController.h"

#include <cmath>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "flow/PlayerController.h"
#include "platform/core/ProjectSettings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Conventions.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Animator.h"
#include "scoring/ScoreManager.h"

namespace tk::game {

TK_COMPONENT(RigidPlayerController)
{
    type.Field("lastDirection", &RigidPlayerController::lastDirection).Range(-1, 1);
    type.Needs<GameManager>();
    type.Needs<ScoreManager>();
    type.Needs<SoundManager>();
}

namespace {

// Every manager is tested before use: a scene may remove one at any time.
bool IsPlaying() { return GameManager::Instance && GameManager::Instance->GetGameState() == GameState::Playing; }

bool LanesKnown() { return GameManager::Instance && GameManager::Instance->lCenter && GameManager::Instance->rCenter; }

} // namespace

void RigidPlayerController::OnCreate()
{
    rb = GetComponent<Rigidbody>();
    if (auto* box = GetComponent<BoxCollider>())
        height = box->size.y;
}

void RigidPlayerController::OnStart()
{
    // The start hop holds the height like every hop: a runner spawned on the
    // right lane crosses to the left with its y frozen. Without the freeze
    // the ground press would gather a second of downward speed under the
    // hop's arc, and the body would land with it and drop through the plane.
    Jump(-1);
    centerPosList.fill(transform().position());
    // This frame's forward step will cover the frame's elapsed time.
    advancedUntil_ = Time::time() - Time::deltaTime();
    centerTimeList_.fill(advancedUntil_);
    startZ = transform().position().z;
}

void RigidPlayerController::OnPhysicsStep()
{
    if (rb)
        rb->AddAcceleration({ 0, -GROUND_PRESS, 0 });
}

void RigidPlayerController::OnFrame()
{
    if (!IsPlaying())
        return;
    GameManager& game = *GameManager::Instance;
    if (game.pointCountingMode == GameManager::PointCountingMode::ByDistance)
        AddScoreWhenDistancePointMode();

    Vec3 v = GetCenterVelocity();
    if (v.z < game.playerSpeed / 3 && playerStuckCountingDownTime == STUCK_DIE_TIME)
        StartRoutine(CheckPlayerStuck());

    Vec3 p = transform().position();
    p.z += game.playerSpeed * 1.1f * Time::deltaTime();
    transform().SetPosition(p);
    advancedUntil_ = Time::time();

    FollowStandingLane();
    // A press on a button or any other widget is the UI's, not a hop.
    if (((Input::GetPointer() && !Input::IsPointerOverUi()) || Input::GetKey(KeyCode::Space)) && LanesKnown())
        Jump(-FindClosestLane());
}

int RigidPlayerController::FindClosestLane() const
{
    GameManager& game = *GameManager::Instance;
    float x = transform().position().x;
    return std::abs(x - game.lCenter->position().x) < std::abs(x - game.rCenter->position().x) ? -1 : 1;
}

void RigidPlayerController::FollowStandingLane()
{
    if (!hopInFlight_)
        lastDirection = FindClosestLane();
}

Vec3 RigidPlayerController::GetCenterVelocity()
{
    for (int i = 1; i < HISTORY; ++i) {
        centerPosList[i - 1] = centerPosList[i];
        centerTimeList_[i - 1] = centerTimeList_[i];
    }
    centerPosList[HISTORY - 1] = transform().position();
    centerTimeList_[HISTORY - 1] = advancedUntil_;
    // Divide by the time the entries span, not by a multiple of this frame's
    // time: one long frame (a stall, a window drag) must not read as a stop.
    // A history without elapsed time (the runner's first frame step, frames
    // of no time while the window regains focus) tells nothing about speed;
    // keep the last measurement.
    float span = centerTimeList_[HISTORY - 1] - centerTimeList_[0];
    if (span > 0)
        playerSpeed = (centerPosList[HISTORY - 1] - centerPosList[0]) / span;
    return playerSpeed;
}

void RigidPlayerController::AddScoreWhenDistancePointMode()
{
    float z = transform().position().z;
    if ((z - startZ) / GameManager::Instance->distancePerPoint >= 1) {
        startZ = z;
        if (ScoreManager::Instance)
            ScoreManager::Instance->AddScore(1);
    }
}

void RigidPlayerController::CheckOnGround()
{
    if (!IsPlaying())
        return;
    Vec3 origin = transform().position() + Vec3(0, height + 5, 0);
    LayerMask ground = ProjectSettings::Get().GetMask({ "Ground" });
    RaycastHit hit;
    onGround = Physics::SphereCast(origin, 5, { 0, -1, 0 }, &hit, height + 15, ground);
}

void RigidPlayerController::Jump(int v)
{
    CheckOnGround();
    if (!onGround || v == lastDirection)
        return;
    PlayerHaveJump.Raise();
    startJumpTime = Time::time();
    StartRoutine(JumpRoutine(v, startJumpTime));
    lastDirection = v;
    onGround = false;
    GameManager& game = *GameManager::Instance; // IsPlaying() held in CheckOnGround
    if (game.pointCountingMode == GameManager::PointCountingMode::ByJumping && ScoreManager::Instance)
        ScoreManager::Instance->AddScore(game.pointPerjump);
    if (SoundManager::Instance)
        SoundManager::Instance->PlaySound(SoundManager::Instance->jump, false, true, 1);
}

Routine RigidPlayerController::JumpRoutine(int dir, float startTime)
{
    if (!LanesKnown() || !rb)
        co_return;
    GameManager& game = *GameManager::Instance;
    rb->SetUseGravity(false);
    float startY = transform().position().y;
    float targetX = dir < 1 ? game.lCenter->position().x : game.rCenter->position().x;
    float distance = std::abs(targetX - transform().position().x);
    float hasMovedDistance = 0;
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    hopInFlight_ = true;

    while (startTime == startJumpTime && hasMovedDistance < distance && IsPlaying() && LanesKnown()) {
        float delta = Time::deltaTime() * static_cast<float>(dir) * distance / game.jumpTime;
        Vec3 p = transform().position();
        p.x += delta;
        float progress = hasMovedDistance / distance;
        float arc = 2 * progress - 1;
        p.y = startY + game.jumpHeight * (1 - arc * arc);
        transform().SetPosition(p);
        hasMovedDistance += std::abs(delta);

        float q = std::clamp(hasMovedDistance / distance, 0.0f, 1.0f);
        float full = static_cast<float>(numberOfRolling_) * 360;
        float angle = math::Lerp(0.0f, full, dir < 0 ? q : 1 - q);
        transform().SetLocalEulerAngles({ 0, 0, angle });
        co_await EndOfFrame {};
    }

    if (startTime != startJumpTime)
        co_return; // the newer hop owns the body and the flag
    hopInFlight_ = false;
    if (!IsPlaying())
        co_return;
    Vec3 p = transform().position();
    transform().SetPosition({ targetX, p.y, p.z });
    rb->SetConstraints(RigidbodyConstraints::None);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rb->SetUseGravity(true);
}

Routine RigidPlayerController::CheckPlayerStuck()
{
    playerStuckCountingDownTime -= Time::deltaTime();
    while (playerStuckCountingDownTime > 0) {
        Vec3 v = GetCenterVelocity();
        if (!GameManager::Instance || v.z > GameManager::Instance->playerSpeed * 0.5f) {
            playerStuckCountingDownTime = STUCK_DIE_TIME;
            co_return;
        }
        playerStuckCountingDownTime -= Time::deltaTime();
        co_await EndOfFrame {};
    }
    if (IsPlaying())
        Die();
}

void RigidPlayerController::Die()
{
    if (rb) {
        rb->SetConstraints(RigidbodyConstraints::None);
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
    }
    if (auto* player = GetComponent<PlayerController>())
        player->Die();
    if (auto* animator = sceneObject().GetComponentInChildren<Animator>())
        animator->SetTrigger("Die");
}

void RigidPlayerController::DieOnDeathPlane(const SceneObject& other)
{
    if (other.CompareTag("DeathPlane") && IsPlaying())
        Die();
}

void RigidPlayerController::OnTriggerEnter(Collider& other) { DieOnDeathPlane(other.sceneObject()); }

void RigidPlayerController::OnCollisionBegin(const Collision& collision)
{
    if (collision.collider)
        DieOnDeathPlane(collision.collider->sceneObject());
}

} // namespace tk::game
