#pragma once
// ToastManager: short messages for the player, shown one after another in
// call order over the game. Persistent; the first one serves every scene.

#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {

class ToastManager : public Component {
public:
    static inline Ref<ToastManager> Instance;

    // Returns at once; the message shows a moment later.
    void Show(const std::string& message);

    void OnCreate() override;
};

// Shows `message` through the live ToastManager; nothing when the scene has
// none.
void ShowToast(const std::string& message);
// Shows the text of `phrase` in the current language.
void ShowPhraseToast(std::string_view phrase);

} // namespace tk
