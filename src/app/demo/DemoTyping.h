#pragma once
// Demo behaviour for the UI lookdev: gives a text field the keyboard and
// types into it through the input system, as a person with an input method
// would: `typed` is committed, then `composing` stays as a composition in
// progress.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/TextInput.h"

namespace tk::demo {

class DemoTyping : public Component {
public:
    Ref<TextInput> target;
    std::string typed;
    std::string composing;
    void OnStart() override;
};

} // namespace tk::demo
