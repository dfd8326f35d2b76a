#include "platform/l10n/KoreanParticles.h"

#include <optional>

namespace tk {

namespace {

// The final consonant (jongseong index, 0 for none) of the last letter of
// `word`, or nothing when its sound is not known from its letters.
std::optional<int> FinalConsonant(std::string_view word)
{
    size_t end = word.size();
    while (end > 0 && (word[end - 1] == ' ' || word[end - 1] == ')' || word[end - 1] == '"'))
        --end;
    if (end == 0)
        return std::nullopt;
    unsigned char last = static_cast<unsigned char>(word[end - 1]);
    if (last >= '0' && last <= '9') {
        // How the digit is read: 영 일 이 삼 사 오 육 칠 팔 구.
        static constexpr int DIGIT_FINALS[10] = { 21, 8, 0, 16, 0, 0, 1, 8, 8, 0 };
        return DIGIT_FINALS[last - '0'];
    }
    // A Hangul syllable (U+AC00 to U+D7A3) is three bytes in UTF-8.
    if (end < 3)
        return std::nullopt;
    auto b0 = static_cast<unsigned char>(word[end - 3]);
    auto b1 = static_cast<unsigned char>(word[end - 2]);
    auto b2 = static_cast<unsigned char>(word[end - 1]);
    if ((b0 & 0xF0) != 0xE0 || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80)
        return std::nullopt;
    char32_t code = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | char32_t(b2 & 0x3F);
    if (code < 0xAC00 || code > 0xD7A3)
        return std::nullopt;
    return static_cast<int>((code - 0xAC00) % 28);
}

struct Pair {
    std::string_view written;
    std::string_view afterConsonant;
    std::string_view afterVowel;
};

constexpr Pair PAIRS[] = {
    { "을(를)", "을", "를" },
    { "를(을)", "을", "를" },
    { "이(가)", "이", "가" },
    { "가(이)", "이", "가" },
    { "은(는)", "은", "는" },
    { "는(은)", "은", "는" },
    { "과(와)", "과", "와" },
    { "와(과)", "과", "와" },
};

constexpr int RIEUL = 8;

} // namespace

ParticleChoice ChooseParticle(std::string_view before, std::string_view rest)
{
    const Pair* pair = nullptr;
    for (const Pair& p : PAIRS)
        if (rest.starts_with(p.written))
            pair = &p;
    constexpr std::string_view TOWARD = "(으)로";
    bool toward = rest.starts_with(TOWARD);
    if (!pair && !toward)
        return {};
    std::optional<int> final = FinalConsonant(before);
    if (!final)
        return {};
    if (toward)
        return { TOWARD.size(), (*final == 0 || *final == RIEUL) ? "로" : "으로" };
    return { pair->written.size(), *final != 0 ? pair->afterConsonant : pair->afterVowel };
}

} // namespace tk
