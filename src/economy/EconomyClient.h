#pragma once
// EconomyClient: the backend manager's inventory, store and coin calls. It
// holds what the backend says the player owns and what the store offers, and
// it is the only code that moves coins between the wallet and the backend:
// it takes the wallet's unconfirmed coins to the backend and hands the
// wallet the balances the backend confirms. The wallet itself never calls
// out.
//
// Owned by the backend manager, whose component it sends its calls for: a
// reply that comes after the component has gone is dropped.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/RetryKeys.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "wire/EconomyMessages.h"

namespace tk {
class Component;
struct BackendError;
}

namespace tk::game {

class EconomyClient {
public:
    using StoreItems = std::vector<wire::StoreItem>;
    using Done = std::function<void()>;

    // Raised after each inventory reply that was taken.
    static inline Event<> InventoryUpdated;

    // The coins' virtual currency, the store the game sells from and the
    // item that switches the advertisements off.
    static constexpr const char* CURRENCY = "GD";
    static constexpr const char* STORE_ID = "Item";
    static constexpr const char* NO_AD_ITEM = "remove_ads";
    static constexpr const char* INVENTORY_ERROR_MESSAGE = "msg_inventory_error";
    static constexpr const char* INVENTORY_NOT_LOADED_MESSAGE =
        "msg_inventory_not_loaded";
    static constexpr const char* ALREADY_OWNED_MESSAGE = "msg_already_owned";
    static constexpr const char* NOT_IN_STORE_MESSAGE = "msg_not_in_store";

    // `othersBusy` says whether another part of the backend manager runs a
    // request that a purchase or a coin change must not overlap.
    EconomyClient(Component& owner, std::function<bool()> othersBusy);

    // A purchase or a coin change is under way.
    bool Busy() const { return busy_; }

    const std::optional<std::vector<std::string>>& UserInventory() const { return userInventory_; }
    const std::optional<StoreItems>& Store() const { return store_; }
    bool NoAd() const;

    void GetUserInventory();
    void LoadStore();
    void GetStoreItems(const std::string& storeId, std::function<void(const StoreItems&)> onSuccess, Done onFailed);
    void PurchaseItem(const std::string& storeId, const std::string& id, Done onSuccess, Done onError);
    static const char* PurchaseErrorMessage(const BackendError& error);
    void UpdateGold(int amount, Done onSuccess, Done onFailed);
    void UploadCoins(Done onSuccess, Done onFailed);
    // `signedIn`: the player has an account to send the coins to.
    bool UploadBeforeQuit(bool signedIn);

private:
    bool AnyBusy() const { return busy_ || othersBusy_(); }
    Routine WaitToUploadCoins(Done onSuccess, Done onFailed);
    void SendCoinBatch(int batchesLeft, Done onSuccess, Done onFailed);
    void SubtractGold(int amount, Done onSuccess, Done onFailed);

    Component& owner_;
    std::function<bool()> othersBusy_;
    bool busy_ = false;
    // Purchases and coin changes applied so far; an inventory reply whose
    // request went out before the last of them is out of date.
    uint64_t appliedChanges_ = 0;
    // Whether an inventory reply sends a sealed batch again at once; not
    // after the backend answered that batch with a reply that did not fit.
    bool repeatAfterInventory_ = true;
    std::optional<std::vector<std::string>> userInventory_;
    std::optional<StoreItems> store_;
    RetryKeys retryKeys_;
};

} // namespace tk::game
