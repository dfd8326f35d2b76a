/*
 * Feeds argument lists to ParseLaunchOptions and checks the options, the exit status and the
 * printed message. Parse builds the argv a real start would pass and gathers the output, so the
 * tests can state each case as a plain list of arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/LaunchOptions.h"

namespace tk::test {

namespace {

struct Parsed {
    std::optional<app::LaunchOptions> options;
    // Starts at a value that is not success, so a status of 0 shows that the parser set it.
    int status = -1;
    std::string said;
};

Parsed Parse(std::vector<std::string> args)
{
    // The program name comes first in argv. It must be inserted before the pointers are taken,
    // since growing the vector can move its strings.
    args.insert(args.begin(), "tumblekin");
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    Parsed out;
    // Captures both streams, so a message is found whichever one it was printed to.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    out.options = app::ParseLaunchOptions(static_cast<int>(argv.size()), argv.data(), out.status);
    out.said = testing::internal::GetCapturedStdout();
    out.said += testing::internal::GetCapturedStderr();
    return out;
}

} // namespace

TEST(LaunchOptions, RefusesWhatCannotRunWithAMessage)
{
    struct Row {
        std::vector<std::string> args;
        const char* says;
    };
    // The two long refused numbers are one above the largest unsigned and signed 64-bit values.
    // Rows such as 7x and 1e3 start with a digit, so a parser that stops at the first bad
    // character would wrongly accept them.
    const Row rows[] = {
        { { "--scene", "../../x" }, "--scene takes the name of a scene" },
        { { "--scene", "scenes/game" }, "--scene takes the name of a scene" },
        { { "--scene", "" }, "--scene takes the name of a scene" },
        { { "--scene-file", "" }, "--scene-file: an empty value" },
        { { "--report", "" }, "--report: an empty value" },
        { { "--seed", "-1" }, "--seed takes a whole number from 0 to 18446744073709551615, not \"-1\"" },
        { { "--seed", "18446744073709551616" }, "--seed takes a whole number" },
        { { "--seed", "7x" }, "--seed takes a whole number" },
        { { "--frames", "-1" }, "--frames takes a whole number from 0 to 9223372036854775807, not \"-1\"" },
        { { "--frames", "9223372036854775808" }, "--frames takes a whole number" },
        { { "--frames", "1e3" }, "--frames takes a whole number" },
        { { "--headless", "--screenshot", "shot.png" }, "--screenshot cannot work with --headless" },
        { { "--offscreen", "--screenshot", "/no-such-folder/shot.png" }, "no such folder" },
        { { "--offscreen", "--screenshot", "/tmp" }, "it is a folder" },
        { { "--headless", "--offscreen" }, "exclude each other" },
    };
    for (const Row& row : rows) {
        std::string line;
        // The quotes keep an empty argument visible in the trace, as ''.
        for (auto& arg : row.args)
            line += "'" + arg + "' ";
        SCOPED_TRACE(line);
        Parsed parsed = Parse(row.args);
        EXPECT_FALSE(parsed.options);
        EXPECT_NE(parsed.status, 0);
        EXPECT_NE(parsed.said.find(row.says), std::string::npos) << parsed.said;
    }
}

TEST(LaunchOptions, TakesTheWholeRangeOfItsNumbers)
{
    // The largest seed and a frame count of 0 are the ends of their ranges, and both must be
    // accepted.
    Parsed parsed = Parse({ "--headless", "--seed", "18446744073709551615", "--frames", "0", "--scene", "sound_check-2" });
    ASSERT_TRUE(parsed.options) << parsed.said;
    EXPECT_EQ(parsed.status, 0);
    EXPECT_EQ(parsed.options->seed, 18446744073709551615u);
    EXPECT_TRUE(parsed.options->seedGiven);
    EXPECT_EQ(parsed.options->frames, 0);
    EXPECT_EQ(parsed.options->scene, "sound_check-2");

    parsed = Parse({ "--headless" });
    ASSERT_TRUE(parsed.options);
    // The flag tells a seed that was left out from one that was typed, whatever its value.
    EXPECT_FALSE(parsed.options->seedGiven);
    EXPECT_EQ(parsed.options->frames, -1); // until the player quits
}

} // namespace tk::test
