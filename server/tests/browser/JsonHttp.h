#pragma once
// One JSON request over HTTP on loopback through libcurl, with a time limit:
// what the WebDriver client speaks to the driver.

#include <string>

#include <nlohmann/json.hpp>

namespace tk::browser {

struct JsonReply {
    long status = 0;     // 0: no reply at all (see `failure`)
    std::string failure; // why there was no reply
    nlohmann::json body; // discarded when the reply was not JSON
};

// `method` "GET", "POST" or "DELETE"; a null `body` sends none.
JsonReply SendJson(const std::string& method, const std::string& url, const nlohmann::json& body, long timeoutSeconds);

} // namespace tk::browser
