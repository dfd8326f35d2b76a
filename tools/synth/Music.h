#pragma once
// The background music: a 32-second loop in C major at 120 beats a minute.

#include "synth/Synth.h"

namespace synth {

Track MakeBackground();

} // namespace synth
