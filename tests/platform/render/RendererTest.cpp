/*
 * Draws small scenes off screen, reads the pixels back and compares them with colours and sizes
 * worked out by hand. A test places a camera and shapes through the fixture, then calls the Render
 * helper, or the renderer directly when the target has to survive between draws or needs its own
 * sample count. The last test leaves the renderer out and draws with a program of its own. Shader
 * globals are static state shared by the tests, so they are cleared after each one.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gpu/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneLighting.h"
#include "platform/gpu/Shader.h"
#include "platform/scene/Template.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

// Rows count from the bottom: H - 1 is the top row of the picture, and H / 2 + 8 lies above the
// centre.
constexpr int W = 90, H = 160;

class RendererTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        renderer = std::make_unique<Renderer>();
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse, so the renderer goes while the fixture it was built on is still
        // up. Globals would otherwise outlive this test and reach the next one.
        renderer.reset();
        Shader::ClearGlobals();
        RenderFixture::TearDown();
    }
    // Each call draws into a new target, so nothing from an earlier draw can show through. The
    // returned image is a copy that stays usable after the target is gone.
    Texture2D Render(Camera& camera, int width = W, int height = H)
    {
        RenderTexture target(width, height);
        renderer->RenderCamera(camera, target);
        return ReadBack(target);
    }
    // Lighting that leaves a lit surface at exactly its colour: no sun, white
    // ambient from every side.
    SceneLighting& FlatLighting(float fogStart, float fogEnd)
    {
        auto& light = engine->CreateObject("Lighting").AddComponent<SceneLighting>();
        light.sunColor = { 0, 0, 0, 1 };
        light.ambientSky = light.ambientGround = { 1, 1, 1, 1 };
        light.fogStart = fogStart;
        light.fogEnd = fogEnd;
        return light;
    }
    // Rows of the image's centre column that show `color`.
    static int RowsShowing(const Texture2D& image, Color color)
    {
        // Counts matching rows wherever they are, so the result is a shape's height only while a
        // single shape of that colour crosses the centre column.
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += Near(image.GetPixel(image.width() / 2, y), color, 0.05f) ? 1 : 0;
        return rows;
    }
    std::unique_ptr<Renderer> renderer;
};

TEST_F(RendererTest, SkyGradientIsPaleAtTheHorizonAndDeeperAbove)
{
    Camera& camera = MakeCamera({ 0, 0, 0 });
    Texture2D image = Render(camera);
    // The scene has no SceneLighting component, so the sky has to come from the default values.
    const LightingValues defaults;
    // The camera looks level, which puts the horizon at mid height: row H / 4 looks below it, row
    // H - 1 as far above it as the view goes.
    Color top = image.GetPixel(W / 2, H - 1), below = image.GetPixel(W / 2, H / 4);
    EXPECT_TRUE(Near(below, defaults.skyHorizon)) << "below the horizon the sky meets the fog colour";
    EXPECT_LT(top.r, below.r - 0.1f) << "the top of the sky is deeper blue than the horizon";
    EXPECT_GT(top.b, 0.8f);
}

TEST_F(RendererTest, ClearFlagsChooseWhatIsUnderTheScene)
{
    Camera& camera = MakeCamera({ 0, 0, 0 });
    // One target serves both draws, because the second has to find the colour the first left
    // behind.
    RenderTexture target(W, H);
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = { 0.1f, 0.7f, 0.3f, 1 };
    renderer->RenderCamera(camera, target);
    EXPECT_TRUE(Near(ReadBack(target).GetPixel(W / 2, H - 1), camera.backgroundColor));

    // A depth-only camera draws over what is there.
    camera.clearFlags = CameraClearFlags::Depth;
    MakeShape(PrimitiveMesh::Box, { 0, 0, 3 }, { 1, 0, 0 }).material().unlit = true;
    renderer->RenderCamera(camera, target);
    Texture2D image = ReadBack(target);
    // The top row is outside the box, so it still holds the first draw's background; the centre
    // shows that the box was drawn over it.
    EXPECT_TRUE(Near(image.GetPixel(W / 2, H - 1), { 0.1f, 0.7f, 0.3f }));
    EXPECT_TRUE(Near(image.GetPixel(W / 2, H / 2), { 1, 0, 0 }));
}

TEST_F(RendererTest, RedBoxAtAKnownPoint)
{
    // A unit box 5 ahead, moved 1 right: its pixels sit right of centre only.
    Camera& camera = MakeCamera({ 0, 0, -5 });
    camera.fieldOfView = 60;
    MakeShape(PrimitiveMesh::Box, { 1, 0, 0 }, { 1, 0, 0 }).material().unlit = true;
    Texture2D image = Render(camera);
    // 1 unit at 4.5 (the front face) is 1 / (2 * 4.5 * tan 30deg) of the height.
    float pixelsPerUnit = H / (2 * 4.5f * std::tan(30 * 3.14159265f / 180));
    // 160 / (9 * 0.577) is about 30.8 pixels per unit, so the box's middle is at column 75. Its
    // front face starts half a unit from the centre, near column 60, which leaves column 40 empty.
    // It reaches only about 15 rows above the middle, so the last probe, 30 rows up, misses it.
    int centreX = static_cast<int>(W / 2 + pixelsPerUnit);
    EXPECT_TRUE(Near(image.GetPixel(centreX, H / 2), { 1, 0, 0 }));
    EXPECT_FALSE(Near(image.GetPixel(W / 2 - 5, H / 2), { 1, 0, 0 }, 0.3f)) << "nothing left of centre";
    EXPECT_FALSE(Near(image.GetPixel(centreX, H / 2 + static_cast<int>(pixelsPerUnit)), { 1, 0, 0 }, 0.3f));
}

TEST_F(RendererTest, SunLightsTheFacesTurnedToIt)
{
    auto& light = engine->CreateObject("Lighting").AddComponent<SceneLighting>();
    light.sunDirection = { 0, -1, 0 }; // straight down
    // The camera looks down at 45 degrees, and its centre ray meets the box at y = 1, z = -1, the
    // edge shared by the top and front faces. The top face is square to the sunlight, while the
    // front face is edge-on to it and gets none.
    Camera& camera = MakeCamera({ 0, 4, -4 }, { 45, 0, 0 });
    MakeShape(PrimitiveMesh::Box, { 0, 0, 0 }, { 0.6f, 0.6f, 0.6f }, { 2, 2, 2 });
    Texture2D image = Render(camera);
    // The top face is above the centre of the picture, the front face below.
    Color top = image.GetPixel(W / 2, H / 2 + 8), front = image.GetPixel(W / 2, H / 2 - 8);
    EXPECT_GT(top.r, front.r + 0.2f);
}

TEST_F(RendererTest, FogBlendsIntoTheHorizonWithDistance)
{
    SceneLighting& light = FlatLighting(10, 30);
    Color red { 0.9f, 0.1f, 0.1f, 1 };
    struct Case {
        // Fog rises in a straight line from fogStart to fogEnd and is clamped outside them: at 15
        // it is (15 - 10) / (30 - 10) = 0.25, at 5 it is 0 and at 40 it is 1.
        float distance, fog;
    } cases[] = { { 5, 0 }, { 10, 0 }, { 15, 0.25f }, { 20, 0.5f }, { 25, 0.75f }, { 40, 1 } };
    Camera& camera = MakeCamera({ 0, 0, 0 });
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = { 0, 0, 0, 1 };
    for (auto c : cases) {
        // A quad exactly `distance` ahead, facing the camera, filling the centre.
        MeshRenderer& quad = MakeShape(PrimitiveMesh::Quad, { 0, 0, c.distance }, red, { 20, 20, 1 });
        Color seen = Render(camera).GetPixel(W / 2, H / 2);
        // Fog fades towards the horizon colour of the sky, not towards the black background set
        // above.
        Color h = light.skyHorizon;
        Color expected { red.r + (h.r - red.r) * c.fog, red.g + (h.g - red.g) * c.fog, red.b + (h.b - red.b) * c.fog };
        EXPECT_TRUE(Near(seen, expected, 0.03f)) << "at distance " << c.distance;
        // Removed at once, since the next quad is farther away and would be hidden behind this
        // one.
        DestroyImmediate(quad.sceneObject());
    }
}

TEST_F(RendererTest, UnlitMaterialsIgnoreLightAndFog)
{
    // At distance 50 this fog would replace a lit surface's colour completely, so an unchanged red
    // shows that fog was skipped.
    FlatLighting(1, 2);
    Camera& camera = MakeCamera({ 0, 0, 0 });
    MakeShape(PrimitiveMesh::Quad, { 0, 0, 50 }, { 0.9f, 0.1f, 0.1f }, { 100, 100, 1 }).material().unlit = true;
    EXPECT_TRUE(Near(Render(camera).GetPixel(W / 2, H / 2), { 0.9f, 0.1f, 0.1f }));
}

TEST_F(RendererTest, SeeThroughColoursBlendOverWhatIsBehind)
{
    Camera& camera = MakeCamera({ 0, 0, 0 });
    // Nearer and listed first, yet drawn after the opaque quad behind it.
    MakeShape(PrimitiveMesh::Quad, { 0, 0, 5 }, { 1, 0, 0, 0.5f }, { 10, 10, 1 }).material().unlit = true;
    MakeShape(PrimitiveMesh::Quad, { 0, 0, 10 }, { 0, 0, 1, 1 }, { 40, 40, 1 }).material().unlit = true;
    // Half of the red over half of the blue gives (0.5, 0, 0.5). Drawn in list order, the blue
    // quad could not show through in this mix.
    EXPECT_TRUE(Near(Render(camera).GetPixel(W / 2, H / 2), { 0.5f, 0, 0.5f }));
}

TEST_F(RendererTest, MultisampledTargetsSmoothEdgesWhenReadBack)
{
    Camera& camera = MakeCamera({ 0, 0, -5 });
    camera.clearFlags = CameraClearFlags::SolidColor;
    camera.backgroundColor = { 0, 0, 0, 1 };
    MeshRenderer& box = MakeShape(PrimitiveMesh::Box, { 0, 0, 0 }, { 1, 0, 0 });
    box.material().unlit = true;
    // Tilted so that the edges cut across pixels; upright edges might fall exactly between pixels
    // and leave nothing to smooth.
    box.transform().SetEulerAngles({ 0, 0, 30 });
    for (int samples : { 1, 4 }) {
        RenderTexture target(W, H, 24, samples);
        renderer->RenderCamera(camera, target);
        Texture2D image = ReadBack(target);
        int partial = 0, full = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                float r = image.GetPixel(x, y).r;
                // With one sample a pixel is either inside or outside the box, so red is 0 or 1.
                // Four samples averaged on read-back also give values such as 0.25 or 0.5 along
                // the edges, and those are counted here.
                partial += r > 0.1f && r < 0.9f;
                full += r >= 0.9f;
            }
        EXPECT_GT(full, 100) << samples;
        EXPECT_EQ(partial > 20, samples > 1) << samples << " samples: " << partial << " edge pixels";
    }
}

TEST_F(RendererTest, CullingMaskLeavesOutLayers)
{
    constexpr int HIDDEN_LAYER = 13;
    Camera& camera = MakeCamera({ 0, 0, -5 });
    MakeShape(PrimitiveMesh::Box, { -1, 0, 0 }, { 1, 0, 0 }).material().unlit = true;
    MakeShape(PrimitiveMesh::Box, { 1, 0, 0 }, { 0, 0, 1 }, { 1, 1, 1 }, HIDDEN_LAYER).material().unlit = true;
    struct Case {
        // Bit n of the mask stands for layer n, so the three cases draw every layer, every layer
        // but 13, and layer 13 alone.
        uint32_t mask;
        bool red, blue;
    } cases[] = { { 0xffffffffu, true, true }, { ~(1u << HIDDEN_LAYER), true, false }, { 1u << HIDDEN_LAYER, false, true } };
    for (auto c : cases) {
        camera.cullingMask = { c.mask };
        Texture2D image = Render(camera);
        EXPECT_EQ(Near(image.GetPixel(W / 2 - 18, H / 2), { 1, 0, 0 }), c.red) << std::hex << c.mask;
        EXPECT_EQ(Near(image.GetPixel(W / 2 + 18, H / 2), { 0, 0, 1 }), c.blue) << std::hex << c.mask;
    }
}

TEST_F(RendererTest, OrthographicSizeAndPerspectiveSwitchAtRunTime)
{
    Camera& camera = MakeCamera({ 0, 0, -10 });
    MeshRenderer& box = MakeShape(PrimitiveMesh::Box, { 0, 0, 0 }, { 1, 0, 0 }, { 1, 2, 1 });
    box.material().unlit = true;
    struct Case {
        bool orthographic;
        float size, boxZ;
        // The box is 2 units high. An orthographic size is half the view's height, so size 5 gives
        // 160 * 2 / 10 = 32 rows and size 2 gives 80. In perspective the front face takes about 29
        // rows at 9.5 and 7 at 39.5.
        float expectedRows;
    } cases[] = {
        // Orthographic: 2 units of a 2 * size high view, at any distance.
        { true, 5, 0, H * 2 / 10.0f },
        { true, 2, 0, H * 2 / 4.0f },
        { true, 2, 30, H * 2 / 4.0f },
        // Perspective (60 degrees): the front face 9.5 or 39.5 away.
        { false, 0, 0, H * 2 / (2 * 9.5f * std::tan(30 * 3.14159265f / 180)) },
        { false, 0, 30, H * 2 / (2 * 39.5f * std::tan(30 * 3.14159265f / 180)) },
    };
    // One camera and one box serve all the cases, so each draw has to pick up the changed fields.
    for (auto c : cases) {
        camera.orthographic = c.orthographic;
        camera.orthographicSize = c.size;
        camera.fieldOfView = 60;
        box.transform().SetPosition({ 0, 0, c.boxZ });
        // The tolerance leaves room for the top and bottom edges to round to whole rows.
        EXPECT_NEAR(RowsShowing(Render(camera), { 1, 0, 0 }), c.expectedRows, 1.5f)
            << (c.orthographic ? "orthographic " : "perspective ") << c.size << " at " << c.boxZ;
    }
}

TEST_F(RendererTest, TintingOneClonesMaterialLeavesOthersAndTheTemplate)
{
    const Template& tinted = LoadTemplate("tinted_box");
    SceneObject& left = Instantiate(tinted, { -1, 0, 0 }, Quat(1, 0, 0, 0));
    SceneObject& right = Instantiate(tinted, { 1, 0, 0 }, Quat(1, 0, 0, 0));
    // Tinted after the right clone exists and before the later one is made: a leak between clones
    // would show in the right one, a leak into the template in the later one.
    left.GetComponent<MeshRenderer>()->material().SetColor("_Color", { 1, 1, 1, 1 });
    SceneObject& later = Instantiate(tinted, { 0, 2, 0 }, Quat(1, 0, 0, 0));

    Color original { 0.2f, 0.6f, 0.9f, 1 };
    EXPECT_EQ(right.GetComponent<MeshRenderer>()->material().GetColor("_Color"), original);
    EXPECT_EQ(later.GetComponent<MeshRenderer>()->material().GetColor("_Color"), original);

    Camera& camera = MakeCamera({ 0, 0, -6 });
    Texture2D image = Render(camera);
    EXPECT_TRUE(Near(image.GetPixel(W / 2 - 14, H / 2), { 1, 1, 1 }));
    EXPECT_TRUE(Near(image.GetPixel(W / 2 + 14, H / 2), original));
}

TEST_F(RendererTest, GlobalVectorsReachEveryProgram)
{
    // A program of our own that shows _CamPos as its colour.
    GlProgram probe(
        "void main() { vec2 c = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2); gl_Position = vec4(c * 2.0 - 1.0, 0, 1); }",
        "out vec4 color; void main() { color = vec4(_CamPos.xyz, 1); }");
    // Set after the program is built, so the value has to reach a program that already exists. The
    // fragment source uses _CamPos without declaring it and relies on GlProgram to supply the
    // declaration.
    Shader::SetGlobalVector("_CamPos", { 0.25f, 0.5f, 0.75f, 0 });
    EXPECT_EQ(Shader::GetGlobalVector("_CamPos"), Vec4(0.25f, 0.5f, 0.75f, 0));
    // A global that was never set reads as zero.
    EXPECT_EQ(Shader::GetGlobalVector("_Unset"), Vec4(0));

    RenderTexture target(8, 8);
    target.BindForDrawing();
    // The target is not cleared here, so a depth test could reject the triangle against whatever
    // depth it holds.
    glDisable(GL_DEPTH_TEST);
    probe.Use();
    // The vertices come from gl_VertexID alone, but a core profile still needs a vertex array
    // bound to draw.
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    // Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3), one triangle that covers the
    // whole target.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDeleteVertexArrays(1, &vao);
    EXPECT_TRUE(Near(ReadBack(target).GetPixel(4, 4), { 0.25f, 0.5f, 0.75f }));
}

} // namespace
} // namespace tk::test
