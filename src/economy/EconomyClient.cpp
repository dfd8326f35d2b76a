#include "economy/EconomyClient.h"

#include <algorithm>
#include <climits>

#include "economy/CoinManager.h"
#include "platform/backend/BackendCall.h"
#include "platform/core/Component.h"
#include "platform/ui/ToastManager.h"

namespace tk::game {

namespace {

// An upload sends the sealed batch and then, while coins are left, fresh
// ones; this bounds how many go in one upload.
constexpr int MAX_BATCHES_PER_UPLOAD = 8;

void Run(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

} // namespace

EconomyClient::EconomyClient(Component& owner, std::function<bool()> othersBusy)
    : owner_(owner)
    , othersBusy_(std::move(othersBusy))
{
}

bool EconomyClient::NoAd() const
{
    return userInventory_ && std::find(userInventory_->begin(), userInventory_->end(), NO_AD_ITEM) != userInventory_->end();
}

void EconomyClient::GetUserInventory()
{
    // A reply without a "GD" balance, or with one outside int32 (the wire
    // type refuses it), leaves the inventory and the wallet alone.
    const uint64_t changesBefore = appliedChanges_;
    BackendCall(owner_, wire::GetUserInventoryRequest {})
        .OnSuccess([this, changesBefore](const wire::GetUserInventoryResult& result) {
            // A purchase or a coin change applied since this request went
            // out is not in its reply: taking it would bring back what was
            // spent or sold. Read again instead.
            if (changesBefore != appliedChanges_) {
                GetUserInventory();
                return;
            }
            auto balance = result.virtualCurrency.find(CURRENCY);
            if (balance == result.virtualCurrency.end()) {
                ShowPhraseToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            std::vector<std::string> inventory;
            for (const wire::ItemInstance& item : result.inventory)
                inventory.push_back(item.itemId);
            userInventory_ = std::move(inventory);
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->second);
            if (InventoryUpdated.HasHandlers())
                InventoryUpdated.Raise();
            // A batch whose reply was lost may be in this balance already:
            // repeating it now settles that at once instead of showing those
            // coins twice until the next run ends.
            if (CoinManager::Instance && CoinManager::Instance->Pending().Sealed() && repeatAfterInventory_ && !AnyBusy())
                UploadCoins(nullptr, nullptr);
        })
        .OnError([](const BackendError&) { ShowPhraseToast(INVENTORY_ERROR_MESSAGE); })
        .Send();
}

void EconomyClient::GetStoreItems(const std::string& storeId, std::function<void(const StoreItems&)> onSuccess,
    Done onFailed)
{
    BackendCall(owner_, wire::GetStoreItemsRequest { storeId })
        .OnSuccess([onSuccess](const wire::GetStoreItemsResult& result) {
            if (onSuccess)
                onSuccess(result.store);
        })
        .OnError([onFailed](const BackendError&) { Run(onFailed); })
        .Send();
}

void EconomyClient::LoadStore()
{
    GetStoreItems(STORE_ID, [this](const StoreItems& items) { store_ = items; }, nullptr);
}

const char* EconomyClient::PurchaseErrorMessage(const BackendError& error)
{
    switch (error.code) {
    case 1047: return "msg_purchase_no_item";
    case 1052: return "msg_purchase_bad_currency";
    case 1053: return "msg_purchase_bad_price";
    case 1059: return "msg_purchase_no_funds";
    default: return FailureMessage(error, "msg_purchase_unknown");
    }
}

void EconomyClient::PurchaseItem(const std::string& storeId, const std::string& id, Done onSuccess,
    Done onError)
{
    if (AnyBusy())
        return;
    if (!userInventory_) {
        Run(onError);
        ShowPhraseToast(INVENTORY_NOT_LOADED_MESSAGE);
        GetUserInventory();
        return;
    }
    if (std::find(userInventory_->begin(), userInventory_->end(), id) != userInventory_->end()) {
        Run(onError);
        ShowPhraseToast(ALREADY_OWNED_MESSAGE);
        return;
    }
    // An item without a "GD" price that fits a signed 32-bit integer is not
    // one the game can buy: it counts as not offered.
    const wire::StoreItem* found = nullptr;
    if (store_)
        for (const wire::StoreItem& item : *store_)
            if (item.itemId == id) {
                found = &item;
                break;
            }
    auto price = found ? found->virtualCurrencyPrices.find(CURRENCY) : decltype(found->virtualCurrencyPrices.end()) {};
    if (!found || price == found->virtualCurrencyPrices.end() || price->second > uint32_t(INT_MAX)) {
        Run(onError);
        ShowPhraseToast(NOT_IN_STORE_MESSAGE);
        return;
    }
    busy_ = true;
    wire::PurchaseItemRequest request { found->itemId, CURRENCY, static_cast<int32_t>(price->second), storeId };
    const std::string signature = wire::Encode(request).dump();
    const int cost = request.price;
    Ref<Component> self = &owner_;
    BackendCall(owner_, std::move(request))
        .WithRequestId(retryKeys_.For(wire::PurchaseItemRequest::CALL, signature))
        .OnSuccess([this, signature, cost, onSuccess, onError](const wire::PurchaseItemResult& result) {
            retryKeys_.Settle(wire::PurchaseItemRequest::CALL, signature);
            if (result.items.empty()) {
                // The backend may have taken the coins: read the inventory
                // and the balance again instead of guessing.
                ShowPhraseToast(PurchaseErrorMessage(BackendError {}));
                Run(onError);
                GetUserInventory();
                return;
            }
            userInventory_->push_back(result.items.front().itemId);
            ++appliedChanges_;
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(CoinManager::Instance->Coins() - cost);
            Run(onSuccess);
        })
        .OnError([this, signature, onError](const BackendError& error) {
            // Without a definite answer the purchase may have happened: the
            // same purchase tried again carries the same key. A reply that
            // does not decode is no definite answer either.
            const bool malformed = error.code == BackendError::JSON_PARSE_ERROR;
            if (!error.IsConnectionProblem() && !malformed)
                retryKeys_.Settle(wire::PurchaseItemRequest::CALL, signature);
            ShowPhraseToast(PurchaseErrorMessage(error));
            Run(onError);
            if (malformed)
                GetUserInventory();
        })
        .Finally([this, self] {
            if (self)
                busy_ = false;
        })
        .Send();
}

void EconomyClient::UpdateGold(int amount, Done onSuccess, Done onFailed)
{
    if (amount < 0) {
        SubtractGold(amount, std::move(onSuccess), std::move(onFailed));
        return;
    }
    // Added coins go to the wallet's unconfirmed coins first, so that they
    // survive a failed upload or a restart, and then travel with the upload.
    if (!CoinManager::Instance) {
        Run(onFailed);
        return;
    }
    if (amount > 0) {
        CoinManager::Instance->AddCoins(amount);
        CoinManager::Instance->Pending().WriteOut();
    }
    UploadCoins(std::move(onSuccess), std::move(onFailed));
}

void EconomyClient::UploadCoins(Done onSuccess, Done onFailed)
{
    if (!CoinManager::Instance) {
        Run(onFailed);
        return;
    }
    if (AnyBusy()) {
        owner_.StartRoutine(WaitToUploadCoins(std::move(onSuccess), std::move(onFailed)));
        return;
    }
    busy_ = true;
    SendCoinBatch(MAX_BATCHES_PER_UPLOAD, std::move(onSuccess), std::move(onFailed));
}

bool EconomyClient::UploadBeforeQuit(bool signedIn)
{
    if (!signedIn || AnyBusy() || !CoinManager::Instance || CoinManager::Instance->CoinPerGame() == 0)
        return false;
    UploadCoins({}, {});
    return true;
}

Routine EconomyClient::WaitToUploadCoins(Done onSuccess, Done onFailed)
{
    while (AnyBusy())
        co_await NextFrame {};
    UploadCoins(std::move(onSuccess), std::move(onFailed));
}

void EconomyClient::SendCoinBatch(int batchesLeft, Done onSuccess, Done onFailed)
{
    if (!CoinManager::Instance) {
        busy_ = false;
        Run(onFailed);
        return;
    }
    // A sealed batch has gone out before (in this run or an earlier one):
    // the backend may answer it with the reply it stored then.
    const bool repeated = CoinManager::Instance->Pending().Sealed().has_value();
    std::optional<PendingCoins::Batch> next = CoinManager::Instance->Pending().NextBatch();
    if (!next) {
        // The wallet cannot be written (the player has been told): the
        // coins wait, counted and shown, rather than go out unrecorded.
        busy_ = false;
        Run(onFailed);
        return;
    }
    const PendingCoins::Batch batch = *next;
    Ref<Component> self = &owner_;
    // Set when the next batch goes out from the success handler: the busy
    // flag then stays set for it.
    auto handedOn = std::make_shared<bool>(false);
    BackendCall(owner_, wire::AddUserVirtualCurrencyRequest { { CURRENCY, batch.amount } })
        .WithRequestId(batch.requestId)
        .OnSuccess([this, batchesLeft, handedOn, batch, repeated, onSuccess, onFailed](
                       const wire::ModifyUserVirtualCurrencyResult& result) {
            CoinManager* wallet = CoinManager::Instance.get();
            if (!wallet) {
                Run(onFailed);
                return;
            }
            // Only a reply that adds this batch's coins confirms them.
            if (result.virtualCurrency != CURRENCY || result.balanceChange != batch.amount) {
                MalformedReply(wire::AddUserVirtualCurrencyRequest::CALL,
                    { { "BalanceChange", { "does not match the batch sent" } } });
                // The batch stays sealed; it goes again with the next upload,
                // not at once after the inventory read.
                repeatAfterInventory_ = false;
                Run(onFailed);
                GetUserInventory();
                return;
            }
            ++appliedChanges_;
            repeatAfterInventory_ = true;
            // The balance of a repeated batch's reply may be older than
            // purchases made since: the inventory tells the balance now.
            wallet->ConfirmBatch(batch.requestId, repeated ? std::nullopt : std::optional(result.balance));
            if (wallet->Pending().Unsent() > 0 && batchesLeft > 1) {
                *handedOn = true;
                SendCoinBatch(batchesLeft - 1, onSuccess, onFailed);
            } else {
                Run(onSuccess);
            }
            if (repeated)
                GetUserInventory();
        })
        // Any failure, a malformed reply included, confirms nothing: the
        // batch stays sealed and goes again, with its key, next time.
        .OnError([onFailed](const BackendError&) { Run(onFailed); })
        .Finally([this, self, handedOn] {
            if (self && !*handedOn)
                busy_ = false;
        })
        .Send();
}

void EconomyClient::SubtractGold(int amount, Done onSuccess, Done onFailed)
{
    if (AnyBusy())
        return;
    // INT_MIN cannot be negated: refused here as the backend would refuse it.
    if (amount == INT_MIN) {
        Run(onFailed);
        return;
    }
    busy_ = true;
    wire::SubtractUserVirtualCurrencyRequest request { { CURRENCY, -amount } };
    const std::string signature = wire::Encode(request).dump();
    Ref<Component> self = &owner_;
    BackendCall(owner_, std::move(request))
        .WithRequestId(retryKeys_.For(wire::SubtractUserVirtualCurrencyRequest::CALL, signature))
        .OnSuccess([this, signature, onSuccess](const wire::ModifyUserVirtualCurrencyResult& result) {
            retryKeys_.Settle(wire::SubtractUserVirtualCurrencyRequest::CALL, signature);
            ++appliedChanges_;
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(result.balance);
            Run(onSuccess);
        })
        .OnError([this, signature, onFailed](const BackendError& error) {
            if (!error.IsConnectionProblem() && error.code != BackendError::JSON_PARSE_ERROR)
                retryKeys_.Settle(wire::SubtractUserVirtualCurrencyRequest::CALL, signature);
            Run(onFailed);
        })
        .Finally([this, self] {
            if (self)
                busy_ = false;
        })
        .Send();
}

} // namespace tk::game
