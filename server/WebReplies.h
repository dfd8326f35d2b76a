#pragma once
// The replies of the web pages (the console and the public leaderboard) and
// their JSON endpoints, each with the headers every page reply carries: a
// Content-Security-Policy that runs only the server's own script files (no
// inline script, no framing), nosniff and no referrer.

#include <string>

#include "HttpServer.h"
#include "wire/JsonFields.h"

namespace tk::server {

class WebReplies {
public:
    static constexpr const char* CONTENT_SECURITY_POLICY =
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
        "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

    static void Secure(HttpResponse& response);
    // A JSON reply that no cache keeps.
    static HttpResponse Json(int status, const wire::Json& body);
    // {"error": message} with `status`.
    static HttpResponse Error(int status, const std::string& message);
};

} // namespace tk::server
