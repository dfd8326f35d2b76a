#pragma once
// PlayfabManager: the game's only client of the backend, and the one face
// the rest of the game sees of it. Its three parts each hold their own state
// and make their own calls: the sign-in and the display name (SignInClient),
// the leaderboards (LeaderboardClient) and the inventory, store and coins
// (EconomyClient). The manager keeps the operations' names and hands each to
// its part. Persistent; the first one serves every scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/EconomyClient.h"
#include "online/LeaderboardClient.h"
#include "online/LeaderboardData.h"
#include "online/SignInClient.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace tk {
struct BackendError;
}

namespace tk::game {

class PlayfabManager : public Component {
public:
    static inline Ref<PlayfabManager> Instance;
    static inline Event<>& InventoryUpdated = EconomyClient::InventoryUpdated;
    static inline Event<int>& MyBestUpdated = LeaderboardClient::MyBestUpdated;
    static inline Event<int>& WorldBestUpdated = LeaderboardClient::WorldBestUpdated;

    static constexpr const char* STATISTIC_NAME = LeaderboardClient::STATISTIC_NAME;
    static constexpr const char* CURRENCY = EconomyClient::CURRENCY;
    static constexpr const char* INVENTORY_ERROR_MESSAGE = EconomyClient::INVENTORY_ERROR_MESSAGE;

    PlayfabManager();

    // One request at a time among the leaderboard pages, purchases and coin
    // changes: set while a page is loading or a purchase or coin change is
    // under way.
    bool IsLoading() const { return leaderboards_.Busy() || economy_.Busy(); }

    const std::string& Id() const { return signIn_.Id(); }
    const std::string& UserName() const { return signIn_.UserName(); }
    const std::optional<std::vector<std::string>>& UserInventory() const { return economy_.UserInventory(); }
    int MyBest() const { return leaderboards_.MyBest(); }
    int WorldBest() const { return leaderboards_.WorldBest(); }
    bool IsLogin() const { return signIn_.IsLogin(); }

    void OnCreate() override;

    // ---- Sign-in and display name (SignInClient) ----

    // The display-name window and the name-login window (scene objects that
    // start hidden). Each has a child "Background" with a child
    // "InputField" whose TextInput holds the typed name.
    Ref<SceneObject> NewUserWindow;
    Ref<SceneObject> LoginWindow;

    static constexpr const char* TESTER_ID_KEY = SignInClient::TESTER_ID_KEY;
    static constexpr const char* LOGIN_FAILED_MESSAGE = SignInClient::LOGIN_FAILED_MESSAGE;
    static constexpr const char* NAME_TOO_SHORT_MESSAGE = SignInClient::NAME_TOO_SHORT_MESSAGE;
    static constexpr const char* NAME_TAKEN_MESSAGE = SignInClient::NAME_TAKEN_MESSAGE;
    static constexpr const char* CREATE_FAILED_MESSAGE = SignInClient::CREATE_FAILED_MESSAGE;
    static constexpr const char* CREATE_DONE_MESSAGE = SignInClient::CREATE_DONE_MESSAGE;

    // Signs in with this installation's device id; the backend creates the
    // account on the first start. Runs at creation; the request-login
    // window's retry calls it again.
    void Login() { signIn_.Login(); }
    // Signs in with the name typed into LoginWindow. Only tester accounts
    // that an operator made answer to a typed name.
    void PCLogin() { signIn_.PCLogin(); }
    // Gives the signed-in player the name typed into NewUserWindow.
    void CreateUser() { signIn_.CreateUser(); }
    // Shows a name window with the keyboard in its field, ready to type.
    static void OpenWindow(const Ref<SceneObject>& window) { SignInClient::OpenWindow(window); }

    // ---- Leaderboards (LeaderboardClient) ----

    using RecordCallback = LeaderboardClient::RecordCallback;
    using PageCallback = LeaderboardClient::PageCallback;
    static constexpr int PAGE_SIZE = LeaderboardClient::PAGE_SIZE;
    static constexpr const char* MY_RECORD_ERROR_MESSAGE = LeaderboardClient::MY_RECORD_ERROR_MESSAGE;
    static constexpr const char* WORLD_RECORD_ERROR_MESSAGE = LeaderboardClient::WORLD_RECORD_ERROR_MESSAGE;
    static constexpr const char* PAGE_ERROR_MESSAGE = LeaderboardClient::PAGE_ERROR_MESSAGE;

    // Reads the player's own entry into MyBest (raising MyBestUpdated) and
    // hands it to `onSuccess` (may be empty). A player without an entry gets
    // no call and keeps MyBest.
    void GetMyRecord(RecordCallback onSuccess = nullptr) { leaderboards_.GetMyRecord(Id(), std::move(onSuccess)); }
    // The same for the first entry of the world list, WorldBest and
    // WorldBestUpdated.
    void GetWorldRecord(RecordCallback onSuccess = nullptr) { leaderboards_.GetWorldRecord(std::move(onSuccess)); }
    // Reads up to PAGE_SIZE entries of the world list from position `start`.
    // Dropped, without calling `callback`, while IsLoading is set; sets it
    // until the reply. `callback` runs only on success.
    void MoreScores(int start, PageCallback callback) { leaderboards_.MoreScores(start, std::move(callback)); }
    // Sets the player's statistic to `score`; a confirmed score raises the
    // bests where it is higher.
    void ReportScore(int score) { leaderboards_.ReportScore(score); }
    // The message a failed score report shows, by the backend's error code.
    static const char* ReportErrorMessage(int errorCode) { return LeaderboardClient::ReportErrorMessage(errorCode); }

    // ---- Inventory, store and coins (EconomyClient) ----

    using StoreItems = EconomyClient::StoreItems;
    static constexpr const char* STORE_ID = EconomyClient::STORE_ID;
    static constexpr const char* NO_AD_ITEM = EconomyClient::NO_AD_ITEM;
    static constexpr const char* INVENTORY_NOT_LOADED_MESSAGE = EconomyClient::INVENTORY_NOT_LOADED_MESSAGE;
    static constexpr const char* ALREADY_OWNED_MESSAGE = EconomyClient::ALREADY_OWNED_MESSAGE;
    static constexpr const char* NOT_IN_STORE_MESSAGE = EconomyClient::NOT_IN_STORE_MESSAGE;

    // True once an inventory reply or a purchase has put "remove_ads" in.
    bool NoAd() const { return economy_.NoAd(); }
    // The catalogue of the store "Item"; none until it has arrived.
    const std::optional<StoreItems>& Store() const { return economy_.Store(); }

    // Loads the inventory and the coin balance into the wallet: after each
    // sign-in, and again when a purchase may have gone through without an
    // answer. A batch of coins still sealed then goes again at once when
    // nothing is busy.
    void GetUserInventory() { economy_.GetUserInventory(); }
    // Loads the catalogue of the store "Item" into `Store`; asked once per
    // sign-in. A failure leaves `Store` as it was and shows nothing.
    void LoadStore() { economy_.LoadStore(); }
    // Loads the catalogue of `storeId`; `onSuccess` must be given.
    void GetStoreItems(const std::string& storeId, std::function<void(const StoreItems&)> onSuccess,
        std::function<void()> onFailed)
    {
        economy_.GetStoreItems(storeId, std::move(onSuccess), std::move(onFailed));
    }
    // Buys `id` from `storeId` with coins; refused (with a message) when
    // busy, before the inventory, for an owned item or one not in the store.
    void PurchaseItem(const std::string& storeId, const std::string& id, std::function<void()> onSuccess,
        std::function<void()> onError)
    {
        economy_.PurchaseItem(storeId, id, std::move(onSuccess), std::move(onError));
    }
    // The message a failed purchase shows.
    static const char* PurchaseErrorMessage(const BackendError& error) { return EconomyClient::PurchaseErrorMessage(error); }
    // Adds `amount` coins to the backend balance (removes them if negative).
    // Added coins are kept by the wallet until the backend confirms them.
    void UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed)
    {
        economy_.UpdateGold(amount, std::move(onSuccess), std::move(onFailed));
    }
    // Sends the coins the wallet holds unconfirmed (the end of a run sends
    // them this way); the backend's balance then replaces the wallet's.
    // Waits while another request is busy instead of dropping them.
    void UploadCoins(std::function<void()> onSuccess, std::function<void()> onFailed)
    {
        economy_.UploadCoins(std::move(onSuccess), std::move(onFailed));
    }
    // As the game closes: sends the coins not yet confirmed when signed in
    // and nothing else is under way, so a run left unfinished still reaches
    // the balance now. True when a request went out. What gets no answer
    // stays in the preferences for the next start.
    bool UploadBeforeQuit() { return economy_.UploadBeforeQuit(IsLogin()); }

private:
    // The player's data, once signed in with a name: four requests, one
    // after the other without waiting; each reply is handled on its own, in
    // whatever order they come.
    void GetUserData();
    void UploadPendingCoins();

    SignInClient signIn_;
    LeaderboardClient leaderboards_;
    EconomyClient economy_;
};

} // namespace tk::game
