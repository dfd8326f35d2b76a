#pragma once
// Scene fields that hold a clip are written as the clip's name:
// "clip": "coin" plays build/assets/audio/coin.wav. A name that does not
// decode is a load error of the scene; null leaves the field empty.

#include "platform/audio/AudioClip.h"
#include "platform/scene/FieldCodec.h"

namespace tk::scene {

// Decodes a clip name into the library's clip, reporting what is wrong.
bool DecodeAudioClip(const Json& j, const AudioClip*& out, DecodeContext& ctx);

template<>
struct FieldCodec<const AudioClip*> {
    using Stored = const AudioClip*;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeAudioClip(j, out, ctx); }
    static void Apply(const AudioClip*& member, const Stored& value, const ApplyContext&) { member = value; }
};

} // namespace tk::scene
