#pragma once
// Camera: what the renderer draws from. The main camera is the enabled camera
// on an active object tagged "MainCamera".

#include "platform/core/Component.h"
#include "platform/core/ProjectSettings.h"
#include "platform/math/MathTypes.h"

namespace tk {

class RenderTexture;

enum class CameraClearFlags {
    Skybox = 1,     // the sky gradient
    SolidColor = 2, // backgroundColor
    Depth = 3,      // keep colour, clear depth only
    Nothing = 4,
};

class Camera : public Component {
public:
    bool orthographic = false;
    float fieldOfView = 60;       // vertical, degrees
    float orthographicSize = 5;   // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;              // lower depths draw first
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor { 0.62f, 0.80f, 0.95f, 1 };
    LayerMask cullingMask = LayerMask::Everything();
    // Draw into this texture instead of the screen (not owned).
    RenderTexture* targetTexture = nullptr;

    // Projection for an aspect ratio of width / height, in the game's
    // left-handed view space (x right, y up, z forward).
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 ViewMatrix() const;

    static Camera* Main();
};

} // namespace tk
