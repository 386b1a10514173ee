#pragma once
// The game's one-shot sound effects.

#include <vector>

namespace synth {

std::vector<float> buttonTock();      ///< sound_anniu_01: soft wooden tock
std::vector<float> bubbleClick();     ///< bgm_bu: the everyday button tap, a bubble pop
std::vector<float> cannonShot();      ///< bgm_fire: thump, whoosh and bubbles
std::vector<float> netSplash();       ///< bgm_net: a net opening in the water
std::vector<float> coinChime();       ///< bgm_coin_01: two bright coin tings
std::vector<float> levelUpFanfare();  ///< sound_LevelUp: rising arpeggio into a chord
std::vector<float> treasureBox();     ///< bgm_box: creak, knock, magic glissando
std::vector<float> cannonChange();    ///< bgm_change_cannon: clack and power-up whirr

}  // namespace synth
