/*
 * Renders a red box in front of a camera that clears to green, raises the death event and checks
 * the picture the sharer keeps. One pixel in the middle and one near a corner are enough to tell
 * the box from the background. Die() drives both tests: it raises the event, then runs frames
 * until the capture has been taken and read, checking on each that the screen still shows the
 * camera's view.
 */
#include <gtest/gtest.h>

#include "flow/PlayerController.h"
#include "menus/ScreenshotSharer.h"
#include "platform/present/RenderSystem.h"
#include "support/GameStatics.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

using game::ScreenshotSharer;

constexpr int W = 54, H = 96;

class DeathScreenshot : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Game state kept in statics outlives a test's scene, so it is reset both before and after
        // each test.
        game::GameStatics::Reset();
        // An empty string means the fonts were found; this has to come before the render system is
        // built with them.
        ASSERT_EQ(fonts.Locate(), "");
        system = std::make_unique<RenderSystem>(fonts, W, H);
        engine->AddSystem(*system);
        Camera& camera = MakeCamera({ 0, 0, -5 });
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = { 0, 1, 0, 1 };
        // Without lighting the box reads back as plain red, which the pixel checks compare
        // against.
        MakeShape(PrimitiveMesh::Box, { 0, 0, 0 }, { 1, 0, 0 }).material().unlit = true;
    }
    void TearDown() override
    {
        // The engine was given a reference to the system, so it must let go before the system is
        // destroyed.
        engine->RemoveSystem(*system);
        system.reset();
        RenderFixture::TearDown();
        game::GameStatics::Reset();
    }
    ScreenshotSharer& MakeSharer() { return engine->CreateObject("sharer").AddComponent<ScreenshotSharer>(); }
    void Die()
    {
        // Gives a sharer that was only just created a frame to run before the event is raised.
        Frames(1);
        game::PlayerController::PlayerDied.Raise();
        // The picture is taken at the end of the next frame and read two
        // frames later; the screen shows the camera all along.
        for (int i = 0; i < 4; ++i) {
            Frames(1);
            EXPECT_TRUE(Near(ReadBack(system->screen()).GetPixel(W / 2, H / 2), { 1, 0, 0 })) << "frame " << i;
        }
    }
    // Declared before the system so that it is destroyed after it, as the system is built with
    // these fonts.
    FontFiles fonts;
    std::unique_ptr<RenderSystem> system;
};

TEST_F(DeathScreenshot, ADeathCapturesWhatTheMainCameraSees)
{
    ScreenshotSharer& sharer = MakeSharer();
    EXPECT_EQ(sharer.sharedImageFormat, ScreenshotSharer::SharedImageType::PNG) << "stills only";
    EXPECT_EQ(sharer.CapturedScreenshot(), nullptr);
    Die();
    const Texture2D* shot = sharer.CapturedScreenshot();
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), W);
    EXPECT_EQ(shot->height(), H);
    EXPECT_EQ(shot->format(), TextureFormat::RGB24);
    EXPECT_TRUE(Near(shot->GetPixel(W / 2, H / 2), { 1, 0, 0 }));
    EXPECT_TRUE(Near(shot->GetPixel(1, 1), { 0, 1, 0 }));

    Die();
    EXPECT_EQ(sharer.CapturedScreenshot(), shot) << "the texture is reused";
}

TEST_F(DeathScreenshot, NothingIsCapturedWhenSharingIsOffOrAnimated)
{
    // Both includes a still picture and so captures one, while GIF alone leaves nothing captured
    // even with sharing on.
    struct Case {
        bool disableSharing;
        ScreenshotSharer::SharedImageType format;
        bool captures;
    } cases[] = {
        { true, ScreenshotSharer::SharedImageType::PNG, false },
        { false, ScreenshotSharer::SharedImageType::GIF, false },
        { false, ScreenshotSharer::SharedImageType::Both, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        game::GameStatics::Reset();
        ScreenshotSharer& sharer = MakeSharer();
        sharer.disableSharing = c.disableSharing;
        sharer.sharedImageFormat = c.format;
        Die();
        EXPECT_EQ(sharer.CapturedScreenshot() != nullptr, c.captures);
        // Removed at once so that this round's sharer is gone before the next round raises the
        // death event.
        DestroyImmediate(sharer.sceneObject());
    }
}

} // namespace
} // namespace tk::test
