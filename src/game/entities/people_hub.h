// What the people of one scene share: their own random stream (so looks, strolls and seats never
// move the game's draws), whether anything draws them, and the notices of people coming and going.
#pragma once

#include <cstdint>

#include "core/brindle/event.h"
#include "core/brindle/random.h"

namespace lido {

class Human;

struct PeopleHub {
  // The stream is derived from the scene's seed, never drawn from the scene's own source.
  explicit PeopleHub(std::uint64_t sceneSeed) : Random(sceneSeed ^ 0x5EED'0F'BEA7'5A11ull) {}
  PeopleHub(const PeopleHub&) = delete;
  PeopleHub& operator=(const PeopleHub&) = delete;

  brindle::Random Random;
  // Off (a headless run): guests and experts are counted and placed but walk nowhere, so a run that
  // draws nothing pays for no strolls, seats or dances.
  bool Animated = false;

  brindle::Event<Human&> HumanCreated;
  brindle::Event<Human&> HumanDeleted;
};

}  // namespace lido
