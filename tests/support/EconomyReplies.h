#pragma once
// The data of the backend's inventory, store and currency replies, in the
// shape the protocol gives them, for tests that answer those calls.

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace tk::test {

inline nlohmann::json ItemInstanceData(const std::string& itemId)
{
    return { { "ItemId", itemId }, { "ItemInstanceId", "i-" + itemId }, { "ItemClass", "Character" },
        { "PurchaseDate", "2026-12-23T10:00:00.000Z" }, { "UnitCurrency", "GD" }, { "UnitPrice", 0 } };
}

inline nlohmann::json InventoryData(const std::vector<std::string>& itemIds, nlohmann::json balance)
{
    nlohmann::json items = nlohmann::json::array();
    for (const auto& id : itemIds)
        items.push_back(ItemInstanceData(id));
    return { { "Inventory", items }, { "VirtualCurrency", { { "GD", std::move(balance) } } } };
}

// A page of the world list without entries.
inline nlohmann::json EmptyPageData() { return { { "Leaderboard", nlohmann::json::array() }, { "Version", 0 } }; }

inline nlohmann::json BalanceData(int balance, int change)
{
    return { { "PlayFabId", "P1" }, { "VirtualCurrency", "GD" }, { "BalanceChange", change }, { "Balance", balance } };
}

// The store "Item" with each item's "GD" price.
inline nlohmann::json StoreData(const std::vector<std::pair<std::string, long long>>& prices)
{
    nlohmann::json store = nlohmann::json::array();
    for (const auto& [id, price] : prices)
        store.push_back({ { "ItemId", id }, { "VirtualCurrencyPrices", { { "GD", price } } } });
    return { { "Store", store }, { "StoreId", "Item" } };
}

} // namespace tk::test
