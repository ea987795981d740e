// An expert the player owns: its level and the cards held towards the next one.
#pragma once

#include <string>

namespace lido {

class ExpertProgression {
 public:
  std::string Name;
  int Amount = 0;             // cards held towards the next level
  int Level = 1;
  int AmountToNextLevel = 2;  // cards the next level needs
  int BoostID = 0;

  // Spends the cards the level needed (never below zero) and sets the next requirement.
  void LevelUp(int amountForNextLevel);
};

}  // namespace lido
