#pragma once
// CharacterManager: the character templates in catalogue order and the
// position the player chose last (kept in the preferences). Persistent; the
// first one serves every scene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Template;
}

namespace tk::game {

class CharacterManager : public Component {
public:
    static inline Ref<CharacterManager> Instance;
    static constexpr const char* CURRENT_CHARACTER_KEY = "ORVEX_CURRENT_CHARACTER";

    std::vector<const Template*> characters;

    // The stored position, 0 when none is stored.
    static int CurrentCharacterIndex();
    // Stores the position and flushes the preferences at once.
    static void SetCurrentCharacterIndex(int index);

    void OnCreate() override;
};

} // namespace tk::game
