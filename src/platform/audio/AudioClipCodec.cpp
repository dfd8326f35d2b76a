/*
 * Turns a scene's JSON value into a clip pointer borrowed from the clip library, reporting each
 * failure through the context.
 */
#include "platform/audio/AudioClipCodec.h"

#include "platform/audio/AudioClips.h"

namespace tk::scene {

bool DecodeAudioClip(const Json& j, const AudioClip*& out, DecodeContext& ctx)
{
    if (j.is_null()) {
        out = nullptr;
        return true;
    }
    if (!j.is_string()) {
        ctx.Error("expected a clip name");
        return false;
    }
    std::string error;
    out = AudioClips::Get(j.get<std::string>(), error);
    // A failed lookup has already overwritten `out` with null here.
    if (!out) {
        ctx.Error("audio clip: " + error);
        return false;
    }
    return true;
}

} // namespace tk::scene
