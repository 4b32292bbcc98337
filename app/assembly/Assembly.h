#pragma once
// Puts the game together: what the folders above the battle add to it reaches the battle
// through the doors the battle owns (its scene hooks), installed here and only here. The
// game window, the simulator, the benchmarks and the tests of whole games call this once
// before their first battle.

namespace lanebattle {

// Registers the component factories and installs the battle scene's hooks, in the order
// they run in every battle: the tower options, then the ground effects. Calling it again
// changes nothing.
void AssembleGame();

}  // namespace lanebattle
