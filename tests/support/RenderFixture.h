/*
 * Prepares a render test in order: the headless engine, then the one context all tests of the
 * program share, then that context made current. MakeCamera() and MakeShape() fill the scene,
 * ReadBack() copies a target to the CPU, and Near() compares colours with some tolerance.
 */
#pragma once
// A headless engine plus an off-screen OpenGL context shared by every render
// test. Without EGL the tests fail (with the reason), they never skip.

#include <memory>
#include <string>

#include "platform/core/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/gpu/RenderTexture.h"
#include "platform/render/Texture2D.h"
#include "support/EngineFixture.h"

namespace tk::test {

class RenderFixture : public EngineFixture {
protected:
    static OffscreenContext* Context()
    {
        static std::string error;
        // Runs on the first call only, and its outcome is kept: after a failure each later call
        // gets null and reports the same error.
        static std::unique_ptr<OffscreenContext> context = OffscreenContext::Create(error);
        if (!context)
            ADD_FAILURE() << error;
        return context.get();
    }

    void SetUp() override
    {
        EngineFixture::SetUp();
        // A failed ASSERT leaves SetUp() here, so MakeCurrent() is not called on null, and
        // GoogleTest then does not run the test's body.
        ASSERT_NE(Context(), nullptr) << "render tests need EGL (surfaceless Mesa)";
        Context()->MakeCurrent();
    }

    Camera& MakeCamera(Vec3 position, Vec3 euler = { 0, 0, 0 }, const std::string& name = "Camera")
    {
        SceneObject& object = engine->CreateObject(name);
        object.transform().SetPosition(position);
        object.transform().SetEulerAngles(euler);
        object.SetTag("MainCamera");
        return object.AddComponent<Camera>();
    }

    MeshRenderer& MakeShape(PrimitiveMesh mesh, Vec3 position, Color color, Vec3 scale = { 1, 1, 1 }, int layer = 0)
    {
        SceneObject& object = engine->CreateObject("Shape");
        object.transform().SetPosition(position);
        object.transform().SetLocalScale(scale);
        object.SetLayer(layer);
        auto& renderer = object.AddComponent<MeshRenderer>();
        renderer.mesh = mesh;
        renderer.color = color;
        renderer.material().SetColor(color);
        return renderer;
    }

    // The whole target read back into a CPU texture.
    static Texture2D ReadBack(RenderTexture& target)
    {
        Texture2D image(target.width(), target.height());
        // EXPECT, as ASSERT cannot be used in a function that returns a value: after a failed read
        // the image is still returned.
        EXPECT_TRUE(image.ReadPixels(target, { 0, 0, target.width(), target.height() }, 0, 0));
        return image;
    }
};

// Colours compared per channel within `tolerance` (8-bit rounding, blending).
inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 0.02f)
{
    // The largest difference of the three channels decides; alpha is not compared.
    float d = std::max({ std::abs(actual.r - expected.r), std::abs(actual.g - expected.g),
        std::abs(actual.b - expected.b) });
    // At the default 0.02, a channel 5 steps of 255 away (0.0196) still passes and one 6 steps
    // away (0.0235) fails.
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.r << ", " << actual.g << ", " << actual.b
                                         << "), expected (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ")";
}

} // namespace tk::test
