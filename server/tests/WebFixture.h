#pragma once
// An OperatorFixture that also speaks to the web pages: plain GETs and
// POSTs with their headers and cookies, a console sign-in, and the calls the
// console makes as its signed-in operator.

#include <map>
#include <string>

#include "OperatorFixture.h"

namespace tk::server::test {

struct WebReply {
    int status = 0; // 0: no reply at all
    std::string body;
    Json json; // the body read as JSON (discarded when it is none)
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string Header(const std::string& lowerName) const;
};

using WebHeaders = std::multimap<std::string, std::string>;

// One request to `baseUrl` ("http://127.0.0.1:PORT" or https, whose
// certificate is not checked).
WebReply WebGet(const std::string& baseUrl, const std::string& path, const WebHeaders& headers = {});
WebReply WebPost(const std::string& baseUrl, const std::string& path, const std::string& body,
    const WebHeaders& headers = {}, const std::string& contentType = "application/json");

// A console sign-in: the cookie to send back ("tk_console=...") and the
// session's CSRF token.
struct ConsoleSignIn {
    WebReply reply;
    std::string cookie;
    std::string csrfToken;
};

class WebFixture : public OperatorFixture {
protected:
    std::string Base() const { return server->BaseUrl(); }
    ConsoleSignIn SignIn(const std::string& secretKey);
    // A console call ("Server/AddUserVirtualCurrency") with the session's
    // cookie and CSRF token.
    WebReply ConsoleCall(const ConsoleSignIn& session, const std::string& call, const Json& body);
};

} // namespace tk::server::test
