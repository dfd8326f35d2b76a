#include "WebReplies.h"

namespace tk::server {

void WebReplies::Secure(HttpResponse& response)
{
    response.headers.emplace_back("Content-Security-Policy", CONTENT_SECURITY_POLICY);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("X-Frame-Options", "DENY");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
}

HttpResponse WebReplies::Json(int status, const wire::Json& body)
{
    HttpResponse response;
    response.status = status;
    // A name may hold bytes that are not UTF-8; they are replaced, never sent raw.
    response.body = body.dump(-1, ' ', false, wire::Json::error_handler_t::replace);
    response.headers.emplace_back("Cache-Control", "no-store");
    Secure(response);
    return response;
}

HttpResponse WebReplies::Error(int status, const std::string& message)
{
    return Json(status, { { "error", message } });
}

} // namespace tk::server
