#pragma once
// Engine: owns the scene objects and runs the frame.
//
// Each frame, in this order:
//   1. systems read input
//   2. systems deliver finished backend replies
//   3. OnStart of every component that has not had it
//   4. fixed physics steps (zero or more): OnPhysicsStep of every component,
//      then the simulation with its contact notifications
//   5. OnFrame of every component
//   6. routines waiting for the next frame or for seconds resume
//   7. pending destructions (and a requested scene load) take effect
//   8. systems draw
//   9. routines waiting for the end of the frame resume; destructions they
//      asked for take effect
// Pacing to the frame-rate cap is the windowed application's job.
//
// Components created during a frame get their OnStart at the next step 3 and
// take part in physics and frame steps only after it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/FrameClock.h"
#include "platform/core/Ref.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"

namespace tk {

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the game runs in; set while an Engine exists.
    static Engine& Current();
    static bool HasCurrent();

    // --- objects ---
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Removes the object (with its descendants) at the end of the frame.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    // Removes at once.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    // Keeps the object's root across scene loads.
    void MarkPersistent(SceneObject& object);

    // Hooks of components added between BeginBatch and EndBatch run together
    // at EndBatch, in order, once the whole batch exists (scene load, clone).
    void BeginBatch();
    void EndBatch();

    size_t liveObjectCount() const { return liveObjects_; }
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    template<typename T>
    T* FindFirstObjectOfType(bool includeInactive = false) const
    {
        for (Component* c : components_)
            if (c && !c->removed_ && (includeInactive || c->sceneObject().activeInHierarchy()))
                if (auto* typed = dynamic_cast<T*>(c))
                    return typed;
        return nullptr;
    }
    SceneObject* FindWithTag(std::string_view tag) const;
    SceneObject* Find(std::string_view name) const;

    // --- the frame ---
    void AddSystem(EngineSystem& system);
    void RemoveSystem(EngineSystem& system);
    // Runs one frame that advances game time by `deltaSeconds` (clamped).
    void RunFrame(float deltaSeconds, double realDeltaSeconds);
    // Headless stepping: one frame of exactly 1 / targetFrameRate.
    void RunFixedFrame();
    // Where the last frame's time went, in milliseconds of real time.
    struct FramePhases {
        double totalMs = 0;
        double physicsMs = 0;
        double logicMs = 0; // everything that is neither physics nor drawing
        double renderMs = 0;
    };
    const FramePhases& lastFrame() const { return lastFrame_; }
    // Game time stands still while paused (the window lost focus).
    void SetPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // --- scenes ---
    // The scene loader the application installed; it builds the named scene.
    using SceneBuilder = std::function<void(Engine&, const std::string& name)>;
    void SetSceneBuilder(SceneBuilder builder) { sceneBuilder_ = std::move(builder); }
    // Loads a scene now: removes every object that is not persistent, then
    // builds the scene. Use inside the loop through RequestSceneLoad.
    void LoadSceneNow(const std::string& name);
    // Replaces the scene at the end of the current frame.
    void RequestSceneLoad(std::string name) { pendingScene_ = std::move(name); }
    const std::string& activeSceneName() const { return activeScene_; }

    // --- routines ---
    // Components start and stop theirs through their own StartRoutine and
    // StopRoutine; the engine ends them when their owner goes inactive.
    RoutineScheduler& routines() { return routines_; }
    size_t liveRoutineCount() const { return routines_.liveCount(); }

private:
    // The entry points of objects and components into the lifecycle: the
    // engine keeps their flags and runs their hooks.
    friend class SceneObject;
    friend class Component;

    void AttachComponent(SceneObject& object, Component& component);
    void ActivateComponent(Component& component);
    void SetComponentEnabled(Component& component, bool enabled);
    void SetObjectActive(SceneObject& object, bool active);
    void CollectDisable(SceneObject& object, std::vector<Component*>& out);
    void RunDisable(Component& component);

    void RunPendingStarts();
    void RunPhysicsSteps();
    void RunFrameSteps();
    void ApplyDestructions();
    void Remove(SceneObject& object);
    void RemoveComponent(Component& component);
    void CompactComponents();
    void StopRoutinesOf(Component& component);

    std::vector<std::unique_ptr<SceneObject>> objects_;
    size_t liveObjects_ = 0;
    std::vector<Component*> components_;
    bool componentsHaveHoles_ = false;
    std::vector<Ref<Component>> pendingStart_;
    std::vector<Ref<Component>> startScratch_;
    std::vector<Ref<SceneObject>> pendingObjectDestroy_;
    std::vector<Ref<Component>> pendingComponentDestroy_;
    std::vector<std::vector<Component*>> batches_;
    std::vector<EngineSystem*> systems_;

    FrameClock clock_;
    RoutineScheduler routines_;

    SceneBuilder sceneBuilder_;
    std::string pendingScene_;
    std::string activeScene_;
    FramePhases lastFrame_;
    bool paused_ = false;
    bool quitRequested_ = false;
};

// Shorthands on the current engine, as the game code reads best.
void Destroy(SceneObject& object);
void Destroy(Component& component);
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);

} // namespace tk
