/*
 * Sends single HTTP requests and flattens each result into a WebReply, on which the console
 * helpers build. Each request gets a new client, so no cookie carries over by itself: SignIn has
 * to run first, and ConsoleCall sends back the cookie and CSRF token it kept.
 */
#include "WebFixture.h"

#include <httplib.h>

namespace tk::server::test {

namespace {

WebReply ReplyOf(const httplib::Result& result)
{
    WebReply reply;
    // Without a result the status stays 0 and the body empty, so callers see a failed connection
    // as a value, not an exception.
    if (!result)
        return reply;
    reply.status = result->status;
    reply.body = result->body;
    // With exceptions turned off, a body that is not JSON, such as a page, gives a discarded
    // value.
    reply.json = Json::parse(result->body, nullptr, false);
    for (const auto& [name, value] : result->headers) {
        std::string lower;
        for (char c : name)
            lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
        reply.headers.emplace(lower, value);
    }
    return reply;
}

httplib::Client ClientOf(const std::string& baseUrl)
{
    httplib::Client client(baseUrl);
    // A self-signed test certificate would otherwise be refused.
    client.enable_server_certificate_verification(false);
    client.set_read_timeout(10, 0);
    return client;
}

httplib::Headers HeadersOf(const WebHeaders& headers)
{
    return httplib::Headers(headers.begin(), headers.end());
}

} // namespace

std::string WebReply::Header(const std::string& lowerName) const
{
    auto found = headers.find(lowerName);
    return found == headers.end() ? std::string() : found->second;
}

WebReply WebGet(const std::string& baseUrl, const std::string& path, const WebHeaders& headers)
{
    auto client = ClientOf(baseUrl);
    return ReplyOf(client.Get(path, HeadersOf(headers)));
}

WebReply WebPost(const std::string& baseUrl, const std::string& path, const std::string& body,
    const WebHeaders& headers, const std::string& contentType)
{
    auto client = ClientOf(baseUrl);
    return ReplyOf(client.Post(path, HeadersOf(headers), body, contentType));
}

ConsoleSignIn WebFixture::SignIn(const std::string& secretKey)
{
    ConsoleSignIn session;
    session.reply = WebPost(Base(), "/console/api/signin", Json({ { "Key", secretKey } }).dump());
    const std::string cookie = session.reply.Header("set-cookie");
    // Keeps only the name and value: "tk_console=abc; Path=/" becomes "tk_console=abc". A reply
    // without the header leaves it empty.
    session.cookie = cookie.substr(0, cookie.find(';'));
    // value() throws on anything but an object, so a failed sign-in leaves the token empty.
    if (session.reply.json.is_object())
        session.csrfToken = session.reply.json.value("CsrfToken", "");
    return session;
}

WebReply WebFixture::ConsoleCall(const ConsoleSignIn& session, const std::string& call, const Json& body)
{
    return WebPost(Base(), "/console/api/" + call, body.dump(),
        { { "Cookie", session.cookie }, { "X-CSRF-Token", session.csrfToken } });
}

} // namespace tk::server::test
