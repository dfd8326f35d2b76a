/*
 * Checks the decoding of WAV files into float samples and the lookup of clips by name. The helpers
 * build a file byte by byte from a small layout description and write it to the temporary
 * directory, and the tests load it back through AudioClip or AudioClips. Good files are compared
 * by their first samples and frame count, bad ones by the reason given. The library test switches
 * the shared clip directory and puts it back at the end.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioFormat.h"

namespace tk {

namespace {

// The defaults describe 16-bit mono PCM at 44100 Hz. The tests fill this by position, so { 1, 2 }
// means format 1 with two channels, and reordering the fields would change their meaning.
struct WavLayout {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 44100;
    uint16_t bits = 16;
    bool withData = true;
};

// Low byte first, as WAV stores numbers: 44100 in four bytes is 44 AC 00 00 in hex.
void Put(std::vector<unsigned char>& out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A WAV file with `payload` as its data chunk and an extra chunk before it,
// as some writers add.
std::vector<unsigned char> Wav(const WavLayout& layout, const std::vector<unsigned char>& payload)
{
    std::vector<unsigned char> out;
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    Put(out, 0, 4); // size: readers do not rely on it
    tag("WAVE");
    tag("fmt ");
    Put(out, 16, 4);
    Put(out, layout.format, 2);
    Put(out, layout.channels, 2);
    Put(out, layout.rate, 4);
    Put(out, layout.rate * layout.channels * layout.bits / 8, 4);
    Put(out, layout.channels * layout.bits / 8, 2);
    Put(out, layout.bits, 2);
    tag("LIST");
    // The size says 3 but four bytes follow, since RIFF chunks are padded to an even length. A
    // reader that skipped just three would miss the start of the data chunk.
    Put(out, 3, 4);
    for (unsigned char b : { 'a', 'b', 'c', '\0' }) // odd size: padded
        out.push_back(b);
    if (layout.withData) {
        tag("data");
        Put(out, static_cast<uint32_t>(payload.size()), 4);
        for (unsigned char b : payload)
            out.push_back(b);
    }
    return out;
}

std::string WriteFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
    std::string path = ::testing::TempDir() + "/" + name;
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::vector<unsigned char> Pcm16(std::initializer_list<int16_t> values)
{
    std::vector<unsigned char> out;
    for (int16_t v : values)
        Put(out, static_cast<uint16_t>(v), 2);
    return out;
}

} // namespace

TEST(AudioClipWav, DecodesTheSampleFormatsToFloats)
{
    float half = 0.5f;
    uint32_t halfBits;
    // Copies the bit pattern of the float, which a cast to an integer would not keep.
    std::memcpy(&halfBits, &half, 4);
    std::vector<unsigned char> float32;
    Put(float32, halfBits, 4);
    Put(float32, halfBits, 4);

    struct Case {
        const char* name;
        WavLayout layout;
        std::vector<unsigned char> payload;
        int channels;
        int frames;
        float first, second; // the first two samples
    };
    // Full scale maps to 1: 16384 / 32768 is 0.5. Eight-bit samples are unsigned around 128, so
    // 192 gives (192 - 128) / 128 = 0.5 and 64 gives -0.5. In 24 bits 0x400000 is half of
    // 0x800000. At half the rate four frames become eight, and the second lies midway between 0
    // and 0.5, at 0.25.
    const Case cases[] = {
        { "pcm16", {}, Pcm16({ 16384, -32768, 0 }), 1, 3, 0.5f, -1.0f },
        { "stereo16", { 1, 2 }, Pcm16({ 16384, -16384 }), 2, 1, 0.5f, -0.5f },
        { "pcm8", { 1, 1, 44100, 8 }, { 192, 64 }, 1, 2, 0.5f, -0.5f },
        { "pcm24", { 1, 1, 44100, 24 }, { 0, 0, 0x40, 0, 0, 0xC0 }, 1, 2, 0.5f, -0.5f },
        { "float32", { 3, 1, 44100, 32 }, float32, 1, 2, 0.5f, 0.5f },
        // Half the rate: resampled to twice the frames, same length in seconds.
        { "rate22050", { 1, 1, 22050, 16 }, Pcm16({ 0, 16384, 16384, 16384 }), 1, 8, 0.0f, 0.25f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioClip clip;
        std::string error;
        ASSERT_TRUE(AudioClip::LoadWav(WriteFile(std::string(c.name) + ".wav", Wav(c.layout, c.payload)), clip, error)) << error;
        EXPECT_EQ(clip.name(), c.name);
        EXPECT_EQ(clip.channels(), c.channels);
        EXPECT_EQ(clip.frameCount(), c.frames);
        EXPECT_FLOAT_EQ(clip.Length(), static_cast<float>(c.frames) / AUDIO_SAMPLE_RATE);
        EXPECT_FLOAT_EQ(clip.samples()[0], c.first);
        EXPECT_FLOAT_EQ(clip.samples()[1], c.second);
    }
}

TEST(AudioClipWav, BadFilesAreRefusedWithTheReasonAndLeaveTheClipAsItWas)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        const char* reason;
    };
    const Case cases[] = {
        { "text.wav", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!' }, "not a RIFF/WAVE file" },
        { "adpcm.wav", Wav({ 2, 1, 44100, 4 }, { 1, 2 }), "unsupported sample format 2" },
        { "surround.wav", Wav({ 1, 6, 44100, 16 }, Pcm16({ 1, 2, 3, 4, 5, 6 })), "6 channels" },
        { "nodata.wav", Wav({ 1, 1, 44100, 16, false }, {}), "no data chunk" },
        { "zero-rate.wav", Wav({ 1, 1, 0, 16 }, Pcm16({ 1 })), "implausible sample rate 0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clip starts with content, so a load that fails halfway and has already overwritten
        // it is noticed.
        AudioClip clip("kept", { 0.25f }, 1);
        std::string error;
        EXPECT_FALSE(AudioClip::LoadWav(WriteFile(c.name, c.bytes), clip, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_EQ(clip.name(), "kept");
        EXPECT_EQ(clip.frameCount(), 1);
    }
    AudioClip clip;
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav(::testing::TempDir() + "/missing.wav", clip, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
}

TEST(AudioClipLibrary, DecodesOnceByNameAndRefusesNamesOutsideItsDirectory)
{
    std::string dir = ::testing::TempDir() + "/clips";
    std::filesystem::create_directories(dir);
    std::string saved = AudioClips::Directory();
    AudioClips::SetDirectory(dir);
    WriteFile("clips/blip.wav", Wav({}, Pcm16({ 100, 200 })));
    const AudioClip* blip = AudioClips::Get("blip");
    ASSERT_TRUE(blip);
    // The same pointer again, so the second call did not decode the file into a new clip.
    EXPECT_EQ(AudioClips::Get("blip"), blip);

    std::string error;
    EXPECT_FALSE(AudioClips::Get("nothing", error));
    // The message gives the full path that was tried.
    EXPECT_NE(error.find(dir + "/nothing.wav"), std::string::npos) << error;
    // This path leads back to the existing blip.wav, so the refusal comes from the form of the
    // name and not from a missing file.
    EXPECT_FALSE(AudioClips::Get("../clips/blip", error));
    EXPECT_NE(error.find("not a clip name"), std::string::npos) << error;

    // The directory is shared by the whole process, so the earlier one is put back.
    AudioClips::SetDirectory(saved);
}

} // namespace tk
