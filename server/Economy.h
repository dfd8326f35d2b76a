#pragma once
// Virtual currency, inventory, stores and purchases.
//
// The writing calls work inside a transaction their caller has opened (see
// IdempotentWrites), so that the change and the remembered reply commit
// together; a refusal throws and the transaction rolls back untouched.

#include "CallFailure.h"
#include "Clock.h"
#include "TitleConfig.h"
#include "storage/DatabasePool.h"
#include "wire/EconomyMessages.h"
#include "wire/OperatorMessages.h"

namespace tk::server {

class Economy {
public:
    Economy(DatabasePool& pool, const TitleConfig& title, Clock clock);

    wire::GetUserInventoryResult GetInventory(const Caller& caller);
    wire::GetStoreItemsResult GetStoreItems(const wire::GetStoreItemsRequest& request) const;

    // Checks item, store, currency, price and funds, takes the price and
    // grants the item.
    wire::PurchaseItemResult Purchase(Database& db, const Caller& caller, const wire::PurchaseItemRequest& request);
    // Within the title's per-call and per-day limits on what a client may add.
    wire::ModifyUserVirtualCurrencyResult Add(Database& db, const Caller& caller,
        const wire::ModifyUserVirtualCurrencyRequest& request);
    wire::ModifyUserVirtualCurrencyResult Subtract(Database& db, const Caller& caller,
        const wire::ModifyUserVirtualCurrencyRequest& request);

    // The operator's side: adds without the client's limits (the balance
    // still stays within int32).
    wire::ModifyUserVirtualCurrencyResult Credit(Database& db, const Caller& caller,
        const wire::ModifyUserVirtualCurrencyRequest& request);
    // One result per item id, in order; an id the catalog lacks is refused
    // (Result false) and the others are granted.
    std::vector<wire::GrantedItemInstance> Grant(Database& db, const Caller& caller, const std::vector<std::string>& itemIds);
    // Takes one item away; throws CallFailure (ItemNotFound) when the player
    // holds no item with this instance id. Returns the item's catalog id.
    std::string RevokeItem(Database& db, const Caller& caller, const std::string& itemInstanceId);

private:
    void CheckCurrency(const std::string& code) const;
    static int64_t Balance(Database& db, const Caller& caller, const std::string& currency);
    static void SetBalance(Database& db, const Caller& caller, const std::string& currency, int64_t amount);
    static void StoreItem(Database& db, const Caller& caller, const wire::ItemInstance& item, int64_t nowMs);

    DatabasePool& pool_;
    const TitleConfig& title_;
    Clock clock_;
};

} // namespace tk::server
