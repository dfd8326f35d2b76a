#pragma once
// ScoreManager: the score of the current run against the player's personal
// best (which lives on the backend). Persistent; the first one serves every
// scene.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

namespace tk::game {

class ScoreManager : public Component {
public:
    static inline Ref<ScoreManager> Instance;
    static inline Event<int> ScoreUpdated { WithEmptyHandler {} };
    static inline Event<> HighscoreUpdated { WithEmptyHandler {} };
    // Whether a run is being played. The game flow, which sits above the
    // score, answers it once its manager is up; until then nothing counts.
    static inline bool (*RunUnderway)() = nullptr;

    int Score() const { return score_; }
    bool HasNewHighScore() const { return hasNewHighScore_; }

    // Counts points while a run is being played; dropped otherwise.
    void AddScore(int amount);
    // Raises HighscoreUpdated when `newHighScore` beats a non-zero best.
    void UpdateHighScore(int newHighScore);
    // Sends the run's score to the backend if it beats the personal best.
    void ReportScore();
    // Back to 0 without raising anything.
    void Reset();

    void OnCreate() override;
    void OnStart() override { Reset(); }

private:
    static int MyBest();
    int score_ = 0;
    bool hasNewHighScore_ = false;
};

} // namespace tk::game
