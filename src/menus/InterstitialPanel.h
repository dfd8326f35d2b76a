#pragma once
// InterstitialPanel: the house advertisement, a full-screen panel of the game
// scene ("interstitialPanel") that promotes the store's remove-ads item and
// one of the characters. Presented by the desktop ad service; its close
// button shows only after `closeDelay` seconds, as an ad's would, and
// closing hides the panel and tells whoever presented it.

#include <functional>
#include <string>
#include <vector>

#include "online/HousePanel.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace tk {
class Text;
}

namespace tk::game {

class InterstitialPanel : public Component, public HousePanel {
public:
    float closeDelay = 2;
    // Appears after closeDelay; its button calls Close.
    Ref<SceneObject> closeButton;
    // Shows the featured character's name; each presentation features the
    // next phrase of `featuredCharacters` (item ids, which are also the
    // phrases of the characters' names).
    Ref<Text> featuredName;
    std::vector<std::string> featuredCharacters;

    // Opens the panel; `onClosed` runs once it is closed.
    void Present(std::function<void()> onClosed) override;
    void Close();

    bool isOpen() const { return sceneObject().activeSelf(); }
    bool closeShown() const { return closeButton && closeButton->activeSelf(); }
    int presented() const { return presented_; }

private:
    Routine CRShowCloseButton();

    std::function<void()> onClosed_;
    int presented_ = 0;
};

} // namespace tk::game
