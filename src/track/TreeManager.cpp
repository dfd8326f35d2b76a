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

std::vector<Transform*> TreeManager::SortedAscending() const
{
    std::vector<Transform*> blocks;
    for (auto& tree : Trees)
        if (tree)
            blocks.push_back(tree.get());
    std::stable_sort(blocks.begin(), blocks.end(),
        [](Transform* a, Transform* b) { return a->position().z < b->position().z; });
    return blocks;
}

std::vector<Transform*> TreeManager::SortedDescending() const
{
    std::vector<Transform*> blocks;
    for (auto& tree : Trees)
        if (tree)
            blocks.push_back(tree.get());
    std::stable_sort(blocks.begin(), blocks.end(),
        [](Transform* a, Transform* b) { return a->position().z > b->position().z; });
    return blocks;
}

Transform* TreeManager::First() const
{
    auto blocks = SortedAscending();
    return blocks.empty() ? nullptr : blocks.front();
}

Transform* TreeManager::Second() const
{
    auto blocks = SortedDescending();
    return blocks.size() < 2 ? nullptr : blocks[1];
}

Transform* TreeManager::Last() const
{
    auto blocks = SortedAscending();
    return blocks.empty() ? nullptr : blocks.back();
}

void TreeManager::OnFrame()
{
    if (!cameraTransform)
        return;
    Transform* second = Second();
    if (!second || cameraTransform->position().z <= second->position().z)
        return;
    Transform* first = First();
    Transform* last = Last();
    first->SetPosition(last->position() + Vec3(0, 0, BLOCK_SIZE));
}

} // namespace tk::game
