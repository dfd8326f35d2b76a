#include <gtest/gtest.h>

#include "platform/render/Renderer.h"
#include "platform/render/SceneLighting.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

class RendererTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        renderer = std::make_unique<Renderer>();
    }
    void TearDown() override
    {
        renderer.reset();
        RenderFixture::TearDown();
    }
    Texture2D Render(Camera& camera, int width = 90, int height = 160)
    {
        RenderTexture target(width, height);
        renderer->RenderCamera(camera, target);
        return ReadBack(target);
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, SkyGradientIsPaleAtTheHorizonAndDeeperAbove)
{
    Camera& camera = MakeCamera({ 0, 0, 0 });
    Texture2D image = Render(camera);
    const LightingValues defaults;
    Color top = image.GetPixel(45, 159), below = image.GetPixel(45, 40);
    EXPECT_TRUE(Near(below, defaults.skyHorizon)) << "below the horizon the sky meets the fog colour";
    EXPECT_LT(top.r, below.r - 0.1f) << "the top of the sky is deeper blue than the horizon";
    EXPECT_GT(top.b, 0.8f);
}

TEST_F(RendererTest, UnlitRedBoxCoversTheCentre)
{
    Camera& camera = MakeCamera({ 0, 0, -5 });
    MeshRenderer& box = MakeShape(PrimitiveMesh::Box, { 0, 0, 0 }, { 1, 0, 0 });
    box.material().unlit = true;
    Texture2D image = Render(camera);
    EXPECT_TRUE(Near(image.GetPixel(45, 80), { 1, 0, 0 }));
    EXPECT_FALSE(Near(image.GetPixel(45, 150), { 1, 0, 0 }, 0.3f)) << "sky above the box";
}

} // namespace
} // namespace tk::test
