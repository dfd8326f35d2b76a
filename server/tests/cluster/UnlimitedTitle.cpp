/*
 * Copies the shipped title file into a test's folder with its request rates and coin caps raised,
 * leaving its other settings as they are, so tests still run against the real catalogue of values.
 */
#include "UnlimitedTitle.h"

#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

namespace tk::server::test {

std::string WriteUnlimitedTitle(const std::filesystem::path& dir)
{
    std::ifstream in(std::string(TK_SOURCE_ASSETS_DIR) + "/title.json");
    nlohmann::json title = nlohmann::json::parse(in);
    nlohmann::json& limits = title["limits"];
    limits["ticketRequestsPerSecond"] = limits["ticketRequestBurst"] = 1000000;
    limits["addressRequestsPerSecond"] = limits["addressRequestBurst"] = 1000000;
    limits["currencyAddPerCall"] = limits["currencyAddPerDay"] = INT32_MAX;
    std::string path = (dir / "title.json").string();
    // The temporary stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(path) << title.dump(2);
    return path;
}

} // namespace tk::server::test
