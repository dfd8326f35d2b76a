#pragma once
// The backend client's managers on the scripted transport, with helpers that
// answer the inventory and store calls of a signed-in player.

#include "online/PlayfabManager.h"
#include "platform/os/Toasts.h"
#include "economy/CoinManager.h"
#include "support/EconomyReplies.h"
#include "support/RunFixture.h"

namespace tk::test {

// The backend client's managers with a signed-in player's store, wallet and
// (when asked) inventory, against the scripted transport.
class Economy : public RunFixture {
protected:
    void SetUp() override
    {
        RunFixture::SetUp();
        Fresh();
    }
    // New managers, as at the start of the game.
    void Fresh()
    {
        if (managers)
            DestroyImmediate(*managers);
        managers = &BackendManagers();
        Frames(1);
        Toasts::TakePending();
    }
    void TearDown() override
    {
        Toasts::TakePending();
        RunFixture::TearDown();
    }
    game::PlayfabManager& Playfab() { return *game::PlayfabManager::Instance; }
    game::CoinManager& Wallet() { return *game::CoinManager::Instance; }

    // Answers the oldest held request with `data` and delivers it.
    void Answer(const nlohmann::json& data)
    {
        transport->ReplyData(0, data);
        backend->DeliverReplies();
    }
    void AnswerError(int code, const std::string& name)
    {
        transport->ReplyError(0, code, name);
        backend->DeliverReplies();
    }
    void LoadInventory(const std::vector<std::string>& items, int balance)
    {
        Playfab().GetUserInventory();
        Answer(InventoryData(items, balance));
    }
    void LoadStore()
    {
        Playfab().LoadStore();
        Answer(StoreData({ { "Cat", 100 }, { "Dog", 200 }, { "Penguin", 300 }, { "Lion", 500 }, { "remove_ads", 3000 } }));
    }
    // Signed in with an inventory and the store, nothing held.
    void Ready(const std::vector<std::string>& items = {}, int balance = 500)
    {
        LoadInventory(items, balance);
        LoadStore();
        Toasts::TakePending();
        ASSERT_TRUE(transport->held.empty());
    }
    std::string HeldCall(size_t index = 0) const { return transport->held.at(index).exchange.call; }

    SceneObject* managers = nullptr;
};

} // namespace tk::test
