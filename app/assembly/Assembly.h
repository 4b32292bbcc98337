#pragma once
// Puts the game together: what the folders above the battle add to it reaches the battle
// through the doors the battle owns (its scene hooks), installed here and only here. The
// game window, the simulator, the benchmarks and the tests of whole games call this once
// before their first battle. A folder's hook is one line here.

namespace lanebattle {

// Registers the component factories and installs the battle scene's hooks, in the order
// they run in every battle: the tower options, the ground effects, the perk engine.
// Calling it again changes nothing.
void AssembleGame();

// The game as the window shows it to a player: AssembleGame, the presentation's
// components and what only a player sees in a battle (the guide, which pauses the battle
// until it is read; the simulator and the benchmarks play without it).
void AssembleGameWindow();

}  // namespace lanebattle
