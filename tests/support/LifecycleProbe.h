#pragma once
// A component that appends each hook it receives to a shared log, as
// "name.Hook", so tests can assert on whole sequences of the frame model.
// Tests give it behaviour through the optional actions.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk::test {

class LifecycleProbe : public Component {
public:
    static std::vector<std::string>& Log();

    std::string label = "probe";
    Ref<SceneObject> target; // free for scene fixtures to reference

    std::function<void(LifecycleProbe&)> onCreate, onStart, onFrame, onPhysicsStep, onDestroy;

    void OnCreate() override;
    void OnEnable() override { Record("OnEnable"); }
    void OnDisable() override { Record("OnDisable"); }
    void OnStart() override;
    void OnFrame() override;
    void OnPhysicsStep() override;
    void OnDestroy() override;

    void Record(const std::string& what) { Log().push_back(label + "." + what); }
};

// The log since the last call, and clears it.
std::vector<std::string> TakeLog();

} // namespace tk::test
