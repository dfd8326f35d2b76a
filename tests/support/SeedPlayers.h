#pragma once
// Players on a backend on loopback, made through plain HTTP as separate
// devices would: a device login, a display name ("seed <i>") and a score
// each.

#include <functional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace tk::test {

// False at the first request the backend refuses.
inline bool SeedPlayers(int port, int count, const std::function<int(int)>& score)
{
    using nlohmann::json;
    httplib::Client http("127.0.0.1", port);
    http.set_keep_alive(true);
    http.set_tcp_nodelay(true); // else Nagle holds each body back for a delayed ACK
    auto post = [&](const char* call, const httplib::Headers& headers, const json& body) {
        auto reply = http.Post((std::string("/Client/") + call).c_str(), headers, body.dump(), "application/json");
        return reply && reply->status == 200 ? json::parse(reply->body, nullptr, false) : json();
    };
    for (int i = 0; i < count; ++i) {
        std::string device = std::to_string(i);
        device = "seed-device-" + std::string(32 - device.size(), '0') + device;
        json login = post("LoginWithCustomID", {}, { { "TitleId", "TUMBLEKIN" }, { "CustomId", device }, { "CreateAccount", true } });
        if (!login.contains("data"))
            return false;
        httplib::Headers ticket { { "X-Authorization", login["data"].value("SessionTicket", "") } };
        json statistics = { { { "StatisticName", "rank" }, { "Value", score(i) } } };
        if (post("UpdateUserTitleDisplayName", ticket, { { "DisplayName", "seed " + std::to_string(i) } }).is_null()
            || post("UpdatePlayerStatistics", ticket, { { "Statistics", statistics } }).is_null())
            return false;
    }
    return true;
}

} // namespace tk::test
