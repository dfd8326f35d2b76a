// The camera's settable fields for scene files.

#include "platform/core/Camera.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(Camera)
{
    type.Field("orthographic", &Camera::orthographic);
    type.Field("fieldOfView", &Camera::fieldOfView);
    type.Field("orthographicSize", &Camera::orthographicSize);
    type.Field("nearClipPlane", &Camera::nearClipPlane);
    type.Field("farClipPlane", &Camera::farClipPlane);
    type.Field("depth", &Camera::depth);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("cullingMask", &Camera::cullingMask);
}

} // namespace tk
