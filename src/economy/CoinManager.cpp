/*
 * Shows the player the sum of two amounts: the balance the backend confirmed and the pending coins
 * it has not. Pickups raise the pending part, and SetCoins replaces just the confirmed one.
 */
#include "economy/CoinManager.h"

#include <algorithm>
#include <limits>

#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(CoinManager) { }

// A second wallet removes its object at once, not at the end of the frame.
void CoinManager::OnCreate()
{
    if (KeepFirstInstance(Instance, *this, DuplicateRemoval::AtOnce))
        pending_.Load();
}

int CoinManager::ShownCoins() const
{
    // Added in 64 bits, then clamped, so two large amounts cannot overflow int.
    int64_t shown = int64_t(coins_) + pending_.Total();
    return static_cast<int>(std::clamp<int64_t>(shown, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CoinManager::AddCoins(int amount)
{
    pending_.Add(amount);
    coinsPickedUp_ += amount;
    CoinsUpdated.Raise(ShownCoins());
}

void CoinManager::SetCoins(int coins)
{
    coins_ = coins;
    CoinsUpdated.Raise(ShownCoins());
}

void CoinManager::ConfirmBatch(const std::string& requestId, std::optional<int> balance)
{
    // The batch leaves the pending coins before the new balance is announced, or it would count
    // twice: 100 confirmed and 20 pending, answered with 120, must show 120 and not 140.
    pending_.Confirm(requestId);
    if (balance)
        SetCoins(*balance);
}

} // namespace tk::game
