#pragma once
// The write transaction of a currency or purchase call, and its idempotency
// key (the X-Request-Id header): a repeat of the same request with the same
// key within a day gets the first answer again and changes nothing, whether
// that answer was a success or a refusal (a purchase refused for lack of
// coins stays refused under its key). The answer is remembered in the same
// transaction as the change, so a crash keeps both or neither. Two instances
// that get the same key at the same moment apply it once: the second waits
// for the player's row the first holds and then finds its answer, and the
// key is the table's primary key besides, so of two inserts only one can
// commit (the other write runs again and finds the answer). Failures that
// are no answer to the request (a rate limit, a database error) are never
// kept.

#include <atomic>
#include <optional>
#include <string>

#include "CallFailure.h"
#include "Clock.h"
#include "storage/DatabasePool.h"
#include "wire/JsonFields.h"

namespace tk::server {

class IdempotentWrites {
public:
    static constexpr size_t MAX_KEY_LENGTH = 128;
    static constexpr int64_t KEEP_MS = Clocks::DAY_MS;
    // How often the answers of every player past their day are dropped.
    static constexpr int64_t SWEEP_EVERY_MS = 60 * 1000;

    IdempotentWrites(DatabasePool& pool, Clock clock);

    // Runs `apply(db)` as one write and answers its encoded
    // result, or the remembered one for a repeated key. `request` is the
    // decoded body, so a key sent again with a different request is refused.
    template <class Apply>
    wire::Json Run(const Caller& caller, const std::string& call, const std::optional<std::string>& key,
        const wire::Json& request, Apply apply)
    {
        if (key)
            CheckKey(*key);
        if (!key)
            return pool_.RunForPlayer(caller.id, [&](Database& db) { return wire::Encode(apply(db)); });
        SweepNowAndThen();
        const std::string requestHash = HashOf(call, request);
        Answer answer = pool_.RunForPlayer(caller.id, [&](Database& db) -> Answer {
            if (auto first = Recall(db, caller, *key, requestHash))
                return *first;
            Answer fresh;
            db.Execute("SAVEPOINT apply");
            try {
                fresh.data = wire::Encode(apply(db));
                db.Execute("RELEASE apply");
            } catch (const CallFailure& refusal) {
                // The refusal is the answer: whatever the call changed
                // before it refused is undone, the answer is kept.
                db.Execute("ROLLBACK TO apply");
                db.Execute("RELEASE apply");
                fresh.refusal = refusal.error;
            }
            Remember(db, caller, *key, call, requestHash, fresh);
            return fresh;
        });
        if (answer.refusal)
            throw CallFailure(*answer.refusal);
        return answer.data;
    }

private:
    struct Answer {
        wire::Json data;
        std::optional<wire::WireError> refusal;
    };
    static void CheckKey(const std::string& key);
    static std::string HashOf(const std::string& call, const wire::Json& request);
    std::optional<Answer> Recall(Database& db, const Caller& caller, const std::string& key,
        const std::string& requestHash);
    void Remember(Database& db, const Caller& caller, const std::string& key, const std::string& call,
        const std::string& requestHash, const Answer& answer);

    void SweepNowAndThen();

    DatabasePool& pool_;
    Clock clock_;
    std::atomic<int64_t> lastSweep_ { 0 };
};

} // namespace tk::server
