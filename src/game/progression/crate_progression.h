// A crate the player owns and has not opened: its arena and rarity.
#pragma once

namespace lido {

class CrateProgression {
 public:
  int ArenaIndex = 0;
  int Rarity = 0;  // a Rarity value
};

}  // namespace lido
