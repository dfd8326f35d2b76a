#pragma once
// The player's saved state, in two files of the data directory (each a
// KeyValueFile, with its rules for bad and unreadable files):
// - the preferences (preferences.json): settings, the chosen character,
//   the sign-in name and the like;
// - the wallet (wallet.json): what must never be lost with the settings,
//   the coins the backend has not confirmed yet and the next reward's
//   time. A preferences file that cannot be read (and is therefore left
//   alone) still lets the wallet be saved, and the other way round.
// Open() and Close() take both; Flush() writes both.

#include <string>

#include "platform/prefs/KeyValueFile.h"

namespace tk {

class Preferences {
public:
    // Opens (or starts) both files in `dataDir`; the directory is created
    // if missing. A new session: the notice that settings cannot be saved
    // is told again (once). Returns false when it printed a warning.
    static bool Open(const std::string& dataDir);
    // Closes both files without flushing.
    static void Close();

    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes both files; returns false if either failed or was not read
    // (see KeyValueFile::Flush).
    static bool Flush();

    // The preferences file, and the wallet's own file.
    static KeyValueFile& Settings();
    static KeyValueFile& Wallet();

    // The preferences file read and written: where a link at the usual path
    // points.
    static const std::string& filePath();
    static constexpr const char* FILE_NAME = "preferences.json";
    static constexpr const char* WALLET_FILE_NAME = "wallet.json";
};

} // namespace tk
