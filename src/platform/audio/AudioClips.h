#pragma once
// AudioClips: the game's clips by name, decoded once from the directory of
// generated WAV files (build/assets/audio unless the application says else).

#include <string>

#include "platform/audio/AudioClip.h"

namespace tk {

class AudioClips {
public:
    // The directory that holds `<name>.wav`; clips already decoded are kept.
    static void SetDirectory(std::string directory);
    static const std::string& Directory();

    // The clip `name`, decoding it on first use. Returns null, with `error`
    // filled, when the file is missing or does not decode; a later call tries again.
    static const AudioClip* Get(const std::string& name, std::string& error);
    // As above, printing the error once per name.
    static const AudioClip* Get(const std::string& name);
};

} // namespace tk
