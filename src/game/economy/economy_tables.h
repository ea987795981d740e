// Growth products and floor multipliers of one configuration, built once in the formulas' own order.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/data/economy_meta.h"
#include "game/economy/economy_reference.h"

namespace lido {

// Every value here is the very product the plain formulas build, multiplied in the same order,
// so a lookup is bit-identical to the step-by-step computation. Tables grow on demand up to the
// highest level or floor asked; beyond kMaxLevel / kMaxFloor the product goes on from the last
// stored value, and from the last level reached there, so a rising walk of levels stays linear.
// The configuration is referenced and must neither change nor die while the tables live.
class EconomyTables {
 public:
  static constexpr int kMaxLevel = 1 << 18;
  static constexpr int kMaxFloor = 1 << 18;
  // Chains are dropped (at the start of a query) once they hold this many values together.
  static constexpr std::size_t kMaxChainValues = std::size_t{1} << 22;

  // Which growth rule a chain multiplies in.
  enum class Growth : std::uint8_t { Price, Speed, Production, SpeedFirstFloor, ProductionFirstFloor };

  // A running product start x f(first) x f(next) x ..., one value per level from level 1.
  class Chain {
   public:
    // The value at `level` (level 1 or below: the start).
    double At(int level);

   private:
    friend class EconomyTables;
    Chain(EconomyTables* tables, int category, Growth growth, double start);
    EconomyTables* tables_;
    int category_;
    Growth growth_;
    std::vector<double> values_;
    // The last value reached past the stored levels, so that a rising walk there costs one
    // step per level instead of starting again from the last stored one.
    int tailLevel_ = 0;
    double tailValue_ = 0.0;
  };

  explicit EconomyTables(const EconomyMeta& economy);
  EconomyTables(const EconomyTables&) = delete;
  EconomyTables& operator=(const EconomyTables&) = delete;

  double ServiceValueMultiplier(int floor);
  double ServiceSpeedMultiplier(int floor);
  double PriceMultiplier(int roomLevel, int floor);

  // The growth factor of a category's rule at a level, as the plain formulas select it.
  float Factor(int category, Growth growth, int level);
  // The chain of that growth from `start` (the same object for the same start until trimmed).
  Chain& GetChain(int category, Growth growth, double start);

  int Workers(const RoomCategoryEconomy& economy, int roomLevel);
  float ElevatorSpeed(const RoomCategoryEconomy& economy, int roomLevel);

  // Drops the chains when they have grown past their budget. Only between queries: it
  // invalidates every Chain reference handed out.
  void Trim();

  const EconomyReference& Reference() const { return reference_; }

 private:
  struct ChainKey {
    std::uint64_t startBits;
    int category;
    Growth growth;
    bool operator==(const ChainKey&) const = default;
  };
  struct ChainKeyHash {
    std::size_t operator()(const ChainKey& k) const noexcept;
  };
  struct PerCategory {
    std::array<std::vector<float>, 5> factors;  // by Growth, indexed by level
    // From this level on no list entry or override is passed any more, so each growth's rule
    // is the one selected here (by Growth).
    int steadyLevel = 0;
    std::array<VelloranRules, 5> steadyRules{};
    std::vector<int> workers;                   // by level
    std::vector<float> elevatorSpeed;           // by level
    int elevatorTailLevel = 0;                  // as Chain's tail, past the stored levels
    float elevatorTailSpeed = 0.0f;
    const RoomCategoryEconomy* economy = nullptr;
    bool looked = false;
  };

  PerCategory& Category(int category);
  // The category's factors of that growth, filled up to `level` at least.
  const std::vector<float>& FactorTable(PerCategory& per, const RoomCategoryEconomy& e, Growth growth, int level);
  // The same from a category index; none where Factor does not read a table.
  const std::vector<float>* FactorsUpTo(int category, Growth growth, int level);
  // The category's economy (looked up once), or none.
  const RoomCategoryEconomy* Economy(PerCategory& per, int category);

  const EconomyMeta& economy_;
  EconomyReference reference_;
  std::array<PerCategory, 5> categories_;
  std::vector<double> valueMultiplier_;
  std::vector<double> speedMultiplier_;
  std::array<std::vector<double>, 5> priceMultiplier_;  // by the level's residue
  std::unordered_map<ChainKey, Chain, ChainKeyHash> chains_;
  std::size_t chainValues_ = 0;
};

}  // namespace lido
