#pragma once
// PendingCoins: the coins the backend has not confirmed yet (a run's pickups,
// a daily reward), kept in the wallet's own file (Preferences::Wallet) so
// that neither a failed upload, a restart nor a preferences file that cannot
// be written loses them. Coins an older version left in the preferences
// move to the wallet's file when it is first read.
//
// Coins come in as `unsent`. An upload seals them into a batch with a fresh
// request id, and the batch goes out only once its seal is on disk: a seal
// that was only in memory could be lost with the coins still counted as
// unsent on disk, and those would be sent a second time. The batch stays
// sealed, with the same id and the same amount, until a reply confirms it. A retry after a lost reply therefore repeats exactly the
// request the backend already knows, and the backend answers it without
// crediting twice. Coins that arrive while a batch is on its way stay unsent
// and go with the next batch. The backend keeps a coin call's request id
// for as long as the account lives, so a batch repeated after any time
// offline still counts once.

#include <cstdint>
#include <optional>
#include <string>

#include "wire/EconomyMessages.h"

namespace tk::game {

class PendingCoins {
public:
    static constexpr const char* PREFERENCES_KEY = "ORVEX_PENDING_COINS";
    // The most one currency call adds; more waits for the next batch. A
    // title whose cap is set lower refuses every batch above it, and those
    // coins wait until the cap is raised.
    static constexpr int MAX_BATCH = wire::AddUserVirtualCurrencyRequest::MAX_AMOUNT_PER_CALL;

    struct Batch {
        std::string requestId;
        int amount = 0;
    };

    // Reads what an earlier session left (taking it over from the
    // preferences where an older version kept it). A value that this class
    // cannot have written is dropped with a warning on stderr.
    void Load();

    // Counts `amount` more coins (negative amounts are ignored). Kept in the
    // wallet's memory; the next flush (an upload, the end of the session)
    // writes it out.
    void Add(int amount);

    // Writes the coins to storage now (a reward must not wait for the end
    // of the session).
    void WriteOut() const { Save(true); }

    // Every coin not yet confirmed, sealed or not, at most INT32_MAX.
    int Total() const;
    int Unsent() const { return static_cast<int>(unsent_); }
    const std::optional<Batch>& Sealed() const { return sealed_; }

    // The batch to send: the sealed one if there is one, else a new one of
    // the unsent coins (an empty batch when there are none: it still reads
    // the balance). Written and flushed before it returns; none while a
    // batch with coins is sealed in memory only (the wallet cannot be
    // written), and the coins wait.
    std::optional<Batch> NextBatch();

    // The backend confirmed the batch with `requestId`: its coins leave.
    // Returns false, changing nothing, for any other id.
    bool Confirm(const std::string& requestId);

private:
    // Returns whether it flushed: everything is on disk as in memory.
    bool Save(bool flush) const;

    int64_t unsent_ = 0;
    std::optional<Batch> sealed_;
    // The sealed batch is on disk (read from there, or flushed since).
    bool sealOnDisk_ = false;
};

} // namespace tk::game
