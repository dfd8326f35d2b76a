/*
 * Reuses a few scenery blocks along an endless track by moving the rearmost one to the front as
 * the camera advances. The block views share one list that Sorted refills, so each view takes its
 * pointer out before the next call.
 */
#include "track/TreeManager.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(TreeManager) { type.Field("Trees", &TreeManager::Trees); }

void TreeManager::OnCreate()
{
    if (Camera* main = Camera::Main())
        cameraTransform = &main->transform();
}

void TreeManager::Reset()
{
    for (size_t i = 0; i < 3 && i < Trees.size(); ++i) {
        if (!Trees[i])
            continue;
        Vec3 p = Trees[i]->position();
        Trees[i]->SetPosition({ p.x, p.y, static_cast<float>(i) * BLOCK_SIZE });
    }
}

const std::vector<Transform*>& TreeManager::Sorted(bool ascending) const
{
    // The views sort afresh on every read, into one reused list.
    sorted_.clear();
    for (auto& tree : Trees)
        if (tree)
            sorted_.push_back(tree.get());
    if (ascending)
        std::stable_sort(sorted_.begin(), sorted_.end(),
            [](Transform* a, Transform* b) { return a->position().z < b->position().z; });
    else
        std::stable_sort(sorted_.begin(), sorted_.end(),
            [](Transform* a, Transform* b) { return a->position().z > b->position().z; });
    return sorted_;
}

Transform* TreeManager::First() const
{
    auto& blocks = Sorted(true);
    return blocks.empty() ? nullptr : blocks.front();
}

Transform* TreeManager::Second() const
{
    auto& blocks = Sorted(false);
    // Index 1 of the descending order, so this is the second block from the front, not from the
    // rear.
    return blocks.size() < 2 ? nullptr : blocks[1];
}

Transform* TreeManager::Last() const
{
    auto& blocks = Sorted(true);
    return blocks.empty() ? nullptr : blocks.back();
}

void TreeManager::OnFrame()
{
    if (!cameraTransform)
        return;
    Transform* second = Second();
    // With blocks at 0, 900 and 1800 the second is at 900; a camera at 901 sends the block at 0 to
    // 2700.
    if (!second || cameraTransform->position().z <= second->position().z)
        return;
    // Neither can be null here, since Second found at least two live blocks.
    Transform* first = First();
    Transform* last = Last();
    first->SetPosition(last->position() + Vec3(0, 0, BLOCK_SIZE));
}

} // namespace tk::game
