#pragma once
// Title secret keys: what the operator's tools sign the Server and Admin
// calls with. A key is 32 random bytes shown once when it is made; the
// database keeps only its SHA-256 and the name it was given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "storage/DatabasePool.h"

namespace tk::server {

class SecretKeys {
public:
    static constexpr size_t KEY_BYTES = 32;
    static constexpr size_t MAX_NAME_LENGTH = 64;

    struct Listed {
        std::string name;
        int64_t createdMs;
    };

    explicit SecretKeys(DatabasePool& pool);

    // A new key named `name`; throws std::invalid_argument for a name that
    // is empty, too long, not printable ASCII, or taken.
    std::string Create(const std::string& name, int64_t nowMs);
    // False when no key has this name.
    bool Revoke(const std::string& name);
    std::vector<Listed> List();
    // The name of the key, or nothing for a key that was never made or was
    // revoked.
    std::optional<std::string> NameOf(const std::string& key);

private:
    DatabasePool& pool_;
};

} // namespace tk::server
