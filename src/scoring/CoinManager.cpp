/*
 * Keeps a confirmed balance and the coins collected since apart, and announces their sum on each
 * pickup: 100 confirmed and 5 collected raise 105. Setting the balance clears the second part.
 */
#include "scoring/CoinManager.h"

#include "online/PlayfabManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(CoinManager)
{
    type.Needs<PlayfabManager>();
}

// A second wallet removes its object at once, not at the end of the frame.
void CoinManager::OnCreate() { KeepFirstInstance(Instance, *this, DuplicateRemoval::AtOnce); }

void CoinManager::AddCoins(int amount)
{
    coinPerGame_ += amount;
    coinsPickedUp_ += amount;
    CoinsUpdated.Raise(coins_ + coinPerGame_);
}

void CoinManager::SetCoins(int coins)
{
    coins_ = coins;
    coinPerGame_ = 0;
    CoinsUpdated.Raise(coins_);
}

void CoinManager::UpdateServerCoin()
{
    if (!PlayfabManager::Instance)
        return;
    // The callback holds a Ref and tests it, because the wallet may be gone when the reply comes.
    Ref<CoinManager> self = this;
    PlayfabManager::Instance->UpdateGold(
        coinPerGame_,
        [self] {
            if (self)
                CoinsUpdated.Raise(self->coins_);
        },
        nullptr);
}

} // namespace tk::game
