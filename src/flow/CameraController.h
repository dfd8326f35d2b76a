#pragma once
// CameraController: keeps the main camera at a fixed offset behind the
// runner, smoothed, travelling forward only by default. It publishes its
// position to the shaders and to the wall segments.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/MathTypes.h"

namespace tk::game {

class CameraController : public Component {
public:
    Ref<Transform> playerTransform;
    Vec3 velocity { 0 };
    Vec3 originalDistance { 0 };
    float smoothTime = 0.1f;
    float shakeDuration = 0.1f;
    float shakeAmount = 0.2f;
    float decreaseFactor = 0.3f;
    Vec3 originalPos { 0 };
    float currentShakeDuration = 0;
    Vec3 defaultPos { 0 };
    Vec3 camPos { 0 };

    void OnPlayerHasBeenSpawned(Transform& playerTransformTemp);
    void ResetPos();
    void FixPosition();
    void ShakeCamera();

    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;
    void OnFrame() override;

private:
    Routine Shake();

    EventToken spawnedToken_;
};

} // namespace tk::game
