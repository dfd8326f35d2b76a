// Which key presses an input method handed back: the presses the window
// system reported, SDL's key-downs and the composition, in the order the
// Hangul engine of ibus produces them for each key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/ForwardedKeys.h"

namespace tk::test {
namespace {

// One step: 'p' a key press (its key code in `sym`), 'd' SDL's key-down for
// it, 'e' the composition becomes `text`, 't' a commit, 'x' forget, '|'
// the queue is empty (what was handed back is taken).
struct Step {
    char kind;
    int32_t sym = 0;
    std::string text = {};
};
Step Press(int32_t sym) { return { 'p', sym }; }
Step Down() { return { 'd' }; }
Step Edit(std::string s) { return { 'e', 0, std::move(s) }; }
Step Commit() { return { 't' }; }
Step Forget() { return { 'x' }; }
Step Poll() { return { '|' }; }

constexpr int32_t RETURN = '\r', BACKSPACE = '\b';

struct ForwardCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int32_t> handedBack; // over every poll, in order
};

void PrintTo(const ForwardCase& c, std::ostream* os) { *os << c.name; }

class HandedBack : public ::testing::TestWithParam<ForwardCase> { };

TEST_P(HandedBack, OnlyKeysTheInputMethodDidNotUse)
{
    ForwardedKeys keys;
    std::vector<int32_t> handedBack;
    for (const Step& s : GetParam().steps) {
        switch (s.kind) {
        case 'p': keys.Pressed({ s.sym, 0, {} }); break;
        case 'd': keys.KeyDown(); break;
        case 'e': keys.Composed(s.text); break;
        case 't': keys.Committed(); break;
        case 'x': keys.Clear(); break;
        case '|':
            for (const ForwardedKeys::Press& p : keys.TakeForwarded())
                handedBack.push_back(p.sym);
            break;
        }
    }
    EXPECT_EQ(handedBack, GetParam().handedBack);
}

INSTANTIATE_TEST_SUITE_P(ForwardedKeys, HandedBack,
    ::testing::Values(
        ForwardCase { "ReturnAfterTheSyllableItCommits", { Edit("지"), Poll(), Press(RETURN), Edit(""), Commit(), Edit(""), Poll() },
            { RETURN } },
        ForwardCase { "ReturnWithNothingComposing", { Press(RETURN), Poll() }, { RETURN } },
        ForwardCase { "DeclinedKeysCameAsKeyDowns", { Edit("지"), Press(RETURN), Down(), Press(BACKSPACE), Down(), Edit(""), Commit(), Poll() },
            {} },
        ForwardCase { "AJamoThatStartsTheNextSyllable", { Edit("믽"), Poll(), Press('l'), Edit(""), Commit(), Edit("지"), Poll() }, {} },
        ForwardCase { "BackspaceInsideTheSyllable", { Edit("지"), Poll(), Press(BACKSPACE), Edit("ㅈ"), Poll() }, {} },
        ForwardCase { "BackspaceErasingTheLastJamo", { Edit("ㅈ"), Poll(), Press(BACKSPACE), Edit(""), Poll() }, {} },
        ForwardCase { "BackspaceWithNothingComposing", { Edit(""), Poll(), Press(BACKSPACE), Poll() }, { BACKSPACE } },
        ForwardCase { "ADigitAfterTheSyllableItCommits", { Edit("지"), Poll(), Press('2'), Edit(""), Commit(), Poll() }, { '2' } },
        ForwardCase { "ACommitOfAnEarlierPollDoesNotCount",
            { Edit("ㅈ"), Commit(), Edit("ㅈ"), Poll(), Press(BACKSPACE), Edit(""), Poll() }, {} },
        ForwardCase { "EachPollJudgesItsOwnPresses", { Press(BACKSPACE), Poll(), Poll(), Press(RETURN), Poll() },
            { BACKSPACE, RETURN } },
        ForwardCase { "ForgottenWhenTextInputStops", { Press(RETURN), Forget(), Poll() }, {} }));

} // namespace
} // namespace tk::test
