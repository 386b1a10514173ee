#pragma once
// The four background tracks, each a loop with its own mood.

#include "Score.h"

namespace synth {

Song calmLagoon();    ///< music1: slow, warm, flute over electric piano
Song bubbleBounce();  ///< music2: playful marimba and whistle-like lead
Song deepMystery();   ///< music3: dark pads, bells and echoes of the deep
Song reefRally();     ///< music4: upbeat drums, bass and a bright lead

}  // namespace synth
