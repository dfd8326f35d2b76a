#pragma once
// The game's short sound effects.

#include "synth/Synth.h"

namespace synth {

Track MakeButton();
Track MakeTick();
Track MakeCoin();
Track MakeJump();
Track MakeGameOver();
Track MakeRewarded();
Track MakeUnlock();
Track MakeScore();

} // namespace synth
