#include <gtest/gtest.h>

#include "platform/present/RenderSystem.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

constexpr int SCREEN_W = 54, SCREEN_H = 96;
constexpr int OVERLAY_LAYER = 13;

class RenderSystemTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        ASSERT_EQ(fonts.Locate(), "");
        system = std::make_unique<RenderSystem>(fonts, SCREEN_W, SCREEN_H);
        engine->AddSystem(*system);
    }
    void TearDown() override
    {
        engine->RemoveSystem(*system);
        system.reset();
        RenderFixture::TearDown();
    }
    FontFiles fonts;
    std::unique_ptr<RenderSystem> system;
};

TEST_F(RenderSystemTest, CamerasDrawByDepthIntoTheScreenOrTheirTarget)
{
    // A world camera that sees a red box, and an overlay camera that keeps
    // the colour below and adds a blue box on its own layer.
    Camera& world = MakeCamera({ 0, 0, -5 }, { 0, 0, 0 }, "World");
    world.cullingMask = { ~(1u << OVERLAY_LAYER) };
    Camera& overlay = MakeCamera({ 0, 0, -5 }, { 0, 0, 0 }, "Overlay");
    overlay.clearFlags = CameraClearFlags::Depth;
    overlay.cullingMask = { 1u << OVERLAY_LAYER };
    MakeShape(PrimitiveMesh::Box, { -1, 0, 0 }, { 1, 0, 0 }).material().unlit = true;
    MakeShape(PrimitiveMesh::Box, { 1, 0, 0 }, { 0, 0, 1 }, { 1, 1, 1 }, OVERLAY_LAYER).material().unlit = true;

    struct Case {
        float worldDepth, overlayDepth;
        bool bothShow;
    } cases[] = { { 0, 1, true }, { 5, -1, false }, { -3, -2, true } };
    for (auto c : cases) {
        world.depth = c.worldDepth;
        overlay.depth = c.overlayDepth;
        Frames(1);
        Texture2D screen = ReadBack(system->screen());
        // The sky-clearing world camera wipes the overlay if it draws second.
        EXPECT_TRUE(Near(screen.GetPixel(SCREEN_W / 2 - 10, SCREEN_H / 2), { 1, 0, 0 }));
        EXPECT_EQ(Near(screen.GetPixel(SCREEN_W / 2 + 10, SCREEN_H / 2), { 0, 0, 1 }), c.bothShow)
            << c.worldDepth << " / " << c.overlayDepth;
    }

    // A camera with a target texture draws there and leaves the screen alone.
    RenderTexture target(SCREEN_W, SCREEN_H);
    overlay.SetEnabled(false);
    world.targetTexture = &target;
    world.clearFlags = CameraClearFlags::SolidColor;
    world.backgroundColor = { 0, 1, 0, 1 };
    Frames(1);
    EXPECT_TRUE(Near(ReadBack(target).GetPixel(2, 2), { 0, 1, 0 }));
    EXPECT_TRUE(Near(ReadBack(system->screen()).GetPixel(2, 2), { 0, 0, 0 })) << "no camera drew the screen";
}

} // namespace
} // namespace tk::test
