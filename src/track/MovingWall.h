#pragma once
// MovingWall: one segment of a wall row beside the track. While it is in a
// window ahead of the camera it widens to its target at once when the target
// clearly rises, and eases towards it otherwise. With followMusic the target
// comes from the music: the segment's two spectrum bands, weighted by its
// place between them, on a decibel scale.

#include "platform/core/Component.h"
#include "platform/math/MathTypes.h"

namespace tk::game {

class MovingWall : public Component {
public:
    // The window ahead of the camera in which segments move (exclusive).
    static constexpr float WINDOW_NEAR = 100;
    static constexpr float WINDOW_FAR = 400;

    float indexY = 0;
    Vec3 startScale { 0 };
    int sampleIndex = 0;
    Vec3 targetScale { 0 };
    float x = 0;
    Vec3 pos { 0 };
    Vec3 localScale { 0 };
    // Whether the music sets targetScale each frame; otherwise it holds what
    // the scene gave it.
    bool followMusic = false;

    // Band levels from QUIET_LEVEL to LOUD_LEVEL map onto 0 to 1.
    static constexpr float QUIET_LEVEL = 1e-4f;
    static constexpr float LOUD_LEVEL = 0.1f;
    static float Loudness(float level);

    // The band below this segment and its weight towards the next one, for
    // a row of `segments` over `bands` bands.
    static void BandOf(float indexY, int segments, int bands, int& sampleIndex, float& weight);

    void OnStart() override;
    void OnFrame() override;

private:
    // The width the music asks for now.
    void FollowSpectrum();
};

} // namespace tk::game
