#pragma once
// PlayfabManager: the game's only client of the backend. It holds what
// belongs to the player (id, name, inventory, best scores) and offers the
// operations the rest of the game calls. Persistent; the first one serves
// every scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk {
class BackendClient;
struct BackendError;
}

namespace tk::game {

class PlayfabManager : public Component {
public:
    static inline Ref<PlayfabManager> Instance;
    static inline Event<> InventoryUpdated;
    static inline Event<int> MyBestUpdated;
    static inline Event<int> WorldBestUpdated;

    // The statistic the scores go to, and the coins' virtual currency.
    static constexpr const char* STATISTIC_NAME = "rank";
    static constexpr const char* CURRENCY = "GD";
    static constexpr const char* INVENTORY_ERROR_MESSAGE = "아이템 정보를 불러오는데 실패했습니다";

    // Busy flag shared by the leaderboard pages, purchases and coin updates.
    bool IsLoading = false;

    const std::string& Id() const { return id_; }
    const std::string& UserName() const { return userName_; }
    const std::optional<std::vector<std::string>>& UserInventory() const { return userInventory_; }
    int MyBest() const { return myBest_; }
    int WorldBest() const { return worldBest_; }
    bool IsLogin() const { return !id_.empty(); }

    void OnCreate() override;

    // ---- Sign-in and display name (PlayfabManager.cpp) ----

    // ---- Leaderboards (PlayfabLeaderboards.cpp) ----

    // Sets the player's statistic to `score`; a confirmed score raises the
    // bests where it is higher.
    void ReportScore(int score);
    // The message a failed score report shows, by the backend's error code.
    static const char* ReportErrorMessage(int errorCode);

    // ---- Inventory, store and coins (PlayfabEconomy.cpp) ----

    // Adds `amount` coins to the backend balance (removes them if negative).
    void UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed);
    // Loads the inventory and the coin balance.
    // FIXME: called by the sign-in flow once it exists; public until then.
    void GetUserInventory();

private:
    BackendClient& Backend() const;

    // ---- Sign-in state ----

    // ---- Leaderboard state ----

    // ---- Economy state ----

    std::string id_;
    std::string userName_;
    std::optional<std::vector<std::string>> userInventory_;
    int myBest_ = 0;
    int worldBest_ = 0;
};

} // namespace tk::game
