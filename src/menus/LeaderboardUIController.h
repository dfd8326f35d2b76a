#pragma once
// LeaderboardUIController: the leaderboard panel. Opening it shows the
// player's own row and the first page of the world list; each time the list
// is scrolled to its bottom end the next page is asked for, one page at a
// time, until a page comes back short.
//
// A row (MyRecord, or a clone of ScoreItemTemplate) has the children "Rank",
// "Name" and "Score", each with a Text; an optional child "Medal" (an Image)
// takes the colour of medalColors for the first places.

#include <vector>

#include "online/LeaderboardData.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/math/MathTypes.h"

namespace tk {
class Template;
}

namespace tk::game {

class LeaderboardUIController : public Component {
public:
    static constexpr const char* LOGIN_REQUIRED_MESSAGE = "msg_login_required";

    Ref<SceneObject> MyRecord;
    Ref<Transform> WorldRecords; // the scroll view's content
    // Shown over the list while the world is known to have no entry.
    Ref<SceneObject> emptyHint;
    const Template* ScoreItemTemplate = nullptr;
    // Medal colours of ranks 1, 2, ...; ranks past the list take rankColor.
    std::vector<Color> medalColors;
    Color rankColor { 0.35f, 0.66f, 0.9f, 1 };
    // The world list stops paging once it holds this many rows: every row
    // is live objects until the panel is opened again.
    int maxRows = 1000;

    void Show();
    void Hide();
    // The scroll view's normalised position: y is 1 at the top, 0 (or
    // below) at the bottom end.
    void OnScrollChanged(Vec2 scroll);

    // The paging state, for whoever shows or checks it.
    int leaderboardCount() const { return leaderboardCount_; }
    bool isLeaderboardEnd() const { return isLeaderboardEnd_; }

private:
    void UpdateMyRecord();
    void UpdateWorldRecords();
    void InstantiateWorldScoreItems(const std::vector<LeaderboardData>& list);
    void UpdateRecord(SceneObject& row, const LeaderboardData& data) const;
    // A page's callback: the page is added only where it continues the list,
    // so one asked for before the list was rebuilt never lands in the new one.
    void OnPage(int start, bool endsWhenShort, const std::vector<LeaderboardData>& list);

    bool isLeaderboardEnd_ = false;
    int leaderboardCount_ = 0;
};

} // namespace tk::game
