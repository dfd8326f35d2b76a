// The camera's fields as scene files set them. The camera itself is plain
// data in core; only the renderer gives its fields meaning.

#include "platform/render/CameraFields.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk {

TK_COMPONENT(Camera)
{
    type.Field("orthographic", &Camera::orthographic);
    type.Field("fieldOfView", &Camera::fieldOfView).Range(1, 179);
    type.Field("orthographicSize", &Camera::orthographicSize).Range(0.001, 1e5);
    type.Field("nearClipPlane", &Camera::nearClipPlane).Range(0.001, 1e5);
    type.Field("farClipPlane", &Camera::farClipPlane).Range(0.01, 1e6);
    type.Field("depth", &Camera::depth).Range(-100, 100);
    type.Field("clearFlags", &Camera::clearFlags);
    type.Field("backgroundColor", &Camera::backgroundColor);
    type.Field("cullingMask", &Camera::cullingMask);
}

} // namespace tk
