// SKYBOX sections load their images at once, so these run with a GL context.
#include <gtest/gtest.h>

#include <cstdint>

#include "gfx/textures.h"
#include "levels/level_data.h"
#include "support/gl_context.h"
#include "temp_files.h"

namespace {

// A 2 x 2 24-bit BMP, enough for the texture loader.
std::string tinyBmp() {
    // The size fields have to agree with the data appended below: 54 header bytes plus two rows of
    // 8 give the 70 and the 16.
    const uint8_t header[54] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
                                40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0,
                                16, 0, 0, 0, 0x13, 0x0b, 0, 0, 0x13, 0x0b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::string bmp(reinterpret_cast<const char*>(header), sizeof header);
    // Two rows of two BGR pixels, each row padded to 8 bytes.
    bmp += std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8);
    bmp += std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8);
    return bmp;
}

// Replaces every "IMG" in `text` by `image`.
std::string withImage(std::string text, const std::string& image) {
    // The search resumes after the inserted path, so an "IMG" inside the path itself is not
    // replaced again, which would never end.
    for (size_t at = text.find("IMG"); at != std::string::npos; at = text.find("IMG", at + image.size()))
        text.replace(at, 3, image);
    return text;
}

class LevelSkyBox : public GlTest {
protected:
    // The image is written first because its path has to go into the level text. err receives what
    // the load printed on stderr; image_ and path_ stay set so that tests can build the expected
    // report and look up the texture cache.
    bool load(const std::string& content, LevelData& level, std::string& err) {
        image_ = files_.write("sky.bmp", tinyBmp());
        path_ = files_.write("level.txt", withImage(content, image_));
        testing::internal::CaptureStderr();
        const bool ok = level.load(path_);
        err = testing::internal::GetCapturedStderr();
        return ok;
    }
    // Its directory name contains the test's name and the process id, so each test's image has its
    // own path and a cache entry under that path cannot come from another test.
    TempFiles files_;
    std::string image_;
    std::string path_;
};

TEST_F(LevelSkyBox, SixFacesLoadWithTheirRepetitions) {
    LevelData level;
    std::string err;
    // The second face carries an extra word after its path, a comment line before its numbers and
    // a word after them; none of these may cause a report or shift the values, so its repeatS is 2
    // and its repeatT 3.
    ASSERT_TRUE(load("SKYBOX\nIMG\n1 1\nIMG extra\n# c\n2 3 ignored\nIMG\n1 1\nIMG\n1 1\nIMG\n1 1\nIMG\n0.5 1e1\n||\n",
                     level, err))
        << err;
    EXPECT_EQ(err, "");
    ASSERT_EQ(level.skyTextures.size(), 6u);
    EXPECT_GT(level.skyTextures[0].texture, 0);
    // The loader caches by file name: every face names the same texture.
    EXPECT_EQ(level.skyTextures[5].texture, level.skyTextures[0].texture);
    EXPECT_EQ(level.skyTextures[1].repeatS, 2.0f);
    EXPECT_EQ(level.skyTextures[1].repeatT, 3.0f);
    EXPECT_EQ(level.skyTextures[5].repeatS, 0.5f);
    EXPECT_EQ(level.skyTextures[5].repeatT, 10.0f);
}

TEST_F(LevelSkyBox, MissingImageIsNotALevelError) {
    LevelData level;
    std::string err;
    // A face whose image cannot be loaded keeps its entry with texture -1, and one face instead of
    // six is accepted too.
    EXPECT_TRUE(load("SKYBOX\nresources/no_such_sky.jpg\n4 4\n||\n", level, err));
    ASSERT_EQ(level.skyTextures.size(), 1u);
    EXPECT_EQ(level.skyTextures[0].texture, -1);
    // Only the level error heading is ruled out, as the failed image load may print text of its
    // own.
    EXPECT_EQ(err.find("Error while parsing level file"), std::string::npos) << err;
}

TEST_F(LevelSkyBox, SecondNonEmptySkyBoxFails) {
    LevelData level;
    std::string err;
    EXPECT_FALSE(load("SKYBOX\nIMG\n1 1\n||\nSKYBOX\n||\n", level, err));
    EXPECT_EQ(err, "Error while parsing level file " + path_ + ": \nLine 5: Encountered a second SKYBOX section.\n\n");
}

struct SkyCase {
    const char* label;
    std::string content;  // "IMG" stands for a loadable image
    std::string report;
};

// LevelSkyBox is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class LevelSkyBoxFails : public LevelSkyBox, public testing::WithParamInterface<SkyCase> {};

TEST_P(LevelSkyBoxFails, WithTheExactReportAfterLoadingTheImage) {
    const SkyCase& c = GetParam();
    LevelData level;
    std::string err;
    EXPECT_FALSE(load(c.content, level, err));
    EXPECT_EQ(err, "Error while parsing level file " + path_ + ": \n" + c.report + "\n");
    // The image of the failing entry was loaded already.
    EXPECT_EQ(textureCache.count(image_), 1u);
}

// label | content | report lines
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSkyBoxFails,
    testing::Values(
        SkyCase{"RepetitionsMissing", "SKYBOX\nIMG\n1 1\nIMG\n\n||\n",
                "Line 6:  SKYBOX section was prematurely terminated.  Missing num repetitions.\n"},
        SkyCase{"RepetitionNotANumber", "SKYBOX\nIMG\n4 four\n", "Line 3: Error parsing SKYBOX section.\n"},
        SkyCase{"OneRepetitionOnly", "SKYBOX\r\nIMG\r\n4\r\n", "Line 3: Error parsing SKYBOX section.\n"},
        SkyCase{"RepetitionZero", "SKYBOX\nIMG\n0 4\n", "Line 3: Number of texture repetitions is 0 or lower.\n"},
        SkyCase{"RepetitionNegative", "SKYBOX\n#\nIMG\n4 -1\n",
                "Line 4: Number of texture repetitions is 0 or lower.\n"},
        SkyCase{"LeftOpenAfterImage", "SKYBOX\nIMG\n",
                "Line 2: Unexpected end of file.(May be missing an end-of-section marker, \"||\").\n"}),
    [](const testing::TestParamInfo<SkyCase>& info) { return std::string(info.param.label); });

}  // namespace
