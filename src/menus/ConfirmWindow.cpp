/*
 * Turns an item id into a localized question with a price, and then into a purchase. Show stores
 * the id and fills the labels from the phrase table and the store catalogue; BuyItem reads that
 * stored id, so a Show has to come first. The outcome arrives in a callback, which raises the
 * event, shows a toast and hides the window.
 */
#include "menus/ConfirmWindow.h"

#include "online/PlayfabManager.h"
#include "platform/core/SceneObject.h"
#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/ui/Text.h"
#include "platform/ui/ToastManager.h"

namespace tk::game {

TK_COMPONENT(ConfirmWindow)
{
    type.Field("Message", &ConfirmWindow::Message).Required();
    type.Field("priceLabel", &ConfirmWindow::priceLabel);
    type.Field("priceTag", &ConfirmWindow::priceTag);
    type.Operation("Show", &ConfirmWindow::Show);
    type.Operation("BuyItem", &ConfirmWindow::BuyItem);
    type.Operation("Hide", &ConfirmWindow::Hide);
    type.Needs<PlayfabManager>();
}

void ConfirmWindow::Show(std::string id)
{
    if (!template_)
        template_ = Localization::Get(TEMPLATE_PHRASE);
    itemId_ = std::move(id);
    const std::string& name = Localization::Get(itemId_);
    if (Message) {
        // A format the phrase table breaks still names the item.
        FormatResult question = Format(*template_, name);
        Message->text = question.ok() ? question.text : name;
    }
    if (priceLabel) {
        // Cleared first, so an item without a listed price can't show the previous item's; the
        // empty text also hides the tag below.
        priceLabel->text.clear();
        const auto* store = PlayfabManager::Instance ? &PlayfabManager::Instance->Store() : nullptr;
        if (store && *store)
            for (const wire::StoreItem& item : **store)
                if (item.itemId == itemId_) {
                    auto price = item.virtualCurrencyPrices.find(PlayfabManager::CURRENCY);
                    if (price != item.virtualCurrencyPrices.end())
                        priceLabel->text = std::to_string(price->second);
                    break;
                }
    }
    SetShown(priceTag, priceLabel && !priceLabel->text.empty());
    sceneObject().SetActive(true);
}

void ConfirmWindow::BuyItem()
{
    if (!PlayfabManager::Instance)
        return;
    // The callback keeps its own copy of the id, since another Show may replace itemId_ before the
    // purchase answers. The event and the toast don't need the window; only Hide does, hence the
    // check on self.
    Ref<ConfirmWindow> self = this;
    PlayfabManager::Instance->PurchaseItem(
        PlayfabManager::STORE_ID, itemId_,
        [self, id = itemId_] {
            Purchased.Raise();
            const std::string& name = Localization::Get(id);
            FormatResult done = Format(Localization::Get(SUCCESS_PHRASE), name);
            ShowToast(done.ok() ? done.text : name);
            if (self)
                self->Hide();
        },
        nullptr);
}

void ConfirmWindow::Hide() { sceneObject().SetActive(false); }

} // namespace tk::game
