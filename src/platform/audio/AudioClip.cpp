/*
 * Turns a WAV file into float samples at the mixer's rate. LoadWav reads the whole file, walks its
 * chunks for the format and the data, refuses what it cannot play, then decodes sample by sample
 * and resamples if the rates differ. The clip is built in locals and assigned to the output last,
 * so a failed load leaves the caller's clip untouched.
 */
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/AudioFormat.h"

namespace tk {

namespace {

constexpr uint16_t FORMAT_PCM = 1;
constexpr uint16_t FORMAT_FLOAT = 3;
constexpr uint16_t FORMAT_EXTENSIBLE = 0xFFFE;

uint32_t ReadU32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

float DecodeSample(const unsigned char* p, uint16_t format, int bits)
{
    if (format == FORMAT_FLOAT) {
        float f;
        uint32_t u = ReadU32(p);
        // Copies the bits; reading them through a cast pointer would break the aliasing rules.
        std::memcpy(&f, &u, sizeof f);
        return f;
    }
    switch (bits) {
    // 8-bit samples are unsigned with silence at 128, wider ones signed. Dividing by half the
    // range gives -1 up to just under 1: byte 0 becomes -1, byte 255 about 0.992.
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;
    case 16: return static_cast<int16_t>(ReadU16(p)) / 32768.0f;
    case 24: {
        // The three bytes fill the top of the word so that shifting back down by 8 extends the
        // sign: FF FF FF gives -1, not 16777215.
        int32_t v = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (uint32_t(p[2]) << 24)) >> 8;
        return static_cast<float>(v) / 8388608.0f;
    }
    default: return static_cast<float>(static_cast<int32_t>(ReadU32(p))) / 2147483648.0f;
    }
}

// Linear resampling to the mixer's rate; good enough for the few clips that
// are not already at it.
std::vector<float> Resample(const std::vector<float>& in, int channels, int fromRate)
{
    size_t inFrames = in.size() / channels;
    // Input frames per output frame: a file at half the mixer's rate gives 0.5, hence twice as
    // many frames.
    double step = static_cast<double>(fromRate) / AUDIO_SAMPLE_RATE;
    size_t outFrames = static_cast<size_t>(static_cast<double>(inFrames) / step);
    std::vector<float> out(outFrames * channels);
    for (size_t f = 0; f < outFrames; ++f) {
        double at = static_cast<double>(f) * step;
        size_t i = static_cast<size_t>(at);
        float t = static_cast<float>(at - static_cast<double>(i));
        // The last frame has no successor, so it is blended with itself instead of reading past
        // the end.
        size_t j = i + 1 < inFrames ? i + 1 : i;
        for (int c = 0; c < channels; ++c)
            out[f * channels + c] = in[i * channels + c] * (1 - t) + in[j * channels + c] * t;
    }
    return out;
}

} // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels)
    : name_(std::move(name))
    , samples_(std::move(samples))
    , channels_(channels)
{
}

float AudioClip::Length() const { return static_cast<float>(frameCount()) / AUDIO_SAMPLE_RATE; }

bool AudioClip::LoadWav(const std::string& path, AudioClip& out, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = path + ": not a RIFF/WAVE file";
        return false;
    }

    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const unsigned char* chunk = bytes.data() + at;
        size_t size = ReadU32(chunk + 4);
        size_t available = bytes.size() - at - 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= available) {
            format = ReadU16(chunk + 8);
            channels = ReadU16(chunk + 10);
            rate = ReadU32(chunk + 12);
            bits = ReadU16(chunk + 22);
            if (format == FORMAT_EXTENSIBLE && size >= 40)
                format = ReadU16(chunk + 8 + 24); // first two bytes of the sub-format GUID
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = chunk + 8;
            dataSize = size < available ? size : available; // a truncated file keeps what it has
        }
        // A chunk of odd size is followed by a pad byte that its size leaves out: size 5 advances
        // 8 + 5 + 1 = 14 bytes.
        at += 8 + size + (size & 1);
    }

    if (format == 0) {
        error = path + ": no format chunk";
        return false;
    }
    bool supported = (format == FORMAT_PCM && (bits == 8 || bits == 16 || bits == 24 || bits == 32))
        || (format == FORMAT_FLOAT && bits == 32);
    if (!supported) {
        error = path + ": unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits";
        return false;
    }
    if (channels != 1 && channels != 2) {
        error = path + ": " + std::to_string(channels) + " channels (only mono and stereo are played)";
        return false;
    }
    // The lower bound also keeps a zero rate from becoming a zero divisor in Resample.
    if (rate < 1000 || rate > 384000) {
        error = path + ": implausible sample rate " + std::to_string(rate);
        return false;
    }
    if (!data) {
        error = path + ": no data chunk";
        return false;
    }

    size_t bytesPerSample = bits / 8;
    // Rounds down to whole frames: 10 bytes of 16-bit stereo hold 5 samples, of which 4 are kept.
    size_t count = dataSize / bytesPerSample / channels * channels;
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = DecodeSample(data + i * bytesPerSample, format, bits);
    if (rate != AUDIO_SAMPLE_RATE)
        samples = Resample(samples, channels, static_cast<int>(rate));

    // The clip is named after its file, without folder or last extension: sounds/jump.wav becomes
    // jump.
    size_t slash = path.find_last_of('/');
    std::string stem = path.substr(slash == std::string::npos ? 0 : slash + 1);
    if (size_t dot = stem.rfind('.'); dot != std::string::npos)
        stem.resize(dot);
    out = AudioClip(std::move(stem), std::move(samples), channels);
    return true;
}

} // namespace tk
