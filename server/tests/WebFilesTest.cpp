// The pages' files over HTTP: served with their content types and the
// pages' security headers, and nothing outside the folder, however the name
// is written.

#include <algorithm>
#include <cctype>
#include <fstream>

#include "RawConnection.h"
#include "ServerFixture.h"

namespace tk::server::test {

namespace {

namespace fs = std::filesystem;

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the next file or link is made.
    std::ofstream(path) << text;
}

// The status line and the header of the reply to a GET of `target` sent as
// these very bytes.
std::string RawGet(int port, const std::string& target)
{
    RawConnection connection(port);
    connection.Send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    const std::string reply = connection.ReadReply(std::chrono::seconds(10));
    // Cuts the body off at the blank line; a reply without one is kept whole, since substr accepts
    // npos as a length.
    return reply.substr(0, reply.find("\r\n\r\n"));
}

int StatusOf(const std::string& reply)
{
    // In "HTTP/1.1 200 OK" the code is the three characters from index 9. A reply too short to
    // hold one gives 0, which matches no expected status.
    return reply.size() > 12 ? std::stoi(reply.substr(9, 3)) : 0;
}

std::string Lower(std::string text)
{
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string HeaderOf(const std::string& reply, const std::string& name)
{
    // The leading line break ties the match to the start of a header line, so a name inside a
    // value or at the end of a longer name is not taken. Lowering keeps the length, so the
    // position also holds in the original reply.
    const size_t at = Lower(reply).find("\r\n" + Lower(name) + ": ");
    if (at == std::string::npos)
        return {};
    // The 4 is the line break before the name and the ": " after it: for Content-Type, 12 letters,
    // the value starts 16 past the match.
    const size_t start = at + name.size() + 4;
    // The last header has no line break after it once RawGet has cut the reply; the length is then
    // huge and substr stops at the end.
    return reply.substr(start, reply.find("\r\n", start) - start);
}

// Whether the page has a <script> element without a src, or an attribute
// "onSOMETHING=".
bool HasInlineScript(const std::string& page)
{
    const std::string text = Lower(page);
    for (size_t at = text.find("<script"); at != std::string::npos; at = text.find("<script", at + 1))
        if (text.substr(at, text.find('>', at) - at).find(" src=") == std::string::npos)
            return true;
    // Looks for a space, "on", at least one more letter and then "=". " onclick=" counts; " on
    // the" has no letter straight after "on", and " one two" ends at a space.
    for (size_t at = text.find(" on"); at != std::string::npos; at = text.find(" on", at + 1)) {
        size_t end = at + 3;
        while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])))
            ++end;
        if (end > at + 3 && end < text.size() && text[end] == '=')
            return true;
    }
    return false;
}

} // namespace

class WebFiles : public ServerFixture {
protected:
    void ConfigureServer(BackendOptions& options) override
    {
        const fs::path web = dir.path / "web";
        Write(web / "index.html", "<!doctype html><title>console</title>");
        Write(web / "leaderboard.html", "<!doctype html><title>board</title>");
        Write(web / "app.js", "export const x = 1;");
        Write(web / "style.css", "body {}");
        Write(web / "sub" / "index.html", "<!doctype html>");
        Write(web / "empty" / "readme.txt", "no index here");
        Write(web / "notes.xyz", "a kind not served");
        Write(web / ".hidden.js", "hidden");
        // Lies one level above the web folder, just where "../secret.txt" would lead, so the cases
        // below aim at a file that exists.
        Write(dir.path / "secret.txt", "outside the folder");
        fs::create_symlink(dir.path / "secret.txt", web / "link.txt");
        // Points back at the parent folder, so "out/secret.txt" has no dots in it and still leads
        // outside; only following the link shows that.
        fs::create_directory_symlink(dir.path, web / "out");
        fs::create_symlink(web / "app.js", web / "alias.js");
        options.webDir = web.string();
    }
};

TEST_P(WebFiles, ServeTheirTypesAndNothingOutsideTheFolder)
{
    struct Case {
        const char* target;
        int status;
        // Left null for the refused targets, whose content type is not checked.
        const char* type = nullptr;
    };
    // The refused targets reach outward in different ways: plain dots, dots or slashes written as
    // percent escapes, backslashes and links. "%2Fetc%2Fpasswd" and "//etc/passwd" try an absolute
    // path, which would replace the folder when joined to it as an fs::path. "%00" would end the
    // name at "app.js" for code reading C strings.
    const Case cases[] = {
        { "/console/", 200, "text/html; charset=utf-8" },
        { "/console/app.js", 200, "text/javascript; charset=utf-8" },
        { "/console/style.css", 200, "text/css; charset=utf-8" },
        { "/console/sub/", 200, "text/html; charset=utf-8" },
        { "/console/alias.js", 200, "text/javascript; charset=utf-8" }, // a link that stays inside
        { "/leaderboard", 200, "text/html; charset=utf-8" },
        { "/console/app.js?v=2", 200, "text/javascript; charset=utf-8" },
        { "/console/sub", 404 }, // a folder is not listed
        { "/console/empty/", 404 },
        { "/console/missing.js", 404 },
        { "/console/notes.xyz", 404 },
        { "/console/.hidden.js", 404 },
        { "/console/../secret.txt", 404 },
        { "/console/sub/../../secret.txt", 404 },
        { "/console/%2e%2e/secret.txt", 404 },
        { "/console/..%2fsecret.txt", 404 },
        { "/console/%2Fetc%2Fpasswd", 404 },
        { "/console//etc/passwd", 404 },
        { "/console/link.txt", 404 },
        { "/console/out/secret.txt", 404 },
        { "/console/app.js%00.html", 404 },
        { "/console/sub\\..\\..\\secret.txt", 404 },
    };
    for (const Case& c : cases) {
        const std::string reply = RawGet(server->port(), c.target);
        EXPECT_EQ(StatusOf(reply), c.status) << c.target << "\n" << reply;
        if (c.type) {
            EXPECT_EQ(HeaderOf(reply, "Content-Type"), c.type) << c.target;
        }
        if (c.status == 200) {
            // A missing header reads as an empty string, which the two searches that must succeed
            // catch; the unsafe-inline check alone would pass on it.
            const std::string policy = HeaderOf(reply, "Content-Security-Policy");
            EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << c.target << ": " << policy;
            EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
            EXPECT_EQ(policy.find("unsafe-inline"), std::string::npos) << policy;
            EXPECT_EQ(HeaderOf(reply, "X-Content-Type-Options"), "nosniff") << c.target;
            EXPECT_EQ(HeaderOf(reply, "Referrer-Policy"), "no-referrer") << c.target;
        }
    }
    // Without the closing slash the page's relative links would resolve against the root, so the
    // bare name must redirect.
    EXPECT_EQ(StatusOf(RawGet(server->port(), "/console")), 308);
}

// Lists SQLite alone, where the other suites use TK_ON_EACH_ENGINE; the cases here concern files,
// not rows.
INSTANTIATE_TEST_SUITE_P(Engines, WebFiles, ::testing::Values(Engine::Sqlite), EngineName);

// The shipped pages load their script from files and put text in as text:
// no inline script or handler for the policy to refuse, no markup built
// from strings.
TEST(ShippedPages, RunNoInlineScriptAndInsertNoMarkup)
{
    const fs::path folder = fs::path(TK_SOURCE_ASSETS_DIR) / ".." / "server" / "console";
    int pages = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = file.path().filename().string();
        if (file.path().extension() == ".html") {
            ++pages;
            EXPECT_FALSE(HasInlineScript(text)) << name << " has an inline script or event handler";
        }
        if (file.path().extension() == ".js") {
            // A plain text search: a comment naming one of these fails too, as would a function
            // called "retrieval(", which contains "eval(".
            for (const char* markup : { "innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "eval(" })
                EXPECT_EQ(text.find(markup), std::string::npos) << name << " uses " << markup;
        }
    }
    // An exact count, so an added page needs this number changed, and a folder without pages
    // cannot pass unnoticed.
    EXPECT_EQ(pages, 2);
}

} // namespace tk::server::test
