#include "scoring/ScoreManager.h"

#include "flow/GameManager.h"
#include "online/PlayfabManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(ScoreManager)
{
    type.Needs<GameManager>();
    type.Needs<PlayfabManager>();
}

void ScoreManager::OnCreate() { KeepFirstInstance(Instance, *this); }

void ScoreManager::AddScore(int amount)
{
    if (GameManager::Instance->GetGameState() != GameState::Playing)
        return;
    score_ += amount;
    ScoreUpdated.Raise(score_);
    if (score_ > PlayfabManager::Instance->MyBest()) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore)
{
    int best = PlayfabManager::Instance->MyBest();
    if (best == 0 || newHighScore <= best)
        return;
    HighscoreUpdated.Raise();
}

void ScoreManager::ReportScore()
{
    if (score_ <= PlayfabManager::Instance->MyBest())
        return;
    PlayfabManager::Instance->ReportScore(score_);
}

void ScoreManager::Reset()
{
    score_ = 0;
    hasNewHighScore_ = false;
}

} // namespace tk::game
