// PlayfabManager: the inventory, the store and the coin balance.
#include "online/PlayfabManager.h"

#include <algorithm>
#include <climits>

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "scoring/CoinManager.h"

namespace tk::game {

using nlohmann::json;

namespace {

// An upload sends the sealed batch and then, while coins are left, fresh
// ones; this bounds how many go in one upload.
constexpr int MAX_BATCHES_PER_UPLOAD = 8;

// The reply's data as the message `T`, or nothing when it breaks the
// protocol (a missing field, a balance outside int32...).
template<class T>
std::optional<T> Read(const json& data)
{
    wire::FieldErrors errors;
    return wire::Decode<T>(data, errors);
}

void Run(const std::function<void()>& callback)
{
    if (callback)
        callback();
}

} // namespace

bool PlayfabManager::NoAd() const
{
    return userInventory_ && std::find(userInventory_->begin(), userInventory_->end(), NO_AD_ITEM) != userInventory_->end();
}

void PlayfabManager::GetUserInventory()
{
    Ref<PlayfabManager> self = this;
    Backend().Call(
        wire::GetUserInventoryRequest::CALL, json::object(),
        [self](const json& data) {
            if (!self)
                return;
            // Every item instance and the "GD" balance must be well formed;
            // a reply that is not leaves the inventory and the wallet alone.
            auto result = Read<wire::GetUserInventoryResult>(data);
            auto balance = result ? result->virtualCurrency.find(CURRENCY) : decltype(result->virtualCurrency.end()) {};
            if (!result || balance == result->virtualCurrency.end()) {
                ShowToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            std::vector<std::string> inventory;
            for (const wire::ItemInstance& item : result->inventory)
                inventory.push_back(item.itemId);
            self->userInventory_ = std::move(inventory);
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->second);
            if (InventoryUpdated.HasHandlers())
                InventoryUpdated.Raise();
        },
        [](const BackendError&) { ShowToast(INVENTORY_ERROR_MESSAGE); });
}

void PlayfabManager::GetStoreItems(const std::string& storeId, std::function<void(const StoreItems&)> onSuccess,
    std::function<void()> onFailed)
{
    Ref<PlayfabManager> self = this;
    wire::GetStoreItemsRequest request { storeId };
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, onSuccess, onFailed](const json& data) {
            if (!self)
                return;
            auto result = Read<wire::GetStoreItemsResult>(data);
            if (!result) {
                Run(onFailed);
                return;
            }
            if (onSuccess)
                onSuccess(result->store);
        },
        [self, onFailed](const BackendError&) {
            if (self)
                Run(onFailed);
        });
}

void PlayfabManager::LoadStore()
{
    Ref<PlayfabManager> self = this;
    GetStoreItems(
        STORE_ID,
        [self](const StoreItems& items) {
            if (self)
                self->store_ = items;
        },
        nullptr);
}

const char* PlayfabManager::PurchaseErrorMessage(const BackendError& error)
{
    if (error.IsConnectionProblem())
        return "접속이 불량합니다.";
    switch (error.code) {
    case 1047: return "존재하지 않는 아이템입니다.";
    case 1052: return "올바르지 않은 통화입니다. 개발자에게 문의해주세요.";
    case 1053: return "가격이 올바르지 않습니다. 개발자에게 문의해주세요.";
    case 1059: return "잔액이 부족합니다.";
    default: return "알 수 없는 오류가 발생했습니다. 개발자에게 문의해주세요.";
    }
}

void PlayfabManager::PurchaseItem(const std::string& storeId, const std::string& id, std::function<void()> onSuccess,
    std::function<void()> onError)
{
    if (IsLoading)
        return;
    if (!userInventory_) {
        Run(onError);
        ShowToast(INVENTORY_NOT_LOADED_MESSAGE);
        GetUserInventory();
        return;
    }
    if (std::find(userInventory_->begin(), userInventory_->end(), id) != userInventory_->end()) {
        Run(onError);
        ShowToast(ALREADY_OWNED_MESSAGE);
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
        ShowToast(NOT_IN_STORE_MESSAGE);
        return;
    }
    IsLoading = true;
    wire::PurchaseItemRequest request { found->itemId, CURRENCY, static_cast<int32_t>(price->second), storeId };
    json body = wire::Encode(request);
    const std::string signature = body.dump();
    const std::string key = retryKeys_.For(request.CALL, signature);
    Ref<PlayfabManager> self = this;
    const int cost = request.price;
    // FIXME: `key` goes out as X-Request-Id once the typed call helper exists.
    (void)key;
    Backend().Call(
        request.CALL, std::move(body),
        [self, signature, cost, onSuccess, onError](const json& data) {
            if (!self)
                return;
            self->retryKeys_.Settle(wire::PurchaseItemRequest::CALL, signature);
            auto result = Read<wire::PurchaseItemResult>(data);
            if (!result || result->items.empty()) {
                // The backend may have taken the coins: read the inventory
                // and the balance again instead of guessing.
                ShowToast(PurchaseErrorMessage(BackendError {}));
                Run(onError);
                self->IsLoading = false;
                self->GetUserInventory();
                return;
            }
            self->userInventory_->push_back(result->items.front().itemId);
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(CoinManager::Instance->Coins() - cost);
            Run(onSuccess);
            self->IsLoading = false;
        },
        [self, signature, onError](const BackendError& error) {
            if (!self)
                return;
            // Without a reply the purchase may have happened: the same
            // purchase tried again carries the same key.
            if (!error.IsConnectionProblem())
                self->retryKeys_.Settle(wire::PurchaseItemRequest::CALL, signature);
            ShowToast(PurchaseErrorMessage(error));
            Run(onError);
            self->IsLoading = false;
        });
}

void PlayfabManager::UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed)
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

void PlayfabManager::UploadCoins(std::function<void()> onSuccess, std::function<void()> onFailed)
{
    if (!CoinManager::Instance) {
        Run(onFailed);
        return;
    }
    if (IsLoading) {
        StartRoutine(WaitToUploadCoins(std::move(onSuccess), std::move(onFailed)));
        return;
    }
    IsLoading = true;
    SendCoinBatch(MAX_BATCHES_PER_UPLOAD, std::move(onSuccess), std::move(onFailed));
}

Routine PlayfabManager::WaitToUploadCoins(std::function<void()> onSuccess, std::function<void()> onFailed)
{
    while (IsLoading)
        co_await NextFrame {};
    UploadCoins(std::move(onSuccess), std::move(onFailed));
}

void PlayfabManager::SendCoinBatch(int batchesLeft, std::function<void()> onSuccess, std::function<void()> onFailed)
{
    if (!CoinManager::Instance) {
        IsLoading = false;
        Run(onFailed);
        return;
    }
    PendingCoins::Batch batch = CoinManager::Instance->Pending().NextBatch();
    wire::AddUserVirtualCurrencyRequest request;
    request.virtualCurrency = CURRENCY;
    request.amount = batch.amount;
    Ref<PlayfabManager> self = this;
    // FIXME: `batch.requestId` goes out as X-Request-Id once the typed call
    // helper exists.
    Backend().Call(
        request.CALL, wire::Encode(request),
        [self, batchesLeft, requestId = batch.requestId, onSuccess, onFailed](const json& data) {
            if (!self)
                return;
            // A reply that breaks the protocol confirms nothing: the batch
            // stays sealed and goes again, with its key, next time.
            auto result = Read<wire::ModifyUserVirtualCurrencyResult>(data);
            CoinManager* wallet = CoinManager::Instance.get();
            if (!result || !wallet) {
                self->IsLoading = false;
                Run(onFailed);
                return;
            }
            wallet->Pending().Confirm(requestId);
            wallet->SetCoins(result->balance);
            if (wallet->Pending().Unsent() > 0 && batchesLeft > 1) {
                self->SendCoinBatch(batchesLeft - 1, onSuccess, onFailed);
                return;
            }
            Run(onSuccess);
            self->IsLoading = false;
        },
        [self, onFailed](const BackendError&) {
            if (!self)
                return;
            Run(onFailed);
            self->IsLoading = false;
        });
}

void PlayfabManager::SubtractGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed)
{
    if (IsLoading)
        return;
    // INT_MIN cannot be negated: refused here as the backend would refuse it.
    if (amount == INT_MIN) {
        Run(onFailed);
        return;
    }
    IsLoading = true;
    wire::SubtractUserVirtualCurrencyRequest request;
    request.virtualCurrency = CURRENCY;
    request.amount = -amount;
    json body = wire::Encode(request);
    const std::string signature = body.dump();
    const std::string key = retryKeys_.For(request.CALL, signature);
    (void)key; // FIXME: sent as X-Request-Id once the typed call helper exists.
    Ref<PlayfabManager> self = this;
    Backend().Call(
        request.CALL, std::move(body),
        [self, signature, onSuccess, onFailed](const json& data) {
            if (!self)
                return;
            self->retryKeys_.Settle(wire::SubtractUserVirtualCurrencyRequest::CALL, signature);
            auto result = Read<wire::ModifyUserVirtualCurrencyResult>(data);
            if (!result) {
                Run(onFailed);
                self->IsLoading = false;
                return;
            }
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(result->balance);
            Run(onSuccess);
            self->IsLoading = false;
        },
        [self, signature, onFailed](const BackendError& error) {
            if (!self)
                return;
            if (!error.IsConnectionProblem())
                self->retryKeys_.Settle(wire::SubtractUserVirtualCurrencyRequest::CALL, signature);
            Run(onFailed);
            self->IsLoading = false;
        });
}

} // namespace tk::game
