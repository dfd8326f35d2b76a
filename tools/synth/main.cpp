// The sound synthesiser: writes the game's music and effects as WAV files
// into the directory given on the command line.

#include <cstdio>
#include <filesystem>
#include <string>

#include "synth/Effects.h"
#include "synth/Music.h"
#include "synth/WavWriter.h"

// Creates the output directory, then renders and writes the clips one at a time, stopping at the
// first failure. The exit code is 2 for wrong usage, 1 for a directory or write error and 0 when
// all clips are written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIRECTORY\n", argv[0]);
        return 2;
    }
    std::string dir = argv[1];
    std::error_code ec;
    // With an error code passed in, failure is reported through it instead of a filesystem
    // exception, and an existing directory is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "%s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }

    struct Clip {
        const char* name;
        synth::Track (*make)();
    };
    const Clip clips[] = {
        { "background", synth::MakeBackground }, { "button", synth::MakeButton },
        { "coin", synth::MakeCoin }, { "gameOver", synth::MakeGameOver },
        { "tick", synth::MakeTick }, { "rewarded", synth::MakeRewarded },
        { "unlock", synth::MakeUnlock }, { "jump", synth::MakeJump },
        { "score", synth::MakeScore },
    };
    for (const Clip& clip : clips) {
        std::string error;
        if (!synth::WriteWav(dir + "/" + clip.name + ".wav", clip.make(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}
