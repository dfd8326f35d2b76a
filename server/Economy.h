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

private:
    void CheckCurrency(const std::string& code) const;
    static int64_t Balance(Database& db, const Caller& caller, const std::string& currency);
    static void SetBalance(Database& db, const Caller& caller, const std::string& currency, int64_t amount);

    DatabasePool& pool_;
    const TitleConfig& title_;
    Clock clock_;
};

} // namespace tk::server
