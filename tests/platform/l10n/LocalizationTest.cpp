// Phrase tables and the composite formatter of their format strings.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/l10n/CompositeFormat.h"
#include "platform/l10n/Localization.h"

namespace tk::test {
namespace {

TEST(CompositeFormat, FormatsItemsAndReportsBrokenFormats)
{
    // The formats below pick these by index, 0 to 4. The types matter as well: the D format takes
    // the integers but is refused for the string and the floating-point number.
    const std::vector<FormatArg> args { int64_t(7), int64_t(-5), std::string("고양이"), 1234567.891, int64_t(255) };
    // D pads the digits and leaves the sign out of the count, so -5 with D3 is -005, and it does
    // not cut: 255 with D2 stays 255. N0 rounds 1234567.891 to 1,234,568. A positive alignment
    // pads on the left, a negative one on the right. Doubled braces stand for a single one.
    struct Case {
        const char* format;
        const char* text;  // expected text, or null when it must fail
        const char* error; // a fragment of the error
    } cases[] = {
        { "{0}", "7", "" },
        { "{0:D2}:{1:D3}", "07:-005", "" },
        { "{0:D2} 시간 {4:D2} 분", "07 시간 255 분", "" },
        { "{2}을(를) 잠금 해제할까요?", "고양이를 잠금 해제할까요?", "" },
        { "{{{0}}} {{literal}}", "{7} {literal}", "" },
        { "{3:N0} / {3:F2} / {3:N1}", "1,234,568 / 1234567.89 / 1,234,567.9", "" },
        { "{4:X} {4:x4}", "FF 00FF", "" },
        { "[{0,4}] [{0,-4}]", "[   7] [7   ]", "" },
        { "no items", "no items", "" },
        { "{5}", nullptr, "argument 5 is missing" },
        { "{0", nullptr, "never closed" },
        { "}", nullptr, "closes nothing" },
        { "{x}", nullptr, "bad argument index" },
        { "{-1}", nullptr, "bad argument index" },
        { "{2:D2}", nullptr, "does not apply to argument 2" },
        { "{3:D2}", nullptr, "does not apply to argument 3" },
        { "{0:Q}", nullptr, "does not apply" },
        { "{0,x}", nullptr, "bad alignment" },
    };
    for (const Case& c : cases) {
        FormatResult r = FormatComposite(c.format, args);
        if (c.text) {
            EXPECT_TRUE(r.ok()) << c.format << ": " << r.error;
            EXPECT_EQ(r.text, c.text) << c.format;
        } else {
            EXPECT_FALSE(r.ok()) << c.format;
            // A failure leaves no partial text, even where literal text or valid items could have
            // been written.
            EXPECT_EQ(r.text, "") << c.format;
            EXPECT_NE(r.error.find(c.error), std::string::npos) << c.format << ": " << r.error;
        }
    }
    // Format takes plain values in place of a list; the second call fails because {1} has no
    // argument.
    EXPECT_EQ(Format("{0:D2}:{1:D2}:{2:D2}", 5, 4, 3).text, "05:04:03");
    EXPECT_FALSE(Format("{0} {1}", 1).ok());
}

// The particle after a placeholder follows the last syllable's final
// consonant; a word whose sound its letters do not tell keeps the pair.
TEST(CompositeFormat, KoreanParticlesFollowTheWordBeforeThem)
{
    // 곰 ends in a consonant and takes 을, 사자 ends in a vowel and takes 를. For (으)로 a final ㄹ counts
    // like a vowel: 서울로, but 부산으로. Digits go by their Korean reading, so 3 (삼) takes 을 and 2 (이)
    // takes 를. A space before the pair keeps it as written, and a single particle is not a pair,
    // so it stays.
    struct Case {
        const char* word;
        const char* format;
        const char* text;
    } cases[] = {
        { "강아지", "{0}을(를) 구매할까요?", "강아지를 구매할까요?" },
        { "고양이", "{0}을(를) 구매할까요?", "고양이를 구매할까요?" },
        { "사자", "{0}을(를) 구매할까요?", "사자를 구매할까요?" },
        { "곰", "{0}을(를) 구매할까요?", "곰을 구매할까요?" },
        { "광고 제거", "{0}을(를) 구매할까요?", "광고 제거를 구매할까요?" },
        { "민지", "{0}이(가) 1등", "민지가 1등" },
        { "지민", "{0}이(가) 1등", "지민이 1등" },
        { "토끼", "{0}은(는) 잠겨 있어요", "토끼는 잠겨 있어요" },
        { "펭귄", "{0}은(는) 잠겨 있어요", "펭귄은 잠겨 있어요" },
        { "고양이", "{0}과(와) 함께", "고양이와 함께" },
        { "곰", "{0}과(와) 함께", "곰과 함께" },
        { "서울", "{0}(으)로", "서울로" },
        { "부산", "{0}(으)로", "부산으로" },
        { "바다", "{0}(으)로", "바다로" },
        { "3", "{0}을(를)", "3을" },
        { "2", "{0}을(를)", "2를" },
        { "Cat", "{0}을(를) 구매할까요?", "Cat을(를) 구매할까요?" },
        { "ねこ", "{0}이(가)", "ねこ이(가)" },
        { "", "{0}을(를)", "을(를)" },
        { "곰", "{0} 을(를)", "곰 을(를)" },
        { "곰", "{0}을", "곰을" },
    };
    for (const Case& c : cases) {
        const std::vector<FormatArg> args { std::string(c.word) };
        FormatResult r = FormatComposite(c.format, args);
        // A pair that cannot be resolved is not an error; it is left in the text.
        EXPECT_TRUE(r.ok()) << c.format << ": " << r.error;
        EXPECT_EQ(r.text, c.text) << c.word << " / " << c.format;
    }
}

class Phrases : public ::testing::Test {
protected:
    // The loaded table is static state that outlives a test, so Korean is put back for whatever
    // runs next.
    void TearDown() override { Localization::Load(TK_SOURCE_ASSETS_DIR "/l10n", "ko"); }
};

TEST_F(Phrases, TablesOfBothLanguagesLoadAndAMissingPhraseIsEmpty)
{
    for (const std::string& language : Localization::Languages()) {
        // Load returns its errors, so an empty list means success.
        EXPECT_EQ(Localization::Load(TK_SOURCE_ASSETS_DIR "/l10n", language), std::vector<std::string> {});
        EXPECT_EQ(Localization::language(), language);
        for (const char* phrase : { "daily_reward", "daily_reward_timer", "confirmTemplate", "Cat" })
            EXPECT_FALSE(Localization::Get(phrase).empty()) << language << ": " << phrase;
        // The timer takes hours, minutes and seconds.
        EXPECT_TRUE(FormatComposite(Localization::Get("daily_reward_timer"),
            std::vector<FormatArg> { int64_t(1), int64_t(2), int64_t(3) }).ok());
        // An empty string is the answer for an unknown phrase, not an error; Has gives the
        // explicit answer.
        EXPECT_EQ(Localization::Get("no_such_phrase"), "");
        EXPECT_FALSE(Localization::Has("no_such_phrase"));
    }
    // The loop leaves the last listed language loaded, so Korean is loaded by name before its text
    // is checked.
    ASSERT_TRUE(Localization::Load(TK_SOURCE_ASSETS_DIR "/l10n", "ko").empty());
    EXPECT_EQ(Localization::Get("ok"), "확인");
}

TEST_F(Phrases, BrokenTablesAreRefusedAndLeaveTheCurrentOne)
{
    ASSERT_TRUE(Localization::Load(TK_SOURCE_ASSETS_DIR "/l10n", "ko").empty());
    std::string dir = ::testing::TempDir() + "/l10n_broken";
    std::filesystem::create_directories(dir);
    // The "ok" entry is valid, yet the number beside it must refuse the whole table. The Korean
    // file breaks off after its key, and no French file is written.
    std::ofstream(dir + "/en.json") << R"({"ok": "OK", "count": 3})";
    std::ofstream(dir + "/ko.json") << R"({"ok": )";
    struct Case {
        const char* language;
        std::string error;
    } cases[] = {
        { "en", dir + "/en.json: /count: expected a string" },
        { "ko", dir + "/ko.json: not valid JSON" },
        { "fr", dir + "/fr.json: unknown language \"fr\"" },
    };
    for (const Case& c : cases) {
        auto errors = Localization::Load(dir, c.language);
        ASSERT_EQ(errors.size(), 1u) << c.language;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // Holds for the broken Korean file too: the earlier good table stays. Had the English one
        // been applied in part, "ok" would read OK.
        EXPECT_EQ(Localization::language(), "ko");
        EXPECT_EQ(Localization::Get("ok"), "확인");
    }
}

} // namespace
} // namespace tk::test
