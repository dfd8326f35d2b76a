/*
 * Checks which characters the glyph atlas can supply and how it stores them. The fixture locates
 * the font files and builds an atlas on them for each test. HasGlyph answers for the game's own
 * font alone, while Covers also counts fallback fonts, and Get returns a glyph for a font, size
 * and code point, rendering it on first use. The last test fills a page to see the atlas drop its
 * glyphs and carry on.
 */
#include <gtest/gtest.h>

#include "platform/ui/GlyphAtlas.h"
#include "support/RenderFixture.h"

namespace tk::test {
namespace {

class GlyphAtlasTest : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        // Locate returns an error text, so an empty one means the fonts were found.
        ASSERT_EQ(fonts.Locate(), "");
        atlas = std::make_unique<GlyphAtlas>(fonts);
    }
    void TearDown() override
    {
        // Released before the base class tears down rendering; as a plain member it would live
        // until the fixture's destructor, which runs later.
        atlas.reset();
        RenderFixture::TearDown();
    }
    FontFiles fonts;
    std::unique_ptr<GlyphAtlas> atlas;
};

TEST_F(GlyphAtlasTest, BothFontsCoverEveryHangulSyllable)
{
    for (FontFace face : { FontFace::Title, FontFace::Body }) {
        int missing = 0;
        // The whole Unicode block of 11172 syllables. Gaps are counted, so a poor font gives one
        // failure instead of thousands.
        for (char32_t cp = 0xAC00; cp <= 0xD7A3; ++cp)
            missing += atlas->HasGlyph(face, cp) ? 0 : 1;
        EXPECT_EQ(missing, 0) << "font " << static_cast<int>(face);
        EXPECT_TRUE(atlas->HasGlyph(face, U'A'));
    }
}

// Names in any script: letters the game's fonts lack come from an installed
// font that has them, drawn at the asked size; a code point no font has
// stays the missing-glyph box.
TEST_F(GlyphAtlasTest, LettersTheFontsLackComeFromAFallbackFont)
{
    const struct {
        const char* what;
        char32_t codepoint;
    } cases[] = {
        { "Latin-1 O with diaeresis", U'\u00D6' },
        { "Latin-1 o with double acute", U'\u0151' },
        { "hiragana a", U'\u3042' },
        { "Han kan", U'\u6F22' },
        { "emoji grinning face", U'\U0001F600' },
    };
    for (FontFace face : { FontFace::Title, FontFace::Body }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_TRUE(atlas->Covers(face, c.codepoint));
            const GlyphAtlas::Glyph& g = atlas->Get(face, 40, c.codepoint);
            EXPECT_GT(g.width, 0);
            EXPECT_GT(g.height, 8) << "drawn at about the asked size";
            EXPECT_LT(g.height, 80);
            EXPECT_GT(g.advance, 10);
        }
        EXPECT_FALSE(atlas->HasGlyph(face, U'\u00D6')) << "the game's fonts lack Latin-1: the fallback draws it";
        EXPECT_FALSE(atlas->Covers(face, U'\u0378')) << "an unassigned code point";
        EXPECT_TRUE(atlas->Covers(face, U'가'));
    }
}

TEST_F(GlyphAtlasTest, GlyphsAreRenderedOnceAndTheAtlasStartsOverWhenFull)
{
    const GlyphAtlas::Glyph& first = atlas->Get(FontFace::Body, 32, U'한');
    EXPECT_GT(first.width, 0);
    EXPECT_GT(first.advance, 0);
    // Comparing addresses shows that the stored glyph itself came back, not an equal one rendered
    // again.
    EXPECT_EQ(&atlas->Get(FontFace::Body, 32, U'한'), &first) << "a second request reuses the glyph";
    EXPECT_NE(&atlas->Get(FontFace::Body, 33, U'한'), &first) << "each size is its own glyph";
    EXPECT_NE(&atlas->Get(FontFace::Title, 32, U'한'), &first) << "each font is its own glyph";

    // Large syllables fill a 2048 x 2048 page after a few hundred.
    size_t before = atlas->glyphCount();
    char32_t cp = 0xAC00;
    // The bound on the code point ends the loop even if the atlas never restarts. Once it does, cp
    // is one past the syllable that caused it, hence the cp - 1 below.
    while (atlas->restarts() == 0 && cp <= 0xD7A3)
        atlas->Get(FontFace::Title, 160, cp++);
    EXPECT_EQ(atlas->restarts(), 1);
    EXPECT_GT(cp - 0xAC00, 100u);
    // More than 100 glyphs were added since the earlier count, so a total this low is possible
    // only if the restart emptied the atlas.
    EXPECT_LT(atlas->glyphCount(), before + 2) << "the old glyphs went with the old page";
    const GlyphAtlas::Glyph& after = atlas->Get(FontFace::Title, 160, cp - 1);
    EXPECT_GT(after.width, 0);
    EXPECT_LE(after.u1, 1.0f);
}

} // namespace
} // namespace tk::test
