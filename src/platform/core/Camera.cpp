#include "platform/core/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/math/Conventions.h"

namespace tk {

Mat4 Camera::ProjectionMatrix(float aspect) const
{
    // GLM's left-handed helpers map view z forward onto clip depth [-1, 1].
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect;
        return glm::orthoLH_NO(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(fieldOfView * math::DEG2RAD, aspect, nearClipPlane, farClipPlane);
}

Mat4 Camera::ViewMatrix() const
{
    // World to camera: the inverse of the camera's placement, without scale.
    Mat4 placement = glm::translate(Mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    return glm::inverse(placement);
}

Camera* Camera::Main()
{
    if (!Engine::HasCurrent())
        return nullptr;
    for (auto& object : Engine::Current().objects())
        if (object->activeInHierarchy() && object->CompareTag("MainCamera"))
            if (auto* camera = object->GetComponent<Camera>(); camera && camera->isActiveAndEnabled())
                return camera;
    return nullptr;
}

} // namespace tk
