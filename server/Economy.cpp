/*
 * Applies the title's configuration to players' balances and items and stores the result. Methods
 * that change something work on the caller's Database and throw CallFailure on a refusal, relying
 * on the surrounding transaction to undo earlier writes. Purchase, Credit and Subtract all read a
 * balance, check it and write back the new total; Add puts its limits around Credit. Purchase and
 * Grant both store items through StoreItem, and GetInventory reads the same tables on a lease of
 * its own.
 */
#include "Economy.h"

#include <limits>

#include "Secrets.h"

namespace tk::server {

using wire::ErrorCode;
using wire::WireError;

Economy::Economy(DatabasePool& pool, const TitleConfig& title, Clock clock)
    : pool_(pool)
    , title_(title)
    , clock_(std::move(clock))
{
}

// Runs ahead of any balance write, so no row is created for a code the title does not have.
void Economy::CheckCurrency(const std::string& code) const
{
    if (!title_.FindCurrency(code))
        throw CallFailure(ErrorCode::InvalidVirtualCurrency, "The title has no virtual currency \"" + code + "\"");
}

int64_t Economy::Balance(Database& db, const Caller& caller, const std::string& currency)
{
    auto query = db.Prepare("SELECT amount FROM balances WHERE player_id = ? AND currency = ?");
    query->Bind(1, caller.id).Bind(2, currency);
    return query->Step() ? query->Int(0) : 0;
}

// Writes the new total, not a difference. The total comes from an earlier Balance call, so no
// other change to the same balance may slip in between, or it would be overwritten. The upsert
// needs a unique key on player and currency.
void Economy::SetBalance(Database& db, const Caller& caller, const std::string& currency, int64_t amount)
{
    auto write = db.Prepare("INSERT INTO balances (player_id, currency, amount) VALUES (?, ?, ?) "
                            "ON CONFLICT (player_id, currency) DO UPDATE SET amount = excluded.amount");
    write->Bind(1, caller.id).Bind(2, currency).Bind(3, amount).Run();
}

// Stores nowMs, not the item's purchaseDate text. Callers must derive both from one clock reading,
// so that the inventory later shows the date the first reply gave.
void Economy::StoreItem(Database& db, const Caller& caller, const wire::ItemInstance& item, int64_t nowMs)
{
    auto insert = db.Prepare("INSERT INTO items (instance_id, player_id, item_id, item_class, purchase_ms, "
                             "unit_currency, unit_price) VALUES (?, ?, ?, ?, ?, ?, ?)");
    insert->Bind(1, item.itemInstanceId).Bind(2, caller.id).Bind(3, item.itemId);
    // An item without a class is stored as NULL, which GetInventory turns back into an absent
    // class.
    if (item.itemClass)
        insert->Bind(4, *item.itemClass);
    else
        insert->BindNull(4);
    insert->Bind(5, nowMs).Bind(6, item.unitCurrency).Bind(7, static_cast<int64_t>(item.unitPrice)).Run();
}

wire::GetUserInventoryResult Economy::GetInventory(const Caller& caller)
{
    DatabasePool::Lease db(pool_);
    wire::GetUserInventoryResult result;
    {
        auto items = db->Prepare("SELECT item_id, instance_id, item_class, purchase_ms, unit_currency, unit_price "
                                 "FROM items WHERE player_id = ? ORDER BY id");
        items->Bind(1, caller.id);
        while (items->Step()) {
            wire::ItemInstance item;
            item.itemId = items->Text(0);
            item.itemInstanceId = items->Text(1);
            if (!items->IsNull(2))
                item.itemClass = items->Text(2);
            item.purchaseDate = Clocks::IsoTime(items->Int(3));
            item.unitCurrency = items->Text(4);
            item.unitPrice = static_cast<uint32_t>(items->Int(5));
            result.inventory.push_back(std::move(item));
        }
    }
    // Every currency of the title appears, at its starting balance until the
    // player's own row exists.
    for (const auto& currency : title_.currencies)
        result.virtualCurrency[currency.code] = currency.initialBalance;
    auto balances = db->Prepare("SELECT currency, amount FROM balances WHERE player_id = ?");
    balances->Bind(1, caller.id);
    // Rows in a currency the title does not configure stay in the table but are left out of the
    // reply.
    while (balances->Step())
        if (title_.FindCurrency(balances->Text(0)))
            result.virtualCurrency[balances->Text(0)] = static_cast<int32_t>(balances->Int(1));
    return result;
}

wire::GetStoreItemsResult Economy::GetStoreItems(const wire::GetStoreItemsRequest& request) const
{
    const StoreConfig* store = title_.FindStore(request.storeId);
    if (!store)
        throw CallFailure(ErrorCode::StoreNotFound, "The title has no store \"" + request.storeId + "\"");
    wire::GetStoreItemsResult result;
    result.storeId = store->storeId;
    for (const auto& item : store->items)
        result.store.push_back({ item.itemId, item.prices });
    return result;
}

// Checks go from item to store, currency, price and balance, and the first that fails decides the
// error code. Nothing is written until all of them have passed.
wire::PurchaseItemResult Economy::Purchase(Database& db, const Caller& caller, const wire::PurchaseItemRequest& request)
{
    const CatalogItemConfig* item = title_.FindItem(request.itemId);
    if (!item)
        throw CallFailure(ErrorCode::ItemNotFound, "The catalog has no item \"" + request.itemId + "\"");
    const std::map<std::string, uint32_t>* prices = &item->prices;
    if (request.storeId) {
        const StoreConfig* store = title_.FindStore(*request.storeId);
        if (!store)
            throw CallFailure(ErrorCode::StoreNotFound, "The title has no store \"" + *request.storeId + "\"");
        // With a store named, the catalog's prices no longer count: an item the store does not
        // list is refused even if the catalog prices it.
        prices = nullptr;
        // The loop does not stop at a match, so if a store lists an item twice, the later entry's
        // prices apply.
        for (const auto& offered : store->items)
            if (offered.itemId == request.itemId)
                prices = &offered.prices;
        if (!prices)
            throw CallFailure(ErrorCode::ItemNotFound,
                "The store \"" + *request.storeId + "\" does not sell \"" + request.itemId + "\"");
    }
    CheckCurrency(request.virtualCurrency);
    auto price = prices->find(request.virtualCurrency);
    if (price == prices->end())
        throw CallFailure(ErrorCode::WrongVirtualCurrency,
            "\"" + request.itemId + "\" is not sold for " + request.virtualCurrency);
    // The request must name the configured price exactly. At a price of 100, a request for 90 or
    // 110 is refused and nothing is charged.
    if (static_cast<int64_t>(price->second) != request.price)
        throw CallFailure(ErrorCode::WrongPrice, "The price of \"" + request.itemId + "\" is "
                + std::to_string(price->second) + " " + request.virtualCurrency);

    const int64_t balance = Balance(db, caller, request.virtualCurrency);
    // request.price now equals an unsigned configured price, so it cannot be negative. A balance
    // of 100 covers a price of 100 and leaves 0.
    if (balance < request.price)
        throw CallFailure(ErrorCode::InsufficientFunds, "The balance of " + std::to_string(balance) + " "
                + request.virtualCurrency + " is below the price of " + std::to_string(request.price));
    SetBalance(db, caller, request.virtualCurrency, balance - request.price);

    // Read once, so the stored time and the date in the reply agree.
    const int64_t now = clock_();
    wire::ItemInstance granted;
    granted.itemId = item->itemId;
    granted.itemInstanceId = Secrets::RandomId();
    granted.itemClass = item->itemClass;
    granted.purchaseDate = Clocks::IsoTime(now);
    granted.unitCurrency = request.virtualCurrency;
    granted.unitPrice = price->second;
    StoreItem(db, caller, granted, now);
    return { { granted } };
}

// Credit with two limits in front of it, one per call and one per player and day.
wire::ModifyUserVirtualCurrencyResult Economy::Add(Database& db, const Caller& caller,
    const wire::ModifyUserVirtualCurrencyRequest& request)
{
    CheckCurrency(request.virtualCurrency);
    const auto& limits = title_.limits;
    if (request.amount > limits.currencyAddPerCall)
        throw CallFailure(WireError::InvalidParam("Amount",
            "must be at most " + std::to_string(limits.currencyAddPerCall)
                + " per call (limits.currencyAddPerCall)"));
    // Whole days since the epoch, so the count starts afresh at midnight UTC; 86,400,000 ms is the
    // first moment of day 1.
    const int64_t day = clock_() / Clocks::DAY_MS;
    int64_t addedToday = 0;
    {
        // The count is not split by currency: 300 of one and 200 of another use up 500 of the same
        // daily limit.
        auto query = db.Prepare("SELECT amount FROM currency_added WHERE player_id = ? AND day = ?");
        query->Bind(1, caller.id).Bind(2, day);
        if (query->Step())
            addedToday = query->Int(0);
    }
    // Reaching the limit exactly is allowed. With a limit of 1000 and 900 added today, 100 more
    // passes and 101 is refused.
    if (addedToday + request.amount > limits.currencyAddPerDay)
        throw CallFailure(WireError::InvalidParam("Amount",
            "would pass the daily limit of " + std::to_string(limits.currencyAddPerDay)
                + " (limits.currencyAddPerDay); " + std::to_string(addedToday) + " added today"));
    // Comes before the count, so an amount Credit refuses is never counted.
    auto result = Credit(db, caller, request);
    // Unlike SetBalance, a conflict here adds to the stored amount, so the row grows with each
    // call of the day.
    auto count = db.Prepare("INSERT INTO currency_added (player_id, day, amount) VALUES (?, ?, ?) "
                            "ON CONFLICT (player_id, day) DO UPDATE SET amount = currency_added.amount + excluded.amount");
    count->Bind(1, caller.id).Bind(2, day).Bind(3, request.amount).Run();
    // Only the current day's row is read, so the player's older ones can go.
    db.Prepare("DELETE FROM currency_added WHERE player_id = ? AND day < ?")->Bind(1, caller.id).Bind(2, day).Run();
    return result;
}

// Applies none of Add's limits; the only bound on the amount is that the new balance fits the
// 32-bit field of the reply.
wire::ModifyUserVirtualCurrencyResult Economy::Credit(Database& db, const Caller& caller,
    const wire::ModifyUserVirtualCurrencyRequest& request)
{
    CheckCurrency(request.virtualCurrency);
    const int64_t balance = Balance(db, caller, request.virtualCurrency);
    // The sum is made in 64 bits, so the check itself does not wrap. A balance of 2147483640 can
    // take 7 more but not 8.
    if (balance + request.amount > std::numeric_limits<int32_t>::max())
        throw CallFailure(WireError::InvalidParam("Amount",
            "would take the balance past " + std::to_string(std::numeric_limits<int32_t>::max())));
    SetBalance(db, caller, request.virtualCurrency, balance + request.amount);
    return { caller.playFabId, request.virtualCurrency, request.amount, static_cast<int32_t>(balance + request.amount) };
}

// Returns one entry per requested id, in the same order. An id missing from the catalog does not
// throw: its entry goes back without an instance id and without success marked, and the others are
// still granted. An id given twice is granted twice, each with its own instance id.
std::vector<wire::GrantedItemInstance> Economy::Grant(Database& db, const Caller& caller,
    const std::vector<std::string>& itemIds)
{
    const int64_t now = clock_();
    std::vector<wire::GrantedItemInstance> results;
    for (const auto& itemId : itemIds) {
        wire::GrantedItemInstance result;
        result.playFabId = caller.playFabId;
        result.itemId = itemId;
        if (const CatalogItemConfig* item = title_.FindItem(itemId)) {
            wire::ItemInstance granted;
            granted.itemId = item->itemId;
            granted.itemInstanceId = Secrets::RandomId();
            granted.itemClass = item->itemClass;
            granted.purchaseDate = Clocks::IsoTime(now);
            StoreItem(db, caller, granted, now);
            result.itemInstanceId = granted.itemInstanceId;
            result.itemClass = granted.itemClass;
            result.purchaseDate = granted.purchaseDate;
            result.result = true;
        }
        results.push_back(std::move(result));
    }
    return results;
}

std::string Economy::RevokeItem(Database& db, const Caller& caller, const std::string& itemInstanceId)
{
    std::string itemId;
    {
        // Matching on the player as well as the instance means an item held by someone else is
        // reported as not found. The item id must be read now, as the delete below removes the row
        // it comes from.
        auto find = db.Prepare("SELECT item_id FROM items WHERE player_id = ? AND instance_id = ?");
        find->Bind(1, caller.id).Bind(2, itemInstanceId);
        if (!find->Step())
            throw CallFailure(ErrorCode::ItemNotFound, "The player holds no item \"" + itemInstanceId + "\"");
        itemId = find->Text(0);
    }
    db.Prepare("DELETE FROM items WHERE player_id = ? AND instance_id = ?")->Bind(1, caller.id).Bind(2, itemInstanceId).Run();
    return itemId;
}

wire::ModifyUserVirtualCurrencyResult Economy::Subtract(Database& db, const Caller& caller,
    const wire::ModifyUserVirtualCurrencyRequest& request)
{
    CheckCurrency(request.virtualCurrency);
    const int64_t balance = Balance(db, caller, request.virtualCurrency);
    // An amount equal to the balance passes and leaves 0; a larger one is refused, not cut down to
    // what is there.
    if (balance < request.amount)
        throw CallFailure(ErrorCode::InsufficientFunds, "The balance of " + std::to_string(balance) + " "
                + request.virtualCurrency + " is below " + std::to_string(request.amount));
    SetBalance(db, caller, request.virtualCurrency, balance - request.amount);
    // The change is reported as negative: taking 30 from 100 returns -30 with a balance of 70.
    return { caller.playFabId, request.virtualCurrency, -request.amount, static_cast<int32_t>(balance - request.amount) };
}

} // namespace tk::server
