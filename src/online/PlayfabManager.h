#pragma once
// PlayfabManager: the game's only client of the backend. It holds what
// belongs to the player (id, name, inventory, best scores) and offers the
// operations the rest of the game calls. Persistent; the first one serves
// every scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/LeaderboardData.h"
#include "online/RetryKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Routine.h"
#include "wire/EconomyMessages.h"

namespace tk {
class BackendClient;
struct BackendError;
class TextInput;
}

namespace tk::wire {
struct LoginResult;
struct LoginWithCustomIdRequest;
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

    // The display-name window and the name-login window (scene objects that
    // start hidden). Each has a child "Background" with a child
    // "InputField" whose TextInput holds the typed name.
    Ref<SceneObject> NewUserWindow;
    Ref<SceneObject> LoginWindow;

    // Where a successful name login keeps the name.
    static constexpr const char* TESTER_ID_KEY = "TesterId";
    static constexpr const char* LOGIN_FAILED_MESSAGE = "로그인에 실패했습니다.";
    static constexpr const char* NAME_TOO_SHORT_MESSAGE = "이름은 2글자 이상이어야 합니다.";
    static constexpr const char* NAME_TAKEN_MESSAGE = "이미 존재하는 별명입니다.";
    static constexpr const char* CREATE_FAILED_MESSAGE = "계정 생성에 실패했습니다.";
    static constexpr const char* CREATE_DONE_MESSAGE = "계정 생성에 성공했습니다.";

    // Signs in with this installation's device id; the backend creates the
    // account on the first start. Runs at creation; the request-login
    // window's retry calls it again.
    void Login();
    // Signs in with the name typed into LoginWindow. Only tester accounts
    // that an operator made answer to a typed name.
    void PCLogin();
    // Gives the signed-in player the name typed into NewUserWindow.
    void CreateUser();
    // Shows a name window with the keyboard in its field, ready to type.
    static void OpenWindow(const Ref<SceneObject>& window);

    // ---- Leaderboards (PlayfabLeaderboards.cpp) ----

    using RecordCallback = std::function<void(const LeaderboardData&)>;
    using PageCallback = std::function<void(const std::vector<LeaderboardData>&)>;
    // Entries in one page of the world list.
    static constexpr int PAGE_SIZE = 10;
    static constexpr const char* MY_RECORD_ERROR_MESSAGE = "내 기록을 불러오는데 실패했습니다.";
    static constexpr const char* WORLD_RECORD_ERROR_MESSAGE = "세계 기록을 불러오는데 실패했습니다.";
    static constexpr const char* PAGE_ERROR_MESSAGE = "리더보드를 불러오는데 실패했습니다.";

    // Reads the player's own entry into MyBest (raising MyBestUpdated) and
    // hands it to `onSuccess` (may be empty). A player without an entry gets
    // no call and keeps MyBest.
    void GetMyRecord(RecordCallback onSuccess = nullptr);
    // The same for the first entry of the world list, WorldBest and
    // WorldBestUpdated.
    void GetWorldRecord(RecordCallback onSuccess = nullptr);
    // Reads up to PAGE_SIZE entries of the world list from position `start`.
    // Dropped, without calling `callback`, while IsLoading is set; sets it
    // until the reply. `callback` runs only on success.
    void MoreScores(int start, PageCallback callback);
    // Sets the player's statistic to `score`; a confirmed score raises the
    // bests where it is higher.
    void ReportScore(int score);
    // The message a failed score report shows, by the backend's error code.
    static const char* ReportErrorMessage(int errorCode);

    // ---- Inventory, store and coins (PlayfabEconomy.cpp) ----

    using StoreItems = std::vector<wire::StoreItem>;
    static constexpr const char* STORE_ID = "Item";
    static constexpr const char* NO_AD_ITEM = "remove_ads";
    static constexpr const char* INVENTORY_NOT_LOADED_MESSAGE =
        "인벤토리 초기화에 실패했습니다. 재시도 후에도 안되면 앱을 재시작해주세요";
    static constexpr const char* ALREADY_OWNED_MESSAGE = "이미 보유한 아이템입니다.";
    static constexpr const char* NOT_IN_STORE_MESSAGE = "상점에 존재하지 않는 아이템입니다.";

    // True once an inventory reply or a purchase has put "remove_ads" in.
    bool NoAd() const;
    // The catalogue of the store "Item"; none until it has arrived.
    const std::optional<StoreItems>& Store() const { return store_; }

    // Loads the inventory and the coin balance: after each sign-in, and
    // again when a purchase may have gone through without an answer.
    void GetUserInventory();
    // Loads the catalogue of the store "Item" into `Store`; asked once per
    // sign-in. A failure leaves `Store` as it was and shows nothing.
    void LoadStore();
    // Loads the catalogue of `storeId`; `onSuccess` must be given.
    void GetStoreItems(const std::string& storeId, std::function<void(const StoreItems&)> onSuccess,
        std::function<void()> onFailed);
    // Buys `id` from `storeId` with coins; refused (with a message) when
    // busy, before the inventory, for an owned item or one not in the store.
    void PurchaseItem(const std::string& storeId, const std::string& id, std::function<void()> onSuccess,
        std::function<void()> onError);
    // The message a failed purchase shows.
    static const char* PurchaseErrorMessage(const BackendError& error);
    // Adds `amount` coins to the backend balance (removes them if negative).
    // Added coins are kept by the wallet until the backend confirms them.
    void UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed);
    // Sends the coins the wallet holds unconfirmed; waits while another
    // request is busy instead of dropping them.
    void UploadCoins(std::function<void()> onSuccess, std::function<void()> onFailed);
    // As the game closes: sends the coins not yet confirmed when signed in
    // and nothing else is under way, so a run left unfinished still reaches
    // the balance now. True when a request went out. What gets no answer
    // stays in the preferences for the next start.
    bool UploadBeforeQuit();

private:
    BackendClient& Backend() const;

    // ---- Sign-in state ----

    // At least 2 UTF-16 code units, blanks included.
    static bool CheckName(const std::string& name);
    static TextInput* InputFieldOf(const Ref<SceneObject>& window);
    static void Hide(const Ref<SceneObject>& window);
    // A later scene's copy hands over its windows; the live manager then
    // signs in again so that the new screens receive the data.
    void SignInAgain();
    void SendLogin(const wire::LoginWithCustomIdRequest& request, const char* failureMessage);
    void OnLoginSuccess(const wire::LoginResult& result);
    void SetDisplayName(const std::string& name);
    void GetUserData();

    // The name of the last successful name login: the account to sign in
    // to again on a scene load (empty: the device's own).
    std::string testerName_;

    // ---- Leaderboard state ----

    // ---- Economy state ----

    Routine WaitToUploadCoins(std::function<void()> onSuccess, std::function<void()> onFailed);
    void SendCoinBatch(int batchesLeft, std::function<void()> onSuccess, std::function<void()> onFailed);
    void SubtractGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed);

    std::optional<StoreItems> store_;
    RetryKeys retryKeys_;

    std::string id_;
    std::string userName_;
    std::optional<std::vector<std::string>> userInventory_;
    int myBest_ = 0;
    int worldBest_ = 0;
};

} // namespace tk::game
