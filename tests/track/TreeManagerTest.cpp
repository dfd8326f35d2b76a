/*
 * Checks the recycling of three scenery blocks, each 900 units long, as the camera moves forward
 * along z. The fixture gives the manager a tagged main camera and a list of blocks; the tests move
 * the camera by hand and count frames, since at most one block is moved in each.
 */
#include <gtest/gtest.h>

#include "platform/core/Camera.h"
#include "support/EngineFixture.h"
#include "track/TreeManager.h"

namespace tk::test {

using game::TreeManager;

class Trees : public EngineFixture {
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        SceneObject& camera = engine->CreateObject("camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>();
        this->camera = &camera.transform();
        SceneObject& host = engine->CreateObject("trees");
        for (int i = 0; i < 3; ++i) {
            SceneObject& block = engine->CreateObject("block", &host.transform());
            // Each block gets its own x, so a test can tell whose x a moved block has taken over.
            block.transform().SetPosition({ 5.0f * static_cast<float>(i), 1, 100.0f * static_cast<float>(i) });
            blocks.push_back(&block.transform());
        }
        manager = &AddInBatch<TreeManager>(host, [&](TreeManager& m) {
            for (Transform* b : blocks)
                m.Trees.emplace_back(b);
        });
    }
    float Z(int i) const { return blocks[i]->position().z; }

    Transform* camera = nullptr;
    std::vector<Transform*> blocks;
    TreeManager* manager = nullptr;
};

TEST_F(Trees, ResetLaysTheFirstThreeBlocksEndToEndKeepingXAndY)
{
    manager->Reset();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(blocks[i]->position(), Vec3(5.0f * static_cast<float>(i), 1, 900.0f * static_cast<float>(i)));
    }
}

TEST_F(Trees, TheRearBlockJumpsAheadOnceTheCameraPassesTheMiddleOne)
{
    manager->Reset();
    camera->SetPosition({ 0, 0, 900 }); // exactly at Second: nothing moves
    Frames(2);
    EXPECT_EQ(Z(0), 0);
    camera->SetPosition({ 0, 0, 900.5f });
    Frames(1);
    // The front block stands at 1800, so the rear one lands at 1800 + 900 = 2700.
    EXPECT_EQ(Z(0), 2700);
    EXPECT_EQ(blocks[0]->position().x, 10); // the front block's x and y
    // A camera far ahead is caught up with one block per frame.
    camera->SetPosition({ 0, 0, 5000 });
    Frames(1);
    // The blocks now stand at 900, 1800 and 2700, so block 1 goes to 3600. In the next frame block
    // 2 is the rear one and goes to 4500.
    EXPECT_EQ(Z(1), 3600);
    Frames(1);
    EXPECT_EQ(Z(2), 4500);
}

TEST_F(Trees, EqualPositionsKeepTheirOrderInTheList)
{
    for (Transform* b : blocks)
        b->SetPosition({ 0, 0, 0 });
    // With all z equal, First takes the earliest entry of the list and Last the latest, which
    // leaves the middle one for Second. The three stay distinct even in a complete tie.
    EXPECT_EQ(manager->First(), blocks[0]);
    EXPECT_EQ(manager->Last(), blocks[2]);
    EXPECT_EQ(manager->Second(), blocks[1]);
}

} // namespace tk::test
