/*
 * Runs one endless spawning routine, and for each clone a second short routine that removes it.
 * With the defaults, a clone every 0.5 s living 2 s, about four exist at a time. Without a
 * template nothing is spawned, but the closing line is still printed.
 */
#include "app/demo/DemoSpawner.h"

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Template.h"

namespace tk::demo {

TK_COMPONENT(DemoSpawner)
{
    type.Field("itemTemplate", &DemoSpawner::itemTemplate);
    type.Field("anchor", &DemoSpawner::anchor);
    type.Field("interval", &DemoSpawner::interval).Range(0.01, 1000);
    type.Field("lifetime", &DemoSpawner::lifetime).Range(0, 10000);
    type.Field("spacing", &DemoSpawner::spacing).Range(-1e4, 1e4);
}

void DemoSpawner::OnStart()
{
    if (itemTemplate)
        StartRoutine(CRSpawn());
}

Routine DemoSpawner::CRSpawn()
{
    for (;;) {
        // Looked up for each clone, so a moved anchor shifts the clones that follow.
        Transform& start = anchor ? *anchor : transform();
        // The row has five places and then starts over: with spacing 2 the offsets are 0, 2, 4, 6,
        // 8, 0.
        Vec3 at = start.position() + Vec3(spacing * static_cast<float>(spawned_ % 5), 0, 0);
        SceneObject& item = Instantiate(*itemTemplate, at, transform().rotation());
        ++spawned_;
        Ref<SceneObject> clone = &item;
        // Each clone gets a small routine of its own on the spawner: wait, remove.
        StartRoutine([](Ref<SceneObject> target, float seconds) -> Routine {
            // The clone and its lifetime are parameters, not captures: the temporary lambda is
            // gone when the routine resumes, while parameters live in the coroutine. The Ref is
            // tested after the wait because something else may have destroyed the clone.
            co_await Seconds { seconds };
            if (target)
                Destroy(*target);
        }(clone, lifetime));
        co_await Seconds { interval };
    }
}

void DemoSpawner::OnDestroy()
{
    std::printf("demo: %d clones made in %.2f s of game time, %zu objects live\n", spawned_, Time::time(),
        engine().liveObjectCount());
}

} // namespace tk::demo
