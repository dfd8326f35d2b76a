#pragma once
// A request to the web pages' endpoints, in the parts they read: what the
// HTTP front end hands the console and the public leaderboard.

#include <optional>
#include <string>

namespace tk::server {

struct WebRequest {
    std::string method; // "GET", "HEAD", "POST", ...
    std::string path; // without the query
    std::string target; // with the query
    std::string contentType;
    std::string body;
    std::string cookie; // the Cookie header
    std::string csrfToken; // the X-CSRF-Token header
    std::optional<std::string> requestId; // X-Request-Id
    std::string address; // the client's IP address
};

} // namespace tk::server
