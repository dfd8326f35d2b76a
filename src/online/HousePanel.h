#pragma once
// HousePanel: what the house ad service needs of the scene's full-screen
// panel that stands in for an advertisement. The screens provide it (the
// game scene's InterstitialPanel); the service finds it among the scene's
// components and never knows the screen itself.

#include <functional>

namespace tk::game {

class HousePanel {
public:
    virtual ~HousePanel() = default;
    // Opens the panel; `onClosed` runs once the player has closed it.
    virtual void Present(std::function<void()> onClosed) = 0;
};

} // namespace tk::game
