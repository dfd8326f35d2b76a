#pragma once
// StoreUIController: the store panel. Its rows (every store item with its
// name, price and a buy button that opens the confirmation window) are set
// in the scene description; Show and Hide open and close the panel.

#include "platform/core/Component.h"

namespace tk::game {

class StoreUIController : public Component {
public:
    void Show();
    void Hide();
};

} // namespace tk::game
