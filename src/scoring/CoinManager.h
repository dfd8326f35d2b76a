#pragma once
// CoinManager: the coin wallet. `Coins` is the balance the backend last
// confirmed; `CoinPerGame` the coins collected since, not yet on the backend.
// Persistent; the first one serves every scene.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk::game {

class CoinManager : public Component {
public:
    static inline Ref<CoinManager> Instance;
    // The balance the screens should show.
    static inline Event<int> CoinsUpdated { WithEmptyHandler {} };

    int Coins() const { return coins_; }
    int CoinPerGame() const { return coinPerGame_; }
    // Every coin picked up since the wallet was made; backend replies never
    // change it, so a run's coins are the rise over the run.
    int64_t CoinsPickedUp() const { return coinsPickedUp_; }

    void AddCoins(int amount);
    // Replaces the balance with the backend's; the run's count is cleared.
    void SetCoins(int coins);
    // Uploads the run's coins; on success the backend's balance replaces ours.
    void UpdateServerCoin();

    void OnCreate() override;

private:
    int coins_ = 0;
    int coinPerGame_ = 0;
    int64_t coinsPickedUp_ = 0;
};

} // namespace tk::game
