// Text textures: sizes, cache, transparency, overlay placement and the fatal
// font failure.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "gfx/virtual_screen.h"
#include "presentation/font_manager.h"
#include "presentation_gl.h"

namespace {

// pixels of the rendered text -> side of its texture
struct SizeCase {
    int pixels;
    int texture;
};

TEST(TextureSize, IsTheSmallestPowerOfTwoNotBelowTheText) {
    const SizeCase cases[] = {{1, 1}, {2, 2}, {3, 4}, {30, 32}, {32, 32}, {33, 64},
                              {64, 64}, {65, 128}, {100, 128}, {1000, 1024}};
    for (const SizeCase& c : cases) EXPECT_EQ(textureSizeFor(c.pixels), c.texture) << c.pixels << " pixels";
}

class TextTextureTest : public PresentationGlTest {
protected:
    FontManager font;  // the defaults: "resources/ArialBlack.ttf", 20, (0, 200, 200)
};

TEST_F(TextTextureTest, FontManagerStartsWithItsDefaults) {
    EXPECT_STREQ(font.fontPath, "resources/ArialBlack.ttf");
    EXPECT_EQ(font.size, 20);
    EXPECT_EQ(font.color.r, 0);
    EXPECT_EQ(font.color.g, 200);
    EXPECT_EQ(font.color.b, 200);
    EXPECT_NE(font.font, nullptr);
}

TEST_F(TextTextureTest, RenderedTextsGetPowerOfTwoTextures) {
    // Widen a text letter by letter until one renders exactly 64 pixels wide,
    // checking the rule for every size met on the way.
    bool met64 = false;
    const std::string letters = "iiiiiiiiiilllllllll";
    for (int size = 10; size <= 30 && !met64; ++size) {
        font.setSize(size);
        for (size_t n = 1; n <= letters.size(); ++n) {
            TextTexture t = renderText(letters.substr(0, n), font.font, font.color);
            EXPECT_EQ(t.texWidth, textureSizeFor(t.width)) << "width " << t.width;
            EXPECT_EQ(t.texHeight, textureSizeFor(t.height)) << "height " << t.height;
            deleteTextTexture(t);
            if (t.width == 64) {
                EXPECT_EQ(t.texWidth, 64);
                met64 = true;
                break;
            }
        }
    }
    EXPECT_TRUE(met64) << "no sample text rendered exactly 64 pixels wide";
}

TEST_F(TextTextureTest, CacheRendersEachTextOnce) {
    TextCache cache;
    const TextTexture& first = cachedText("Player 1", cache, font);
    const TextTexture& again = cachedText("Player 1", cache, font);
    const TextTexture& other = cachedText("Player 2", cache, font);
    EXPECT_TRUE(first.exists());
    EXPECT_EQ(again.texture(), first.texture());
    EXPECT_NE(other.texture(), first.texture());
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(TextTextureTest, OwnsItsTextureThroughMovesUntilDestroyed) {
    uint32_t name = 0;
    {
        TextTexture first = renderText("Player 1", font.font, font.color);
        name = first.texture();
        ASSERT_EQ(glIsTexture(name), GL_TRUE);
        TextTexture second = std::move(first);
        EXPECT_FALSE(first.exists());
        EXPECT_EQ(first.texture(), TextTexture::none);
        EXPECT_EQ(second.texture(), name);
        // Moved over a text of its own, that one's texture is freed.
        TextTexture third = renderText("Player 2", font.font, font.color);
        const uint32_t replaced = third.texture();
        third = std::move(second);
        EXPECT_EQ(glIsTexture(replaced), GL_FALSE);
        EXPECT_EQ(third.texture(), name);
        EXPECT_EQ(glIsTexture(name), GL_TRUE);
    }
    EXPECT_EQ(glIsTexture(name), GL_FALSE) << "the last owner did not free the texture";
}

TEST_F(TextTextureTest, ColouredPixelsAreOpaqueAndTheRestTransparent) {
    TextTexture t = renderText("Wins!", font.font, font.color);
    std::vector<uint8_t> px = textureBytes(t.texture(), t.texWidth, t.texHeight);
    int opaque = 0;
    for (int y = 0; y < t.texHeight; ++y) {
        for (int x = 0; x < t.texWidth; ++x) {
            const uint8_t* p = &px[(static_cast<size_t>(y) * t.texWidth + x) * 4];
            const bool coloured = p[0] != 0 || p[1] != 0 || p[2] != 0;
            ASSERT_EQ(p[3], coloured ? 255 : 0) << "pixel " << x << "," << y;
            if (x >= t.width || y >= t.height) {
                ASSERT_FALSE(coloured) << "outside the text at " << x << "," << y;
            }
            opaque += coloured;
        }
    }
    // The glyphs cover a fair part of the text box, not all of it.
    EXPECT_GT(opaque, t.width * t.height / 10);
    EXPECT_LT(opaque, t.width * t.height * 9 / 10);
    deleteTextTexture(t);
    EXPECT_FALSE(t.exists());
}

TEST_F(TextTextureTest, BlackTextIsInvisible) {
    TextTexture t = renderText("Wins!", font.font, SDL_Color{0, 0, 0, 255});
    std::vector<uint8_t> px = textureBytes(t.texture(), t.texWidth, t.texHeight);
    for (size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 0) << "byte " << i;
    deleteTextTexture(t);
}

TEST_F(TextTextureTest, DrawTextIsPlacedInTheCurrentViewport) {
    // A 16 x 8 opaque white "text" drawn at (10, 10) of the top-right quarter view.
    TextTexture t(solidTexture(16, 8, 255, 255, 255), 16, 8);
    glViewport(512, 384, 512, 384);
    drawText(10, 10, t, font);
    EXPECT_EQ(font.lastX, 10);
    EXPECT_EQ(font.lastY, 10);

    Pixels p = readPixels(512, 384, 40, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const bool inside = x >= 10 && x < 26 && y >= 10 && y < 18;
            EXPECT_EQ(p.at(x, y)[0], inside ? 255 : 0) << "view pixel " << x << "," << y;
        }
    }
    // The overlay leaves depth test on and blending off.
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

// On a screen drawn larger or smaller than 1024 x 768 a text is rendered
// again from its font at the scaled point size and put on the drawable
// pixel for pixel: what shows is that rendering, not the text's own texture
// stretched (which would blur it, or thin it when shrunk).
TEST_F(TextTextureTest, TextOnAScaledScreenIsRenderedAtTheScaledSize) {
    struct Restore {
        ~Restore() { setCurrentScreenBox(ScreenBox{}); }
    } restore;
    const struct {
        int drawableWidth, drawableHeight;
        int pointSize;  // 20 times the box's scale, rounded
    } cases[] = {{2048, 1536, 40}, {800, 600, 16}, {1600, 900, 23}};
    const std::string text = "Rondavex 42";
    for (const auto& c : cases) {
        const std::string where = std::to_string(c.drawableWidth) + " x " + std::to_string(c.drawableHeight);
        setCurrentScreenBox(screenBoxFor(c.drawableWidth, c.drawableHeight));
        const ScreenBox& box = currentScreenBox();
        setVirtualViewport(PixelRect{0, 0, 1024, 768});
        glClear(GL_COLOR_BUFFER_BIT);
        TextTexture t = renderText(text, font.font, font.color);
        drawText(10, 10, t, font);

        TTF_Font* scaled = TTF_OpenFont(font.fontPath, c.pointSize);
        ASSERT_NE(scaled, nullptr) << TTF_GetError();
        TextTexture expected = renderText(text, scaled, font.color);
        TTF_CloseFont(scaled);
        const std::vector<uint8_t> texels = textureBytes(expected.texture(), expected.texWidth, expected.texHeight);
        // The text's top-left corner, (10, 10 + texHeight) of the screen, on
        // a drawable pixel.
        const int left = box.box.x + static_cast<int>(std::lround(10 * box.scale));
        const int top = box.box.y + static_cast<int>(std::lround((10 + t.texHeight) * box.scale));
        const Pixels p = readPixels(left, top - expected.texHeight, expected.texWidth, expected.texHeight);
        int worst = 0, lit = 0;
        for (int v = 0; v < expected.texHeight; ++v) {
            for (int u = 0; u < expected.texWidth; ++u) {
                const uint8_t* want = &texels[(static_cast<size_t>(v) * expected.texWidth + u) * 4];
                const uint8_t* got = p.at(u, expected.texHeight - 1 - v);
                for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(want[k] - got[k]));
                lit += got[1] > 100;
            }
        }
        EXPECT_LE(worst, 1) << where << ": the drawn text is not the " << c.pointSize << " pt rendering";
        EXPECT_GT(lit, expected.width * expected.height / 10) << where << ": no text where it belongs";
        glClear(GL_COLOR_BUFFER_BIT);
    }
}

// Texts far wider than any texture (a level name of thousands of letters)
// are shortened with "..." to what fits, instead of failing or crashing.
// letters of "W" | what the full text would be
struct LongTextCase {
    int letters;
    const char* what;
};

TEST_F(TextTextureTest, TextWiderThanTheWidestTextureIsShortenedWithAnEllipsis) {
    font.setSize(25);  // the highlighted size of a menu label
    GLint glMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &glMax);
    const int widest = widestTextTexture();
    EXPECT_LE(widest, glMax);
    EXPECT_EQ(textureSizeFor(widest), widest);
    auto widthOf = [&](const std::string& s) {
        int w = 0;
        EXPECT_EQ(TTF_SizeText(font.font, s.c_str(), &w, nullptr), 0);
        return w;
    };
    EXPECT_EQ(fitTextToWidth("Dusk Bridges", font.font, widest), "Dusk Bridges");

    const LongTextCase cases[] = {{700, "wider than any texture"}, {2500, "past 32768 pixels, where 16 bits wrap"}};
    for (const LongTextCase& c : cases) {
        const std::string text(static_cast<size_t>(c.letters), 'W');
        ASSERT_GT(widthOf(text), glMax) << c.what;
        const std::string fitted = fitTextToWidth(text, font.font, widest);
        ASSERT_GT(fitted.size(), 3u) << c.what;
        EXPECT_EQ(fitted.substr(fitted.size() - 3), "...") << c.what;
        EXPECT_EQ(text.compare(0, fitted.size() - 3, fitted, 0, fitted.size() - 3), 0) << c.what;
        EXPECT_LE(widthOf(fitted), widest) << c.what;
        EXPECT_GT(widthOf(text.substr(0, fitted.size() - 2) + "..."), widest) << c.what << ": one more letter fits";
        while (glGetError() != GL_NO_ERROR) {
        }
        TextTexture t = renderText(text, font.font, font.color);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "uploading a text " << c.what;
        ASSERT_TRUE(t.exists()) << c.what;
        EXPECT_LE(t.texWidth, glMax) << c.what;
        EXPECT_EQ(t.texWidth, textureSizeFor(t.width)) << c.what;
        EXPECT_GT(t.width, t.texWidth / 2) << c.what << ": the shortened text fills what fits";

        // The text fills the texture up to its right end, where the dots of
        // the ellipsis sit low, below the tall letters.
        std::vector<uint8_t> px = textureBytes(t.texture(), t.texWidth, t.texHeight);
        auto opaque = [&](int x, int y) { return px[(static_cast<size_t>(y) * t.texWidth + x) * 4 + 3] == 255; };
        int inkHigh = 0, inkLow = 0;
        for (int x = t.width - 8; x < t.width; ++x)
            for (int y = 0; y < t.height; ++y) (y < t.height / 2 ? inkHigh : inkLow) += opaque(x, y) ? 1 : 0;
        EXPECT_EQ(inkHigh, 0) << c.what << ": the last pixels are not a tall letter";
        EXPECT_GT(inkLow, 0) << c.what << ": the last pixels hold the ellipsis";
        deleteTextTexture(t);
    }
}

TEST(FontFailure, MissingFontEndsTheProcessWithItsMessageOnStdout) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // Route stdout into the captured stream and silence stderr, so the
            // match proves the message went to stdout, without a newline.
            const int captured = dup(2);
            const int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            dup2(captured, 1);
            FontManager f("resources/no-such-font.ttf", 20);
        },
        ::testing::ExitedWithCode(1), "^Error loading font: [^\n]*$");
}

TEST(FontFailure, ReopeningAMissingFontIsFatalToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FontManager f;
            const int captured = dup(2);
            dup2(captured, 1);
            f.setFont("resources/no-such-font.ttf");
        },
        ::testing::ExitedWithCode(1), "Error loading font: ");
}

TEST(FontFailure, TextThatCannotBeRenderedIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // SDL_ttf refuses an empty text.
    EXPECT_EXIT(
        {
            FontManager f;
            renderText("", f.font, f.color);
        },
        ::testing::ExitedWithCode(1), "^TTF_RenderText_Blended failed: [^\n]*$");
}

}  // namespace
