/*
 * Forwards the static calls to two KeyValueFile stores that live for the whole process. The keyed
 * calls reach the preferences only; wallet values are read and set through Wallet().
 */
#include "platform/prefs/Preferences.h"

#include "platform/prefs/SaveNotice.h"

namespace tk {

KeyValueFile& Preferences::Settings()
{
    // Built on first use, which avoids depending on the initialisation order of other statics.
    static KeyValueFile file("preferences");
    return file;
}

KeyValueFile& Preferences::Wallet()
{
    static KeyValueFile file("wallet");
    return file;
}

const std::string& Preferences::filePath() { return Settings().path(); }

bool Preferences::Open(const std::string& dataDir)
{
    // Comes first because opening either file may already tell the notice.
    SaveNotice::Rearm();
    // Both results are taken before they are combined; `&&` on the calls themselves would skip the
    // wallet whenever the preferences returned false.
    const bool settings = Settings().Open(dataDir, FILE_NAME);
    const bool wallet = Wallet().Open(dataDir, WALLET_FILE_NAME);
    return settings && wallet;
}

void Preferences::Close()
{
    Settings().Close();
    Wallet().Close();
}

int Preferences::GetInt(const std::string& key, int defaultValue) { return Settings().GetInt(key, defaultValue); }

void Preferences::SetInt(const std::string& key, int value) { Settings().SetInt(key, value); }

std::string Preferences::GetString(const std::string& key, const std::string& defaultValue)
{
    return Settings().GetString(key, defaultValue);
}

void Preferences::SetString(const std::string& key, const std::string& value) { Settings().SetString(key, value); }

bool Preferences::HasKey(const std::string& key) { return Settings().HasKey(key); }

void Preferences::DeleteKey(const std::string& key) { Settings().DeleteKey(key); }

void Preferences::DeleteAll() { Settings().DeleteAll(); }

bool Preferences::Flush()
{
    // As in Open(), a failure of one file must not keep the other from being written.
    const bool wallet = Wallet().Flush();
    const bool settings = Settings().Flush();
    return wallet && settings;
}

} // namespace tk
