#pragma once
// Sound: one effect or music track and how many copies of it are counted as
// playing now. In a scene a Sound is written as its clip's name: "coin": "coin".

#include <cstdint>

#include "platform/audio/AudioClipCodec.h"

namespace tk::game {

struct Sound {
    const AudioClip* clip = nullptr;
    int32_t simultaneousPlayCount = 0;
};

} // namespace tk::game

namespace tk::scene {

template<>
struct FieldCodec<game::Sound> {
    using Stored = const AudioClip*;
    static bool Decode(const Json& j, Stored& out, DecodeContext& ctx) { return DecodeAudioClip(j, out, ctx); }
    static void Apply(game::Sound& member, const Stored& clip, const ApplyContext&) { member.clip = clip; }
};

} // namespace tk::scene
