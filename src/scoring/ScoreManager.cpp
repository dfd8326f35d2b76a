/*
 * Adds up a run's points, announces each change and compares the total with the best score held by
 * the backend manager. AddScore drives the high score event and flag; ReportScore is a separate
 * call that sends the total.
 */
#include "scoring/ScoreManager.h"

#include "online/PlayfabManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/scene/ComponentRegistry.h"

namespace tk::game {

TK_COMPONENT(ScoreManager)
{
    type.Needs("GameManager");
    type.Needs<PlayfabManager>();
}

void ScoreManager::OnCreate() { KeepFirstInstance(Instance, *this); }

// The best score the backend knows, 0 without a backend manager.
int ScoreManager::MyBest() { return PlayfabManager::Instance ? PlayfabManager::Instance->MyBest() : 0; }

void ScoreManager::AddScore(int amount)
{
    // The null test comes first because the hook is empty until it is installed.
    if (!RunUnderway || !RunUnderway())
        return;
    score_ += amount;
    ScoreUpdated.Raise(score_);
    if (score_ > MyBest()) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int newHighScore)
{
    int best = MyBest();
    // A best of 0 also stands for no backend manager, so neither case raises the event, although
    // AddScore still sets its flag.
    if (best == 0 || newHighScore <= best)
        return;
    HighscoreUpdated.Raise();
}

void ScoreManager::ReportScore()
{
    if (!PlayfabManager::Instance || score_ <= PlayfabManager::Instance->MyBest())
        return;
    PlayfabManager::Instance->ReportScore(score_);
}

void ScoreManager::Reset()
{
    score_ = 0;
    hasNewHighScore_ = false;
}

} // namespace tk::game
