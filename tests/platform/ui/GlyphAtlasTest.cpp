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
        ASSERT_EQ(fonts.Locate(), "");
        atlas = std::make_unique<GlyphAtlas>(fonts);
    }
    void TearDown() override
    {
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
        for (char32_t cp = 0xAC00; cp <= 0xD7A3; ++cp)
            missing += atlas->HasGlyph(face, cp) ? 0 : 1;
        EXPECT_EQ(missing, 0) << "font " << static_cast<int>(face);
        EXPECT_TRUE(atlas->HasGlyph(face, U'A'));
    }
}

TEST_F(GlyphAtlasTest, GlyphsAreRenderedOnceAndTheAtlasStartsOverWhenFull)
{
    const GlyphAtlas::Glyph& first = atlas->Get(FontFace::Body, 32, U'한');
    EXPECT_GT(first.width, 0);
    EXPECT_GT(first.advance, 0);
    EXPECT_EQ(&atlas->Get(FontFace::Body, 32, U'한'), &first) << "a second request reuses the glyph";
    EXPECT_NE(&atlas->Get(FontFace::Body, 33, U'한'), &first) << "each size is its own glyph";
    EXPECT_NE(&atlas->Get(FontFace::Title, 32, U'한'), &first) << "each font is its own glyph";

    // Large syllables fill a 2048 x 2048 page after a few hundred.
    size_t before = atlas->glyphCount();
    char32_t cp = 0xAC00;
    while (atlas->restarts() == 0 && cp <= 0xD7A3)
        atlas->Get(FontFace::Title, 160, cp++);
    EXPECT_EQ(atlas->restarts(), 1);
    EXPECT_GT(cp - 0xAC00, 100u);
    EXPECT_LT(atlas->glyphCount(), before + 2) << "the old glyphs went with the old page";
    const GlyphAtlas::Glyph& after = atlas->Get(FontFace::Title, 160, cp - 1);
    EXPECT_GT(after.width, 0);
    EXPECT_LE(after.u1, 1.0f);
}

} // namespace
} // namespace tk::test
