/*
 * Runs a coin's life as per-frame routines. Growing in comes first and then starts the bobbing and
 * the spinning, which run side by side. Touching the player pays out and starts the shrink that
 * ends in destruction, while GoUp ends the bobbing and starts a flight that deactivates the object
 * instead.
 */
#include "scoring/CoinController.h"

#include "audio/SoundManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/math/Conventions.h"
#include "platform/physics/Collider.h"
#include "platform/scene/ComponentRegistry.h"
#include "economy/CoinManager.h"

namespace tk::game {

TK_COMPONENT(CoinController)
{
    type.Operation("GoUp", &CoinController::GoUp);
    type.Needs<CoinManager>();
    type.Needs<SoundManager>();
}

void CoinController::OnStart() { StartRoutine(ScaleUp()); }

void CoinController::OnTriggerEnter(Collider& other)
{
    const SceneObject& object = other.sceneObject();
    // Reaching the death plane removes the coin without paying for it.
    if (object.CompareTag("DeathPlane")) {
        Destroy(sceneObject());
        return;
    }
    if (object.CompareTag("Player")) {
        if (CoinManager::Instance)
            CoinManager::Instance->AddCoins(1);
        if (SoundManager::Instance)
            SoundManager::Instance->PlaySound(SoundManager::Instance->coin, false, true, 1);
        StartRoutine(ScaleDownThenDestroy());
    }
}

void CoinController::SetHeight(float y)
{
    Vec3 p = transform().position();
    transform().SetPosition({ p.x, y, p.z });
}

Routine CoinController::ScaleUp()
{
    Vec3 normal = transform().localScale();
    transform().SetLocalScale(Vec3(0));
    // Not clamped: the coin keeps the slightly larger scale of the last step.
    do {
        // Adding the full scale times the frame time makes the growth last about one second,
        // whatever the coin's normal size.
        transform().SetLocalScale(transform().localScale() + normal * Time::deltaTime());
        co_await NextFrame {};
    } while (transform().localScale().z <= normal.z);
    // Bobbing starts only now, so its rest height is read after the coin has grown.
    StartRoutine(Bounce());
    StartRoutine(Rotate());
}

Routine CoinController::Bounce()
{
    while (!stop) {
        float startHeight = transform().position().y;
        float endHeight = startHeight + BOUNCE_HEIGHT;
        for (float t = 0; t < HALF_BOUNCE_SECONDS;) {
            // Tested after each wait and before the height is written, so this routine doesn't
            // overwrite the height that Up sets once GoUp has raised the flag.
            if (stop)
                co_return;
            t += Time::deltaTime();
            SetHeight(math::Lerp(startHeight, endHeight, t / HALF_BOUNCE_SECONDS));
            co_await NextFrame {};
        }
        for (float r = 0; r < HALF_BOUNCE_SECONDS;) {
            if (stop)
                co_return;
            r += Time::deltaTime();
            SetHeight(math::Lerp(endHeight, startHeight, r / HALF_BOUNCE_SECONDS));
            co_await NextFrame {};
        }
    }
}

Routine CoinController::Rotate()
{
    // Per rendered frame, not per second.
    for (;;) {
        transform().Rotate({ 0, TURN_PER_FRAME, 0 });
        co_await NextFrame {};
    }
}

Routine CoinController::ScaleDownThenDestroy()
{
    Vec3 normal = transform().localScale();
    for (float time = 1; time > 0; time -= Time::deltaTime()) {
        // The parabola starts at scale 1 (time 1, f = 1), peaks at 2 after a quarter second (time
        // 0.75, f = 0) and reaches 0 after about 0.6 seconds.
        float f = 4 * (time - 0.75f);
        transform().SetLocalScale(normal * (2 - f * f));
        // Past that point the factor is negative and would turn the coin inside out, so it stays
        // at 0 until the second is over.
        if (transform().localScale().z < 0)
            transform().SetLocalScale(Vec3(0));
        co_await NextFrame {};
    }
    Destroy(sceneObject());
}

void CoinController::GoUp()
{
    // Must be set before Up runs, as both routines write the height.
    stop = true;
    StartRoutine(Up());
}

Routine CoinController::Up()
{
    float startHeight = transform().position().y;
    float endHeight = startHeight + FLY_UP_HEIGHT;
    for (float t = 0; t < HALF_BOUNCE_SECONDS;) {
        t += Time::deltaTime();
        SetHeight(math::Lerp(startHeight, endHeight, t / HALF_BOUNCE_SECONDS));
        co_await NextFrame {};
    }
    sceneObject().SetActive(false);
    if (auto* collider = GetComponent<Collider>())
        collider->SetEnabled(true);
    // Moved only after deactivation, so the jump to the origin isn't seen.
    transform().SetPosition(Vec3(0));
    if (CoinManager::Instance)
        transform().SetParent(&CoinManager::Instance->transform());
}

} // namespace tk::game
