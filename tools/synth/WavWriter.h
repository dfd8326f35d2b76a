#pragma once
// Writes a track as a 16-bit mono PCM WAV file.

#include <string>

#include "synth/Synth.h"

namespace synth {

// Returns false, with `error` set, if the file cannot be written.
bool WriteWav(const std::string& path, const Track& track, std::string& error);

} // namespace synth
