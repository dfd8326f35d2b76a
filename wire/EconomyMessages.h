#pragma once
// Inventory, store, purchase and virtual-currency calls.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "wire/JsonFields.h"

namespace tk::wire {

inline constexpr size_t MAX_ITEM_ID_LENGTH = 100;

struct GetUserInventoryRequest {
    static constexpr const char* CALL = "GetUserInventory";
    // The largest honest reply: an instance of every item of the catalogue, and the balances.
    static constexpr size_t MAX_REPLY_BYTES = 1 << 20;
    template <class V>
    void Fields(V&)
    {
    }
};

// The game reads only the item's id; the server always writes the rest, and a
// reply that leaves them out is still one the game can use.
struct ItemInstance {
    std::string itemId;
    std::string itemInstanceId;
    std::optional<std::string> itemClass;
    std::string purchaseDate;
    std::string unitCurrency;
    uint32_t unitPrice = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("ItemId", itemId, Length { 1, MAX_ITEM_ID_LENGTH });
        v.Optional("ItemInstanceId", itemInstanceId);
        v.Optional("ItemClass", itemClass);
        v.Optional("PurchaseDate", purchaseDate);
        v.Optional("UnitCurrency", unitCurrency);
        v.Optional("UnitPrice", unitPrice);
    }
};

struct GetUserInventoryResult {
    std::vector<ItemInstance> inventory;
    std::map<std::string, int32_t> virtualCurrency;
    template <class V>
    void Fields(V& v)
    {
        v.Required("Inventory", inventory);
        v.Required("VirtualCurrency", virtualCurrency);
    }
};

struct GetStoreItemsRequest {
    static constexpr const char* CALL = "GetStoreItems";
    // The largest honest reply: a store's items and their prices.
    static constexpr size_t MAX_REPLY_BYTES = 256 << 10;
    std::string storeId;
    template <class V>
    void Fields(V& v)
    {
        v.Required("StoreId", storeId, Length { 1, MAX_ITEM_ID_LENGTH });
    }
};

struct StoreItem {
    std::string itemId;
    std::map<std::string, uint32_t> virtualCurrencyPrices;
    template <class V>
    void Fields(V& v)
    {
        v.Required("ItemId", itemId, Length { 1, MAX_ITEM_ID_LENGTH });
        v.Required("VirtualCurrencyPrices", virtualCurrencyPrices);
    }
};

struct GetStoreItemsResult {
    std::vector<StoreItem> store;
    std::string storeId;
    template <class V>
    void Fields(V& v)
    {
        v.Required("Store", store);
        v.Required("StoreId", storeId);
    }
};

struct PurchaseItemRequest {
    static constexpr const char* CALL = "PurchaseItem";
    // The largest honest reply: the instances one purchase grants.
    static constexpr size_t MAX_REPLY_BYTES = 256 << 10;
    std::string itemId;
    std::string virtualCurrency;
    int32_t price = 0;
    std::optional<std::string> storeId;
    template <class V>
    void Fields(V& v)
    {
        v.Required("ItemId", itemId, Length { 1, MAX_ITEM_ID_LENGTH });
        v.Required("VirtualCurrency", virtualCurrency, CurrencyCode {});
        v.Required("Price", price, Range { 0, std::numeric_limits<int32_t>::max() });
        v.Optional("StoreId", storeId, Length { 1, MAX_ITEM_ID_LENGTH });
    }
};

struct PurchaseItemResult {
    std::vector<ItemInstance> items;
    template <class V>
    void Fields(V& v)
    {
        v.Required("Items", items);
    }
};

// The request of AddUserVirtualCurrency and SubtractUserVirtualCurrency.
struct ModifyUserVirtualCurrencyRequest {
    std::string virtualCurrency;
    int32_t amount = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("VirtualCurrency", virtualCurrency, CurrencyCode {});
        v.Required("Amount", amount, Range { 0, std::numeric_limits<int32_t>::max() });
    }
};

struct AddUserVirtualCurrencyRequest : ModifyUserVirtualCurrencyRequest {
    static constexpr const char* CALL = "AddUserVirtualCurrency";
    // The largest honest reply: one balance.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
    // The most one call adds unless the title sets another cap
    // (limits.currencyAddPerCall); the game sends no more in one call.
    static constexpr int32_t MAX_AMOUNT_PER_CALL = 1000;
};

struct SubtractUserVirtualCurrencyRequest : ModifyUserVirtualCurrencyRequest {
    static constexpr const char* CALL = "SubtractUserVirtualCurrency";
    // The largest honest reply: one balance.
    static constexpr size_t MAX_REPLY_BYTES = 16 << 10;
};

struct ModifyUserVirtualCurrencyResult {
    std::string playFabId;
    std::string virtualCurrency;
    int32_t balanceChange = 0;
    int32_t balance = 0;
    template <class V>
    void Fields(V& v)
    {
        v.Required("PlayFabId", playFabId);
        v.Required("VirtualCurrency", virtualCurrency, CurrencyCode {});
        v.Required("BalanceChange", balanceChange);
        v.Required("Balance", balance);
    }
};

} // namespace tk::wire
