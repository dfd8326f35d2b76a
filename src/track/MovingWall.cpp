#include "track/MovingWall.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "flow/CameraController.h"
#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(MovingWall)
{
    type.Field("indexY", &MovingWall::indexY).Range(0, 1000);
    type.Field("targetScale", &MovingWall::targetScale).Range(-1e4, 1e4);
    type.Field("followMusic", &MovingWall::followMusic);
    type.Needs<GameManager>();
    type.Needs<SoundManager>();
}

void MovingWall::BandOf(float indexY, int segments, int bands, int& sampleIndex, float& weight)
{
    float r = static_cast<float>(segments) - indexY - 1;
    int lower = (bands - 1) * static_cast<int>(r) / (segments - 1);
    sampleIndex = std::clamp(lower, 0, bands - 2);
    float scaled = r * static_cast<float>(bands - 1) / static_cast<float>(segments - 1);
    weight = std::sqrt(scaled - std::floor(scaled));
}

void MovingWall::OnStart()
{
    // Managers are tested before each use: the scene may have removed one.
    if (GameManager::Instance && SoundManager::Instance)
        BandOf(indexY, GameManager::Instance->numberOfMovingWall, SoundManager::Instance->numberOfSample, sampleIndex, x);
    startScale = transform().localScale();
    localScale = startScale;
    pos = transform().position();
}

float MovingWall::Loudness(float level)
{
    // The bands span several orders of magnitude (a loud bass near 0.1, the
    // top bands near 0.001), so the bars follow decibels, not amplitudes.
    float quiet = std::log10(QUIET_LEVEL);
    float loud = std::log10(LOUD_LEVEL);
    return std::clamp((std::log10(std::max(level, QUIET_LEVEL)) - quiet) / (loud - quiet), 0.0f, 1.0f);
}

void MovingWall::FollowSpectrum()
{
    if (!SoundManager::Instance)
        return;
    const auto& bands = SoundManager::Instance->sampleDownData;
    if (sampleIndex < 0 || static_cast<size_t>(sampleIndex + 1) >= bands.size())
        return;
    GameManager& game = *GameManager::Instance;
    float level = bands[sampleIndex] * (1 - x) + bands[sampleIndex + 1] * x;
    // At full loudness a bar stands 1 + magnitude / offset times its rest
    // width (3 with the defaults).
    targetScale.x = startScale.x * (1 + Loudness(level) * game.fftVisualizationMagnitute / game.fftOffsetFactor);
}

void MovingWall::OnFrame()
{
    if (!GameManager::Instance)
        return;
    GameManager& game = *GameManager::Instance;
    // Without a follow camera there is no window to be in.
    if (!game.cameraController)
        return;
    float d = pos.z - game.cameraController->camPos.z;
    if (!(d > WINDOW_NEAR && d < WINDOW_FAR) || !game.enableMovingWall)
        return;
    if (followMusic)
        FollowSpectrum();
    if (targetScale.x - localScale.x > game.fftThreshold)
        localScale.x = targetScale.x;
    else
        localScale.x += (targetScale.x - transform().localScale().x) * Time::deltaTime() / game.fftDropDownTime;
    transform().SetLocalScale(localScale);
}

} // namespace tk::game
