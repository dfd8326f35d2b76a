/*
 * Builds the whole WAV image in memory, header first and then the samples, and writes it to a
 * temporary file that is renamed to the final path. A failed write therefore does not leave a
 * partial file under the final name.
 */
#include "synth/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace synth {

namespace {

void PutU32(std::vector<unsigned char>& out, uint32_t v)
{
    // WAV numbers are little-endian; shifting gives that order on any host.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutU16(std::vector<unsigned char>& out, uint16_t v)
{
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutTag(std::vector<unsigned char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

} // namespace

bool WriteWav(const std::string& path, const Track& track, std::string& error)
{
    const uint32_t dataBytes = static_cast<uint32_t>(track.size() * 2);
    std::vector<unsigned char> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    // The RIFF size leaves out its own field and the tag before it: 44 header bytes less 8.
    PutU32(bytes, 36 + dataBytes);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutU32(bytes, 16);
    PutU16(bytes, 1); // PCM
    PutU16(bytes, 1); // mono
    PutU32(bytes, RATE);
    PutU32(bytes, RATE * 2);
    PutU16(bytes, 2);
    PutU16(bytes, 16);
    PutTag(bytes, "data");
    PutU32(bytes, dataBytes);
    for (double s : track.samples()) {
        // Clamping first keeps loud samples from wrapping round in 16 bits; full scale maps to
        // 32767 and -32767.
        long v = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        PutU16(bytes, static_cast<uint16_t>(static_cast<int16_t>(v)));
    }

    std::string temporary = path + ".part";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error = path + ": cannot write";
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a failed write, and
    // buffered data may fail only here.
    ok = std::fclose(file) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        error = path + ": cannot write";
        return false;
    }
    return true;
}

} // namespace synth
