#include <gtest/gtest.h>

#include <filesystem>

#include "platform/render/Texture2D.h"

namespace tk {

TEST(Texture2D, SavePngReportsAPictureThatDidNotReachTheDisk)
{
    Texture2D image(4, 4, TextureFormat::RGB24);
    std::string good = ::testing::TempDir() + "/texture-save.png";
    EXPECT_EQ(image.SavePng(good), "");
    EXPECT_GT(std::filesystem::file_size(good), 8u);
    // A full disk takes the open but not the bytes; a missing folder not
    // even the open.
    for (const char* bad : { "/dev/full", "/no-such-folder/x.png" }) {
        SCOPED_TRACE(bad);
        std::string error = image.SavePng(bad);
        EXPECT_NE(error.find(std::string("cannot write ") + bad), std::string::npos) << error;
    }
}

} // namespace tk
