/*
 * Follows the runner at the offset measured in OnStart, and does so only while the game is
 * Playing. The runner arrives through PlayerHasBeenSpawned, so the component must be enabled
 * before the spawn to hear of it. ResetPos, FixPosition and Shake write the same transform
 * directly, without the smoothing.
 */
#include "flow/CameraController.h"

#include "flow/GameManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/math/SmoothDamp.h"
#include "platform/gpu/Shader.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(CameraController)
{
    type.Field("playerTransform", &CameraController::playerTransform);
    type.Field("smoothTime", &CameraController::smoothTime).Range(0.001, 10);
    type.Field("shakeDuration", &CameraController::shakeDuration).Range(0, 10);
    type.Field("shakeAmount", &CameraController::shakeAmount).Range(0, 100);
    type.Field("decreaseFactor", &CameraController::decreaseFactor).Range(0, 100);
    type.Operation("ShakeCamera", &CameraController::ShakeCamera);
    type.Operation("FixPosition", &CameraController::FixPosition);
    type.Needs<GameManager>();
}

void CameraController::OnEnable()
{
    Ref<CameraController> self = this;
    // The handler holds a Ref and tests it, so an event raised after the component has gone does
    // nothing.
    spawnedToken_ = GameManager::PlayerHasBeenSpawned.Subscribe([self](Transform& player) {
        if (self)
            self->OnPlayerHasBeenSpawned(player);
    });
}

void CameraController::OnDisable() { GameManager::PlayerHasBeenSpawned.Unsubscribe(spawnedToken_); }

void CameraController::OnStart()
{
    defaultPos = transform().position();
    // Measured once against the stand-in the scene names; every later runner
    // is followed at this same offset.
    if (playerTransform)
        originalDistance = transform().position() - playerTransform->position();
}

void CameraController::OnPlayerHasBeenSpawned(Transform& playerTransformTemp) { playerTransform = &playerTransformTemp; }

void CameraController::OnFrame()
{
    Vec3 current = transform().position();
    // Shaders get the position from before this frame's follow step, while camPos below takes the
    // one after it.
    Shader::SetGlobalVector("_CamPos", Vec4(current, 0));
    const GameManager* game = GameManager::Instance.get();
    if (game && game->GetGameState() == GameState::Playing && playerTransform) {
        Vec3 target = playerTransform->position() + originalDistance;
        // Aiming a locked axis at its current value leaves it no distance to cover.
        if (game->lockCameraMovementX)
            target.x = current.x;
        if (game->lockCameraMovementY)
            target.y = current.y;
        transform().SetPosition(math::SmoothDamp(current, target, velocity, smoothTime, Time::deltaTime()));
    }
    camPos = transform().position();
}

void CameraController::ResetPos() { transform().SetPosition(defaultPos); }

void CameraController::FixPosition()
{
    if (playerTransform)
        transform().SetPosition(playerTransform->position() + originalDistance);
}

void CameraController::ShakeCamera() { StartRoutine(Shake()); }

Routine CameraController::Shake()
{
    // Each shake offset is added to this fixed point, so the offsets do not pile up from frame to
    // frame.
    originalPos = transform().position();
    currentShakeDuration = shakeDuration;
    while (currentShakeDuration > 0) {
        transform().SetPosition(originalPos + Random::InsideUnitSphere() * shakeAmount);
        // The factor stretches the shake: a duration of 0.1 falling at 0.3 per second lasts about
        // 0.33 seconds.
        currentShakeDuration -= Time::deltaTime() * decreaseFactor;
        co_await NextFrame {};
    }
    transform().SetPosition(originalPos);
}

} // namespace tk::game
