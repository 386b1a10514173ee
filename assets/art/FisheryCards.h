#pragma once
// What the fishery selection cards say: each fishery's name, its gold
// multiplier and the level at which it opens. A level-up in play opens
// fisheries 2, 3 and 4 by itself at levels 5, 10 and 25; the game's texts
// ("FISHERY_TIP", "FISHERYn_UNLOCK", "ENTER_FISHERYn") use the same names.
// The asset tests hold these against the game's own rules and texts.

namespace art {

struct FisheryCardText {
    int fishery;
    const char* name;
    const char* multiplier;
    int opensAtLevel;  // 0: open from the start
};

inline constexpr FisheryCardText kFisheryCards[] = {
    {1, "Shallow Lagoon", "x1", 0},
    {2, "Coral Garden", "x2", 5},
    {3, "Kelp Forest", "x5", 10},
    {4, "The Abyss", "x10", 25},
};

}  // namespace art
