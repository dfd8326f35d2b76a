#include "online/PlayfabManager.h"

#include <climits>

#include "online/ToastManager.h"
#include "platform/backend/BackendClient.h"
#include "platform/core/Assert.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"
#include "scoring/CoinManager.h"

namespace tk::game {

using nlohmann::json;

TK_COMPONENT(PlayfabManager)
{
    type.Needs<ToastManager>();
    type.Needs<CoinManager>();
}

namespace {

// Managers are tested before use: the scene may have removed one.
void ShowToast(const std::string& message)
{
    if (ToastManager::Instance)
        ToastManager::Instance->Show(message);
}

} // namespace

void PlayfabManager::OnCreate() { KeepFirstInstance(Instance, *this); }

BackendClient& PlayfabManager::Backend() const
{
    BackendClient* client = BackendClient::Current();
    TK_ASSERT(client, "the application creates the backend client before any scene");
    return *client;
}

const char* PlayfabManager::ReportErrorMessage(int errorCode)
{
    switch (errorCode) {
    case 1001: return "계정 로그인이 제대로 되지 않았습니다. 재로그인해주세요";
    case 1082: return "서버에서 접근을 허용하지 않았습니다. 관리자에게 문의해주세요";
    case 1196: return "데이터 이름이 충돌합니다. 관리자에게 문의해주세요";
    case 1203: return "데이터 한도를 넘었습니다. 관리자에게 문의해주세요";
    case 1253: return "이미 존재하는 데이터입니다. 관리자에게 문의해주세요";
    default: return "알 수 없는 오류가 발생했습니다. 관리자에게 문의해주세요";
    }
}

void PlayfabManager::ReportScore(int score)
{
    json request = { { "Statistics", json::array({ { { "StatisticName", STATISTIC_NAME }, { "Value", score } } }) } };
    Ref<PlayfabManager> self = this;
    Backend().Call(
        "UpdatePlayerStatistics", std::move(request),
        [self, score](const json&) {
            if (!self)
                return;
            if (score > self->myBest_) {
                self->myBest_ = score;
                if (MyBestUpdated.HasHandlers())
                    MyBestUpdated.Raise(score);
            }
            if (score > self->worldBest_) {
                self->worldBest_ = score;
                if (WorldBestUpdated.HasHandlers())
                    WorldBestUpdated.Raise(score);
            }
        },
        [](const BackendError& error) { ShowToast(ReportErrorMessage(error.code)); });
}

void PlayfabManager::UpdateGold(int amount, std::function<void()> onSuccess, std::function<void()> onFailed)
{
    if (IsLoading)
        return;
    IsLoading = true;
    // A negative amount is taken off; INT_MIN cannot be negated, so it is
    // refused locally as the backend would refuse it.
    if (amount == INT_MIN) {
        IsLoading = false;
        if (onFailed)
            onFailed();
        return;
    }
    const char* call = amount < 0 ? "SubtractUserVirtualCurrency" : "AddUserVirtualCurrency";
    json request = { { "VirtualCurrency", CURRENCY }, { "Amount", amount < 0 ? -amount : amount } };
    Ref<PlayfabManager> self = this;
    Backend().Call(
        call, std::move(request),
        [self, onSuccess, onFailed](const json& data) {
            if (!self)
                return;
            auto balance = data.find("Balance");
            if (balance == data.end() || !balance->is_number_integer()) {
                // A reply without a balance breaks the protocol: treat it as
                // a failure and keep the wallet as it is.
                if (onFailed)
                    onFailed();
                self->IsLoading = false;
                return;
            }
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->get<int>());
            if (onSuccess)
                onSuccess();
            self->IsLoading = false;
        },
        [self, onFailed](const BackendError&) {
            if (!self)
                return;
            if (onFailed)
                onFailed();
            self->IsLoading = false;
        });
}

void PlayfabManager::GetUserInventory()
{
    Ref<PlayfabManager> self = this;
    Backend().Call(
        "GetUserInventory", json::object(),
        [self](const json& data) {
            if (!self)
                return;
            // Every item instance and the "GD" balance must be well formed;
            // a reply that is not leaves the inventory and the wallet alone.
            auto items = data.find("Inventory");
            auto currencies = data.find("VirtualCurrency");
            if (items == data.end() || !items->is_array() || currencies == data.end() || !currencies->is_object()) {
                ShowToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            std::vector<std::string> inventory;
            for (const json& item : *items) {
                auto id = item.find("ItemId");
                if (id == item.end() || !id->is_string()) {
                    ShowToast(INVENTORY_ERROR_MESSAGE);
                    return;
                }
                inventory.push_back(id->get<std::string>());
            }
            auto balance = currencies->find(CURRENCY);
            if (balance == currencies->end() || !balance->is_number_integer()) {
                ShowToast(INVENTORY_ERROR_MESSAGE);
                return;
            }
            self->userInventory_ = std::move(inventory);
            if (CoinManager::Instance)
                CoinManager::Instance->SetCoins(balance->get<int>());
            if (InventoryUpdated.HasHandlers())
                InventoryUpdated.Raise();
        },
        [](const BackendError&) { ShowToast(INVENTORY_ERROR_MESSAGE); });
}

} // namespace tk::game
