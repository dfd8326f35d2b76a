/*
 * Makes, revokes, lists and recognises title secret keys by way of the secret_keys table. Create
 * stores a key's hash and hands the key itself back to its caller; NameOf hashes what it is given
 * and looks for the same hash, so the key never has to be stored.
 */
#include "SecretKeys.h"

#include <stdexcept>

#include "Secrets.h"

namespace tk::server {

SecretKeys::SecretKeys(DatabasePool& pool)
    : pool_(pool)
{
}

std::string SecretKeys::Create(const std::string& name, int64_t nowMs)
{
    if (name.empty() || name.size() > MAX_NAME_LENGTH)
        throw std::invalid_argument("a key's name has 1 to " + std::to_string(MAX_NAME_LENGTH) + " characters");
    // The range leaves out the space and control characters. Bytes of 0x80 and up fail as well,
    // being negative where char is signed and above '~' where it is not.
    for (char c : name)
        if (c < '!' || c > '~')
            throw std::invalid_argument("a key's name is printable ASCII without spaces");
    // 32 bytes become a key of 64 hex digits.
    const std::string key = Secrets::RandomHex(KEY_BYTES);
    pool_.Run([&](Database& db) {
        {
            auto taken = db.Prepare("SELECT 1 FROM secret_keys WHERE name = ?");
            taken->Bind(1, name);
            if (taken->Step())
                throw std::invalid_argument("there is a key named \"" + name + "\" already");
        }
        db.Prepare("INSERT INTO secret_keys (name, key_hash, created_ms) VALUES (?, ?, ?)")
            ->Bind(1, name)
            .Bind(2, Secrets::Sha256Hex(key))
            .Bind(3, nowMs)
            .Run();
    });
    // The last chance to see the key: the table cannot give it back.
    return key;
}

bool SecretKeys::Revoke(const std::string& name)
{
    return pool_.Run([&](Database& db) {
        {
            // Looked up first so that an unknown name can be reported as false.
            auto found = db.Prepare("SELECT 1 FROM secret_keys WHERE name = ?");
            found->Bind(1, name);
            if (!found->Step())
                return false;
        }
        db.Prepare("DELETE FROM secret_keys WHERE name = ?")->Bind(1, name).Run();
        return true;
    });
}

std::vector<SecretKeys::Listed> SecretKeys::List()
{
    DatabasePool::Lease db(pool_);
    // Keys made in the same millisecond are ordered by name, which keeps the listing stable.
    auto query = db->Prepare("SELECT name, created_ms FROM secret_keys ORDER BY created_ms, name");
    std::vector<Listed> keys;
    while (query->Step())
        keys.push_back({ query->Text(0), query->Int(1) });
    return keys;
}

std::optional<std::string> SecretKeys::NameOf(const std::string& key)
{
    if (key.empty())
        return std::nullopt;
    DatabasePool::Lease db(pool_);
    auto query = db->Prepare("SELECT name FROM secret_keys WHERE key_hash = ?");
    query->Bind(1, Secrets::Sha256Hex(key));
    if (!query->Step())
        return std::nullopt;
    return query->Text(0);
}

} // namespace tk::server
