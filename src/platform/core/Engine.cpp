/*
 * Keeps scene objects and their components, runs their lifecycle hooks and steps the frame.
 * Objects are owned in objects_, while components_ is a flat list of plain pointers that the
 * physics and frame loops walk. Both record each entry's position in its engineIndex_, which has
 * to follow every move. Removal leaves null holes in components_, closed between the loops by
 * CompactComponents. Hooks may create, disable or remove almost anything, so flags are set before
 * the hook they belong to, and lists that are walked while hooks run hold Refs or are read by
 * index.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/Assert.h"
#include "platform/core/Time.h"

namespace tk {

namespace {
Engine* g_currentEngine = nullptr;

// Pre-order walk of an object and its descendants.
template<typename F>
void ForSubtree(SceneObject& object, F&& visit)
{
    // The visitors passed in here only set flags or collect pointers; hooks run after the walk, so
    // the tree does not change beneath it.
    visit(object);
    auto& children = object.transform().children();
    for (size_t i = 0; i < children.size(); ++i)
        ForSubtree(children[i]->sceneObject(), visit);
}
} // namespace

Engine::Engine()
{
    TK_ASSERT(!g_currentEngine, "only one Engine at a time");
    g_currentEngine = this;
}

Engine::~Engine()
{
    // Tear the scene down the way a removal would, so components release
    // what they registered elsewhere.
    while (!objects_.empty()) {
        // Starting from the root takes a whole tree in one removal. g_currentEngine is cleared
        // only after the loop, so the hooks run here can still call Current().
        Transform& root = objects_.back()->transform().root();
        Remove(root.sceneObject());
    }
    g_currentEngine = nullptr;
}

Engine& Engine::Current()
{
    TK_ASSERT(g_currentEngine, "no Engine exists");
    return *g_currentEngine;
}

bool Engine::HasCurrent() { return g_currentEngine != nullptr; }

// ---------------------------------------------------------------- objects

SceneObject& Engine::CreateObject(std::string name, Transform* parent)
{
    auto object = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& ref = *object;
    // The index is the size before the push, which is the slot the object is about to take; Remove
    // relies on it to find the object without a search.
    ref.engineIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    ++liveObjects_;
    if (parent) {
        ref.transform_.AttachTo(*parent);
        // Under an inactive parent the new object is inactive too, so components added to it get
        // no OnCreate until SetObjectActive turns the object on.
        ref.activeInHierarchy_ = parent->sceneObject().activeInHierarchy();
    }
    return ref;
}

// The mark goes on the root because LoadSceneNow looks at roots only; marking a child therefore
// keeps its whole tree.
void Engine::MarkPersistent(SceneObject& object) { object.transform().root().sceneObject().persistent_ = true; }

// Batches form a stack: a nested BeginBatch collects separately, and EndBatch closes the innermost
// one.
void Engine::BeginBatch() { batches_.emplace_back(); }

void Engine::EndBatch()
{
    TK_ASSERT(!batches_.empty(), "EndBatch without a BeginBatch");
    // The batch leaves the stack before its hooks run, so a component added by one of them joins
    // the enclosing batch, or activates at once if there is none.
    std::vector<Component*> batch = std::move(batches_.back());
    batches_.pop_back();
    // Hooks may remove members of the batch; hold them by Ref while running.
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (auto& component : refs)
        if (component)
            ActivateComponent(*component);
}

void Engine::AttachComponent(SceneObject& object, Component& component)
{
    component.object_ = &object;
    component.engineIndex_ = components_.size();
    components_.push_back(&component);
    // Queued for OnStart whatever its state; RunPendingStarts holds it back until it has been
    // created and is active and enabled.
    pendingStart_.push_back(&component);
    if (!batches_.empty())
        batches_.back().push_back(&component);
    else
        ActivateComponent(component);
}

void Engine::ActivateComponent(Component& component)
{
    SceneObject& object = component.sceneObject();
    if (component.removed_ || !object.activeInHierarchy())
        return;
    if (!component.created_) {
        // Set before the hook, so that an activation reached again from inside OnCreate does not
        // run it twice.
        component.created_ = true;
        // OnCreate may remove its own object at once (a duplicate single
        // instance does), which frees the component and the object.
        Ref<Component> alive = &component;
        component.OnCreate();
        if (!alive || component.removed_ || !object.activeInHierarchy())
            return;
    }
    // Both flags are read after OnCreate, which may have changed them. If it switched the
    // component off and on again, SetComponentEnabled has already run OnEnable, and enableCalled_
    // prevents a second call.
    if (component.enabled_ && !component.enableCalled_) {
        component.enableCalled_ = true;
        component.OnEnable();
    }
}

void Engine::RunDisable(Component& component)
{
    // Cleared first, so an OnDisable that disables its component or deactivates its object does
    // not get called again.
    component.enableCalled_ = false;
    component.OnDisable();
}

void Engine::SetComponentEnabled(Component& component, bool enabled)
{
    if (component.enabled_ == enabled || component.removed_)
        return;
    // The flag is kept even when no hook can run. Enabling a component on an inactive object only
    // records the wish; ActivateComponent calls OnEnable once the object becomes active.
    component.enabled_ = enabled;
    if (enabled) {
        if (component.created_ && component.sceneObject().activeInHierarchy() && !component.enableCalled_) {
            component.enableCalled_ = true;
            component.OnEnable();
        }
    } else if (component.enableCalled_) {
        RunDisable(component);
    }
}

void Engine::SetObjectActive(SceneObject& root, bool rootActive)
{
    // Update every flag of the subtree first, then run the hooks, so hooks
    // see the final state of the hierarchy.
    std::vector<Ref<SceneObject>> turnedOff;
    std::vector<Ref<SceneObject>> turnedOn;
    // Only objects whose flag changes are listed. Turning on a root whose child has activeSelf_
    // false lists the root, but passes false to that child and everything below it, so they stay
    // off and get no hooks.
    auto visit = [&](auto& self, SceneObject& object, bool active) -> void {
        if (object.activeInHierarchy_ != active) {
            object.activeInHierarchy_ = active;
            (active ? turnedOn : turnedOff).push_back(&object);
        }
        for (Transform* child : object.transform().children())
            self(self, child->sceneObject(), active && child->sceneObject().activeSelf_);
    };
    visit(visit, root, rootActive);

    for (auto& object : turnedOff) {
        for (size_t i = 0; object && i < object->components_.size(); ++i) {
            Component& component = *object->components_[i];
            if (component.removed_)
                continue;
            // Routines stop for disabled components as well, since those can have running ones;
            // OnDisable runs only where an OnEnable is still unmatched.
            StopRoutinesOf(component);
            if (component.enableCalled_)
                RunDisable(component);
        }
    }
    for (auto& object : turnedOn)
        for (size_t i = 0; object && object->activeInHierarchy_ && i < object->components_.size(); ++i)
            ActivateComponent(*object->components_[i]);
}

SceneObject* Engine::FindWithTag(std::string_view tag) const
{
    // The first match in objects_ order wins. Remove moves the last object into a freed slot, so
    // among several matches this need not be the oldest.
    for (auto& object : objects_)
        if (!object->removed_ && object->activeInHierarchy_ && object->tag_ == tag)
            return object.get();
    return nullptr;
}

SceneObject* Engine::Find(std::string_view name) const
{
    for (auto& object : objects_)
        if (!object->removed_ && object->activeInHierarchy_ && object->name_ == name)
            return object.get();
    return nullptr;
}

// ---------------------------------------------------------------- removal

void Engine::Destroy(SceneObject& object)
{
    if (object.removed_ || object.destroyPending_)
        return;
    // The flag keeps repeated calls in one frame from queueing the object twice. The object stays
    // active and findable until ApplyDestructions.
    object.destroyPending_ = true;
    pendingObjectDestroy_.push_back(&object);
}

void Engine::Destroy(Component& component)
{
    if (component.removed_ || component.destroyPending_)
        return;
    component.destroyPending_ = true;
    pendingComponentDestroy_.push_back(&component);
}

void Engine::DestroyImmediate(SceneObject& object) { Remove(object); }
void Engine::DestroyImmediate(Component& component) { RemoveComponent(component); }

void Engine::Remove(SceneObject& object)
{
    // removing_ covers the time while the hooks run, removed_ the time after. A hook that destroys
    // an object already being removed returns here instead of starting over.
    if (object.removed_ || object.removing_)
        return;
    // Run the hooks of the whole subtree: first every OnDisable, then every
    // OnDestroy. Hooks may add children; go round until nothing is new.
    for (;;) {
        std::vector<Ref<SceneObject>> fresh;
        ForSubtree(object, [&](SceneObject& o) {
            if (!o.removing_) {
                o.removing_ = true;
                fresh.push_back(&o);
            }
        });
        if (fresh.empty())
            break;
        for (auto& o : fresh)
            for (size_t i = 0; o && i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                StopRoutinesOf(c);
                if (!c.removed_ && c.enableCalled_)
                    RunDisable(c);
            }
        for (auto& o : fresh)
            for (size_t i = 0; o && i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // A component that never had OnCreate gets no OnDestroy either; it is marked as
                // removed further down.
                if (!c.removed_ && c.created_) {
                    c.removed_ = true; // so lookups from OnDestroy no longer find it
                    c.OnDestroy();
                }
            }
    }

    // Collected again because the hooks may have changed the tree since the rounds above.
    std::vector<SceneObject*> subtree;
    ForSubtree(object, [&](SceneObject& o) { subtree.push_back(&o); });
    for (SceneObject* o : subtree) {
        for (auto& c : o->components_) {
            // A second stop, because a hook may have started a routine on a component not yet
            // marked as removed.
            StopRoutinesOf(*c);
            c->removed_ = true;
            c->MarkRemoved();
            // A null instead of an erase keeps all other indexes valid, as a loop over components_
            // may be in progress further up the call stack.
            components_[c->engineIndex_] = nullptr;
        }
        o->removed_ = true;
        o->MarkRemoved();
    }
    componentsHaveHoles_ = true;
    object.transform_.LeaveParent();
    // Children first, so no transform outlives the one it points to.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        // Read afresh for each object, since an earlier round may have moved it. Removing index 1
        // of 5 moves the object at 4 into slot 1 and sets its index to 1. The doomed object is
        // freed at the end of the round, when the list is consistent again.
        size_t index = (*it)->engineIndex_;
        std::unique_ptr<SceneObject> doomed = std::move(objects_[index]);
        if (index + 1 != objects_.size()) {
            objects_[index] = std::move(objects_.back());
            objects_[index]->engineIndex_ = index;
        }
        objects_.pop_back();
        --liveObjects_;
    }
}

void Engine::RemoveComponent(Component& component)
{
    // While the whole object is being removed, Remove handles its components, so a single removal
    // must not erase from the list it walks.
    if (component.removed_ || component.sceneObject().removing_)
        return;
    StopRoutinesOf(component);
    if (component.enableCalled_)
        RunDisable(component);
    component.removed_ = true;
    if (component.created_)
        component.OnDestroy();
    // OnDisable ran while removed_ was still false and could start a routine; this ends it before
    // the component goes.
    StopRoutinesOf(component);
    component.MarkRemoved();
    components_[component.engineIndex_] = nullptr;
    componentsHaveHoles_ = true;
    auto& list = component.sceneObject().components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& c) { return c.get() == &component; });
    // Erasing the owning entry frees the component, so the reference must not be used after this.
    list.erase(it);
}

void Engine::ApplyDestructions()
{
    while (!pendingObjectDestroy_.empty() || !pendingComponentDestroy_.empty()) {
        // The queue is moved out before the hooks run. What they destroy lands in the emptied
        // queue and is handled by another round of the outer loop, still in this call.
        auto components = std::move(pendingComponentDestroy_);
        pendingComponentDestroy_.clear();
        for (auto& c : components)
            if (c)
                RemoveComponent(*c);
        auto objects = std::move(pendingObjectDestroy_);
        pendingObjectDestroy_.clear();
        for (auto& o : objects)
            if (o)
                Remove(*o);
    }
}

void Engine::CompactComponents()
{
    if (!componentsHaveHoles_)
        return;
    // Closes the holes in place and keeps the order: A, null, B becomes A, B, and B's index drops
    // from 2 to 1. Indexes shift, so this must not run inside a loop over components_.
    size_t out = 0;
    for (Component* c : components_) {
        if (!c)
            continue;
        c->engineIndex_ = out;
        components_[out++] = c;
    }
    components_.resize(out);
    componentsHaveHoles_ = false;
}

// ---------------------------------------------------------------- scenes

void Engine::LoadSceneNow(const std::string& name)
{
    TK_ASSERT(sceneBuilder_, "no scene builder installed");
    // Roots are gathered first because Remove reorders objects_. They are held by Ref, since one
    // root's hooks may remove another.
    std::vector<Ref<SceneObject>> roots;
    for (auto& object : objects_)
        if (!object->transform_.parent() && !object->persistent_)
            roots.push_back(object.get());
    for (auto& root : roots)
        if (root)
            Remove(*root);
    CompactComponents();
    // Set before the builder runs, so hooks called during the build already see the new scene's
    // name.
    activeScene_ = name;
    sceneBuilder_(*this, name);
}

// ---------------------------------------------------------------- the frame

void Engine::AddSystem(EngineSystem& system) { systems_.push_back(&system); }

void Engine::RemoveSystem(EngineSystem& system)
{
    systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

void Engine::RunFixedFrame()
{
    // A target of zero or less falls back to 60. With a target of 30, game time and real time both
    // advance by 1/30 second.
    int fps = Time::targetFrameRate() > 0 ? Time::targetFrameRate() : 60;
    RunFrame(1.0f / static_cast<float>(fps), 1.0 / fps);
}

void Engine::RunFrame(float deltaSeconds, double realDeltaSeconds)
{
    clock_.BeginFrame(deltaSeconds, realDeltaSeconds, Time::MAX_DELTA_TIME, paused_);

    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    auto start = Clock::now();

    for (EngineSystem* system : systems_)
        system->ReadInput();
    for (EngineSystem* system : systems_)
        system->DeliverReplies();
    RunPendingStarts();
    auto physicsStart = Clock::now();
    RunPhysicsSteps();
    auto physicsEnd = Clock::now();
    RunFrameSteps();
    routines_.Resume(RoutineScheduler::Pass::Frame);

    ApplyDestructions();
    if (!pendingScene_.empty()) {
        // The request is taken out before the load, so one made while the scene is being built
        // survives until the end of the next frame.
        std::string scene = std::move(pendingScene_);
        pendingScene_.clear();
        LoadSceneNow(scene);
        ApplyDestructions();
    }
    CompactComponents();

    auto drawStart = Clock::now();
    for (EngineSystem* system : systems_)
        system->Draw();
    auto drawEnd = Clock::now();

    routines_.Resume(RoutineScheduler::Pass::EndOfFrame);
    ApplyDestructions();
    CompactComponents();
    auto end = Clock::now();

    lastFrame_.physicsMs = ms(physicsStart, physicsEnd);
    lastFrame_.renderMs = ms(drawStart, drawEnd);
    lastFrame_.totalMs = ms(start, end);
    // Logic is the remainder: 10 ms in total with 3 of physics and 4 of drawing leaves 3.
    lastFrame_.logicMs = lastFrame_.totalMs - lastFrame_.physicsMs - lastFrame_.renderMs;
}

void Engine::RunPendingStarts()
{
    if (pendingStart_.empty())
        return;
    // One pass: components created by an OnStart start in the next frame.
    // The two lists trade places so that a steady state allocates nothing.
    std::vector<Ref<Component>>& waiting = startScratch_;
    waiting.swap(pendingStart_);
    pendingStart_.clear();
    for (auto& component : waiting) {
        // A Ref can be empty here because the component was removed while it waited.
        if (!component || component->started_)
            continue;
        if (component->created_ && component->isActiveAndEnabled()) {
            component->started_ = true;
            component->OnStart();
        } else {
            // Not ready, for instance disabled or on an inactive object: it goes back in the queue
            // and is tested again next frame.
            pendingStart_.push_back(component);
        }
    }
    waiting.clear();
}

void Engine::RunPhysicsSteps()
{
    const double step = Time::fixedDeltaTime();
    // Leftover time carries over. With a step of 0.02 and two frames of 0.05 from zero, the first
    // runs two steps and the second three, reaching 0.10.
    while (clock_.BeginFixedStep(step)) {
        // The size is read each round because a hook may add components and reallocate the list;
        // new ones are passed over, as started_ is still false.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i];
            if (c && c->started_ && c->isActiveAndEnabled())
                c->OnPhysicsStep();
        }
        for (EngineSystem* system : systems_)
            system->Simulate(static_cast<float>(step));
        clock_.EndFixedStep();
    }
}

void Engine::RunFrameSteps()
{
    // A component removed by an earlier OnFrame in this pass shows up as null and is skipped; one
    // that was disabled fails the active test.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i];
        if (c && c->started_ && c->isActiveAndEnabled())
            c->OnFrame();
    }
}

// ---------------------------------------------------------------- routines

void Engine::StopRoutinesOf(Component& component) { routines_.StopAll(component.routines_); }

// ---------------------------------------------------------------- shorthands

void Destroy(SceneObject& object) { object.engine().Destroy(object); }
void Destroy(Component& component) { component.engine().Destroy(component); }
void DestroyImmediate(SceneObject& object) { object.engine().DestroyImmediate(object); }
void DestroyImmediate(Component& component) { component.engine().DestroyImmediate(component); }

} // namespace tk
