/*
 * Holds coins as an unsent count plus at most one sealed batch, and mirrors both as a single JSON
 * object under one key of the wallet store. Load replaces the state in memory, so it belongs
 * before the first Add or NextBatch, whose coins it would otherwise discard. Add raises the unsent
 * count, NextBatch cuts a batch from it and Confirm drops that batch. Each change rewrites the
 * whole object through Save.
 */
#include "economy/PendingCoins.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/backend/RequestId.h"
#include "platform/prefs/Preferences.h"
#include "wire/Calls.h"

namespace tk::game {

using nlohmann::json;

namespace {

constexpr int64_t INT32_LIMIT = std::numeric_limits<int32_t>::max();

void Warn(const std::string& why)
{
    std::fprintf(stderr, "wallet: %s %s; the value is dropped\n", PendingCoins::PREFERENCES_KEY, why.c_str());
}

KeyValueFile& Store() { return Preferences::Wallet(); }

} // namespace

void PendingCoins::Load()
{
    unsent_ = 0;
    sealed_.reset();
    sealOnDisk_ = false;
    Store().TakeOver(Preferences::Settings(), PREFERENCES_KEY);
    if (!Store().HasKey(PREFERENCES_KEY))
        return;
    // With exceptions switched off, text that does not parse gives a discarded value, which fails
    // the object check below.
    json stored = json::parse(Store().GetString(PREFERENCES_KEY), nullptr, false);
    auto count = [&](const char* field, int64_t max) -> std::optional<int64_t> {
        auto it = stored.find(field);
        if (it == stored.end() || !it->is_number_integer())
            return std::nullopt;
        int64_t value = it->get<int64_t>();
        return value >= 0 && value <= max ? std::optional(value) : std::nullopt;
    };
    if (!stored.is_object()) {
        Warn("is not a JSON object");
        return;
    }
    auto unsent = count("unsent", INT32_LIMIT);
    if (!unsent) {
        Warn("has no count of unsent coins from 0 to 2147483647");
        return;
    }
    // Kept in a local until every check has passed, so a bad sealed batch also leaves the unsent
    // count at 0 rather than loading half a wallet.
    std::optional<Batch> sealed;
    if (auto it = stored.find("sealed"); it != stored.end()) {
        auto id = it->is_object() ? it->find("requestId") : it->end();
        auto amount = it->is_object() ? it->find("amount") : it->end();
        if (id == it->end() || !id->is_string() || !wire::IsValidRequestId(id->get<std::string>()) || amount == it->end()
            || !amount->is_number_integer() || amount->get<int64_t>() < 0 || amount->get<int64_t>() > MAX_BATCH) {
            Warn("holds a sealed batch without a valid request id and amount");
            return;
        }
        sealed = Batch { id->get<std::string>(), amount->get<int>() };
    }
    unsent_ = *unsent;
    sealed_ = std::move(sealed);
    // Taken over but not yet written to the wallet's file, it is on disk
    // in the preferences.
    sealOnDisk_ = sealed_.has_value();
}

void PendingCoins::Add(int amount)
{
    if (amount <= 0)
        return;
    // The sum is made in 64 bits and then capped: 2147483640 plus 10 becomes 2147483647 instead of
    // wrapping negative.
    unsent_ = std::min<int64_t>(unsent_ + amount, INT32_LIMIT);
    Save(false);
}

int PendingCoins::Total() const
{
    return static_cast<int>(std::min<int64_t>(unsent_ + (sealed_ ? sealed_->amount : 0), INT32_LIMIT));
}

std::optional<PendingCoins::Batch> PendingCoins::NextBatch()
{
    if (!sealed_) {
        int amount = static_cast<int>(std::min<int64_t>(unsent_, MAX_BATCH));
        sealed_ = Batch { NewRequestId(), amount };
        unsent_ -= amount;
        sealOnDisk_ = false;
    }
    // Runs for an old batch too, so a seal whose first flush failed gets another try. A failure
    // never clears the flag, because a seal once on disk stays there.
    if (Save(true))
        sealOnDisk_ = true;
    // Coins that would count twice if the seal were lost wait for it.
    if (!sealOnDisk_ && sealed_->amount > 0)
        return std::nullopt;
    return sealed_;
}

bool PendingCoins::Confirm(const std::string& requestId)
{
    if (!sealed_ || sealed_->requestId != requestId)
        return false;
    sealed_.reset();
    // If this flush fails, the disk still holds the batch, and after a restart it goes out again
    // under the same id.
    Save(true);
    return true;
}

bool PendingCoins::Save(bool flush) const
{
    json stored = { { "unsent", unsent_ } };
    if (sealed_)
        stored["sealed"] = { { "requestId", sealed_->requestId }, { "amount", sealed_->amount } };
    Store().SetString(PREFERENCES_KEY, stored.dump());
    // A flush that fails keeps the value in memory; the next flush tries
    // again.
    return flush && Store().Flush();
}

} // namespace tk::game
