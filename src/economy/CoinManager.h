#pragma once
// CoinManager: the coin wallet. `Coins` is the balance the backend last
// confirmed; `CoinPerGame` the coins collected since that the backend has not
// confirmed yet. Those are kept in the wallet's own file (PendingCoins) until a
// reply confirms them, so a failed upload, a reply that crosses a pickup or a
// restart loses none of them. Persistent; the first one serves every scene.
//
// The wallet never talks to the backend: the economy client (EconomyClient)
// takes its unconfirmed coins there and hands it the balances the backend
// confirms. Every change of the shown balance raises CoinsUpdated once.

#include <cstdint>
#include <optional>
#include <string>

#include "economy/PendingCoins.h"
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
    int CoinPerGame() const { return pending_.Total(); }
    // `Coins` + `CoinPerGame`, at most INT32_MAX.
    int ShownCoins() const;
    // Every coin picked up since the wallet was made; backend replies never
    // change it, so a run's coins are the rise over the run.
    int64_t CoinsPickedUp() const { return coinsPickedUp_; }

    // Counts coins the backend does not have yet (pickups, rewards).
    void AddCoins(int amount);
    // Replaces the confirmed balance with the backend's. Coins the backend
    // has not confirmed stay counted on top.
    void SetCoins(int coins);
    // The backend answered the batch with `requestId` with `balance`: the
    // batch's coins leave the unconfirmed ones (when it is the sealed batch)
    // and `balance` becomes the confirmed balance, announced once. Without a
    // balance nothing is announced: the next balance read tells it.
    void ConfirmBatch(const std::string& requestId, std::optional<int> balance);

    // The unconfirmed coins, for the backend client that sends them.
    PendingCoins& Pending() { return pending_; }

    void OnCreate() override;

private:
    int coins_ = 0;
    int64_t coinsPickedUp_ = 0;
    PendingCoins pending_;
};

} // namespace tk::game
