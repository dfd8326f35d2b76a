#pragma once
// The write transaction of a currency or purchase call, and its idempotency
// key (the X-Request-Id header): a repeat of the same request with the same
// key gets the first reply again and changes nothing. A purchase's key is
// kept for a day; a coin call's for as long as the account lives, since a
// game may send a batch of coins again after any time offline (its reply is
// a few bytes). The reply is remembered in the same transaction as the
// change, so a crash keeps both or neither.

#include <optional>
#include <string>

#include "CallFailure.h"
#include "Clock.h"
#include "storage/DatabasePool.h"
#include "wire/JsonFields.h"

namespace tk::server {

class IdempotentWrites {
public:
    // How long the key of a call other than a coin call is kept.
    static constexpr int64_t KEEP_MS = Clocks::DAY_MS;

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
        const std::string requestHash = key ? HashOf(call, request) : std::string();
        return pool_.Run([&](Database& db) -> wire::Json {
            if (key)
                if (auto first = Recall(db, caller, *key, requestHash))
                    return *first;
            wire::Json data = wire::Encode(apply(db));
            if (key)
                Remember(db, caller, *key, call, requestHash, data);
            return data;
        });
    }

private:
    static void CheckKey(const std::string& key);
    static std::string HashOf(const std::string& call, const wire::Json& request);
    std::optional<wire::Json> Recall(Database& db, const Caller& caller, const std::string& key,
        const std::string& requestHash);
    void Remember(Database& db, const Caller& caller, const std::string& key, const std::string& call,
        const std::string& requestHash, const wire::Json& data);

    DatabasePool& pool_;
    Clock clock_;
};

} // namespace tk::server
