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
    type.Field("indexY", &MovingWall::indexY);
    type.Field("targetScale", &MovingWall::targetScale);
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
    BandOf(indexY, GameManager::Instance->numberOfMovingWall, SoundManager::Instance->numberOfSample, sampleIndex, x);
    startScale = transform().localScale();
    localScale = startScale;
    pos = transform().position();
}

void MovingWall::FollowSpectrum()
{
    const auto& bands = SoundManager::Instance->sampleDownData;
    if (static_cast<size_t>(sampleIndex + 1) >= bands.size())
        return;
    GameManager& game = *GameManager::Instance;
    float level = bands[sampleIndex] * (1 - x) + bands[sampleIndex + 1] * x;
    targetScale.x = startScale.x + level * game.fftVisualizationMagnitute * startScale.x / game.fftOffsetFactor;
}

void MovingWall::OnFrame()
{
    GameManager& game = *GameManager::Instance;
    float d = pos.z - game.cameraController->camPos.z;
    if (!(d > WINDOW_NEAR && d < WINDOW_FAR) || !game.enableMovingWall)
        return;
    FollowSpectrum();
    if (targetScale.x - localScale.x > game.fftThreshold)
        localScale.x = targetScale.x;
    else
        localScale.x += (targetScale.x - transform().localScale().x) * Time::deltaTime() / game.fftDropDownTime;
    transform().SetLocalScale(localScale);
}

} // namespace tk::game
