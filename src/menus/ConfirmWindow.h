#pragma once
// ConfirmWindow: the purchase confirmation. Show(id) asks whether to buy the
// item `id` (its display name is the phrase of the same name); the buy
// button buys it through PlayfabManager and, on success, announces
// `Purchased`, says so and closes. On a refusal or an error the window stays
// open; the message comes from the purchase.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk {
class Text;
}

namespace tk::game {

class ConfirmWindow : public Component {
public:
    static constexpr const char* TEMPLATE_PHRASE = "confirmTemplate";
    static constexpr const char* SUCCESS_PHRASE = "msg_purchase_done"; // {0}: the item's name
    // A purchase through the window succeeded.
    static inline Event<> Purchased { WithEmptyHandler {} };

    // The question shown to the player.
    Ref<Text> Message;
    // Where the item's price goes, and what shows it: shown only when the
    // store catalogue has the price.
    Ref<Text> priceLabel;
    Ref<SceneObject> priceTag;

    void Show(std::string id);
    // The buy button's action.
    void BuyItem();
    // The cancel button's action; also called after a successful purchase.
    void Hide();

    const std::string& ItemId() const { return itemId_; }

private:
    std::string itemId_;
    // The confirmation format, read at the first Show and kept.
    std::optional<std::string> template_;
};

} // namespace tk::game
