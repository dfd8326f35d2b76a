#pragma once
// The web console's JSON endpoints under /console/api/. An operator signs in
// with a title secret key and gets a session cookie (HttpOnly, SameSite
// Strict, Path /console, Secure over HTTPS) and the session's CSRF token;
// every POST but the sign-in needs both. The changes themselves are the
// Server and Admin calls, run through the dispatcher as "console:KEY-NAME"
// so that they keep every rule of those calls and write their audit rows.
//
//   POST signin {"Key"}            -> as GET session, and the cookie
//   POST signout                   -> {} and the cookie cleared
//   GET  session                   -> {"KeyName", "CsrfToken", "Title": {"Currency",
//                                      "Statistic", "Items": [{"ItemId", "ItemClass"}]}}
//   GET  position?player=ID        -> {"Position": N or null} on the title's board
//   GET  players?q=TEXT            -> {"Players": [{"PlayFabId", "DisplayName", "Created"}]}
//   GET  audit?player=&actor=&before=ID -> {"Entries": [...], "Next": ID or null}
//   POST Server/{Call}, Admin/{Call} -> the call's own reply

#include <string>

#include "ApiDispatcher.h"
#include "ConsoleSessions.h"
#include "HttpServer.h"
#include "WebRequest.h"

namespace tk::server {

class ConsoleApi {
public:
    static constexpr const char* PREFIX = "/console/api/";
    static constexpr const char* COOKIE = "tk_console";
    static constexpr size_t AUDIT_PAGE = 50;

    ConsoleApi(DatabasePool& pool, ApiDispatcher& api, const TitleConfig& title, Clock clock, bool https);

    // `outcome` is set for the access log.
    HttpResponse Serve(const WebRequest& request, std::string& outcome);

private:
    HttpResponse SignIn(const WebRequest& request, std::string& outcome);
    HttpResponse SignOut(const std::string& token);
    HttpResponse Players(const WebRequest& request);
    HttpResponse Audit(const WebRequest& request);
    HttpResponse Position(const WebRequest& request);
    wire::Json SessionReply(const std::string& keyName, const std::string& csrfToken) const;
    HttpResponse Call(const WebRequest& request, const std::string& name, const ConsoleSessions::Session& session,
        std::string& outcome);
    std::string Cookie(const std::string& token, int64_t maxAgeSeconds) const;
    static std::string TokenOf(const std::string& cookieHeader);

    DatabasePool& pool_;
    ApiDispatcher& api_;
    const TitleConfig& title_;
    Clock clock_;
    bool https_;
    ConsoleSessions sessions_;
};

} // namespace tk::server
