/*
 * Keeps a map from name to clip that loads each WAV on first request and hands out raw pointers
 * into it. Entries are not erased, so a returned pointer holds until static destruction. The
 * one-argument lookup wraps the other and adds a warning.
 */
#include "platform/audio/AudioClips.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>

namespace tk {

namespace {

struct Library {
    std::string directory = std::string(TK_BUILD_ASSETS_DIR) + "/audio";
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips;
    std::set<std::string, std::less<>> reported;
};

Library& library()
{
    static Library instance;
    return instance;
}

} // namespace

void AudioClips::SetDirectory(std::string directory) { library().directory = std::move(directory); }

const std::string& AudioClips::Directory() { return library().directory; }

const AudioClip* AudioClips::Get(const std::string& name, std::string& error)
{
    Library& lib = library();
    if (auto it = lib.clips.find(name); it != lib.clips.end())
        return it->second.get();
    // A name such as "fx/coin" is refused before a path is built from it.
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) {
        error = "\"" + name + "\" is not a clip name";
        return nullptr;
    }
    auto clip = std::make_unique<AudioClip>();
    if (!AudioClip::LoadWav(lib.directory + "/" + name + ".wav", *clip, error))
        return nullptr;
    // Only a decoded clip is stored, so a failure leaves no entry that would block a later
    // attempt.
    return lib.clips.emplace(name, std::move(clip)).first->second.get();
}

const AudioClip* AudioClips::Get(const std::string& name)
{
    std::string error;
    const AudioClip* clip = Get(name, error);
    if (!clip && library().reported.insert(name).second)
        std::fprintf(stderr, "warning: audio clip: %s\n", error.c_str());
    return clip;
}

} // namespace tk
