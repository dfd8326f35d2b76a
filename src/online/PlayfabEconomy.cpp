// PlayfabManager: the inventory, the store and the coin balance.
#include "online/PlayfabManager.h"

#include <climits>

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "scoring/CoinManager.h"

namespace tk::game {

using nlohmann::json;

void PlayfabManager::UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed)
{
    if (IsLoading)
        return;
    IsLoading = true;
    // A negative amount is taken off; INT_MIN cannot be negated, so it is
    // refused locally as the backend would refuse it.
    if (amount == INT_MIN) {
        IsLoading = false;
        if (onFailed)
            onFailed();
        return;
    }
    const char* call = amount < 0 ? "SubtractUserVirtualCurrency" : "AddUserVirtualCurrency";
    json request = { { "VirtualCurrency", CURRENCY }, { "Amount", amount < 0 ? -amount : amount } };
    Ref<PlayfabManager> self = this;
    Backend().Call(
        call, std::move(request),
        [self, onSuccess, onFailed](const json& data) {
            if (!self)
                return;
            auto balance = data.find("Balance");
            if (balance == data.end() || !balance->is_number_integer()) {
                // A reply without a balance breaks the protocol: treat it as
                // a failure and keep the wallet as it is.
                if (onFailed)
                    onFailed();
                self->IsLoading = false;
                return;
            }
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->get<int>());
            if (onSuccess)
                onSuccess();
            self->IsLoading = false;
        },
        [self, onFailed](const BackendError&) {
            if (!self)
                return;
            if (onFailed)
                onFailed();
            self->IsLoading = false;
        });
}

void PlayfabManager::GetUserInventory()
{
    Ref<PlayfabManager> self = this;
    Backend().Call(
        "GetUserInventory", json::object(),
        [self](const json& data) {
            if (!self)
                return;
            // Every item instance and the "GD" balance must be well formed;
            // a reply that is not leaves the inventory and the wallet alone.
            auto items = data.find("Inventory");
            auto currencies = data.find("VirtualCurrency");
            if (items == data.end() || !items->is_array() || currencies == data.end() || !currencies->is_object()) {
                ShowToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            std::vector<std::string> inventory;
            for (const json& item : *items) {
                auto id = item.find("ItemId");
                if (id == item.end() || !id->is_string()) {
                    ShowToast(INVENTORY_ERROR_MESSAGE);
                    return;
                }
                inventory.push_back(id->get<std::string>());
            }
            auto balance = currencies->find(CURRENCY);
            if (balance == currencies->end() || !balance->is_number_integer()) {
                ShowToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            self->userInventory_ = std::move(inventory);
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->get<int>());
            if (InventoryUpdated.HasHandlers())
                InventoryUpdated.Raise();
        },
        [](const BackendError&) { ShowToast(INVENTORY_ERROR_MESSAGE); });
}

} // namespace tk::game
