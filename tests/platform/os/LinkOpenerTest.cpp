/*
 * Checks which addresses LinkOpener::Open accepts and how it passes them to xdg-open, with
 * FakeOpener recording what it was started with. Open answers at once with started or an error;
 * how the opener fares shows up later, as a message on stderr. Tests therefore call WaitForOpeners
 * before they look at the recorded lines or the captured log.
 */
#include <gmock/gmock.h>

#include <string>

#include "platform/os/LinkOpener.h"
#include "support/FakeOpener.h"

namespace tk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(LinkOpener, HandsTheAddressOverAsOneArgumentWithoutAShell)
{
    FakeOpener opener;
    // Quotes, semicolons, dollars and back-quotes mean nothing outside a
    // shell: the opener gets the text as it is.
    const std::string tricky = "https://example.com/a?q='x';$(touch${IFS}/tmp/tk-pwned)`id`&b=\"c\"|d";
    // One opener at a time, so that their lines come in this order.
    auto open = [](const std::string& address) {
        LinkOpener::Result result = LinkOpener::Open(address);
        EXPECT_TRUE(LinkOpener::WaitForOpeners(10));
        return result;
    };
    LinkOpener::Result result = open(tricky);
    EXPECT_TRUE(result.started) << result.error;
    EXPECT_TRUE(open("mailto:help@tumblekin.games?subject=Hi%20there").started);
    EXPECT_TRUE(open("HTTP://Example.com").started) << "schemes ignore case";
    // Each start leaves two lines, the argument count and the argument. A count of 1 for the first
    // address shows that it was not split at its quotes or semicolon, and the upper-case scheme
    // arrives unchanged.
    EXPECT_THAT(opener.Lines(), ElementsAre("argc 1", tricky, "argc 1", "mailto:help@tumblekin.games?subject=Hi%20there",
                                    "argc 1", "HTTP://Example.com"));
    // A shell would have run the touch and made this file. ${IFS} takes the place of a literal
    // space, which Open would refuse before starting anything.
    EXPECT_FALSE(std::filesystem::exists("/tmp/tk-pwned"));
}

TEST(LinkOpener, RefusesEverythingButWebAndMailAddresses)
{
    FakeOpener opener;
    struct Case {
        const char* address;
        const char* reason;
    } cases[] = {
        { "", "an empty address" },
        { "file:///etc/passwd", "only http, https and mailto" },
        { "javascript:alert(1)", "only http, https and mailto" },
        { "ftp://example.com", "only http, https and mailto" },
        { "/usr/bin/xterm", "only http, https and mailto" },
        { "--help", "only http, https and mailto" },
        { "itms-apps://itunes.apple.com/app/id1", "only http, https and mailto" },
        { "[YOUR_GOOGLEPLAY_PUBLISHER_NAME]", "only http, https and mailto" },
        { "httpx://example.com", "only http, https and mailto" },
        { "https:example.com", "only http, https and mailto" },
        { "http://", "no host or recipient" },
        { "https:///etc/passwd", "no host or recipient" },
        { "mailto:", "no host or recipient" },
        { "https://example.com/a b", "a space or a control character" },
        { "https://example.com/\n--new-window", "a space or a control character" },
        { "mailto:a@b.c\x7f", "a space or a control character" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        LinkOpener::Result result = LinkOpener::Open(c.address);
        EXPECT_FALSE(result.started);
        EXPECT_THAT(result.error, HasSubstr("refused"));
        EXPECT_THAT(result.error, HasSubstr(c.reason));
    }
    EXPECT_THAT(opener.Lines(), IsEmpty());
}

TEST(LinkOpener, AMissingOpenerIsAClearError)
{
    const char* before = std::getenv("PATH");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    std::string saved = before ? before : "";
    setenv("PATH", "/nonexistent-dir", 1);
    LinkOpener::Result result = LinkOpener::Open("https://example.com");
    // PATH is restored before the expectations, so that a failing one cannot leave later tests in
    // this process without it.
    setenv("PATH", saved.c_str(), 1);
    EXPECT_FALSE(result.started);
    EXPECT_THAT(result.error, HasSubstr("cannot start xdg-open"));
    EXPECT_THAT(result.error, HasSubstr("No such file"));
}

TEST(LinkOpener, AnOpenerThatFailsIsReportedWithoutStoppingTheCaller)
{
    FakeOpener opener(3);
    ::testing::internal::CaptureStderr();
    // started is true even though the opener exits with status 3: it tells only that the program
    // was launched.
    EXPECT_TRUE(LinkOpener::Open("https://example.com/x").started);
    EXPECT_TRUE(LinkOpener::WaitForOpeners(10));
    // The capture must end after the wait, or the message might not have been written yet.
    std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(log, HasSubstr("xdg-open could not open https://example.com/x (exit status 3)"));
}

} // namespace
} // namespace tk::test
