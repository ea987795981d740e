// The rules the game relies on beyond the shape of each member: the first broken one is reported
// as "file: path.to.member: reason", the paths spelt as in the files.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <map>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "game/config/config_loader.h"
#include "game/economy/economy_steps.h"
#include "game/economy/economy_tables.h"

namespace lido {

namespace {

// Walks a loaded MetaModel file by file and stops at the first rule that does not hold. Each Check
// function builds a Check for one file name, and a failing test throws a Violation that carries
// the finished message. ValidateConfiguration catches it and returns the line, so the helpers in
// between need no error returns. The order of the checks matters: later ones index lists and
// parameters whose sizes earlier ones have proved. The last step multiplies out the economy's
// growth over all room levels to find values that leave the accepted range of a double.
struct Violation {
  std::string line;
};

// Reports under one file.
class Check {
 public:
  // The file name becomes the first part of each message, so a rule that compares two files is
  // reported under the one this object was built for.
  explicit Check(std::string file) : file_(std::move(file)) {}

  // Does not return: the exception unwinds to ValidateConfiguration. Code after a failed test can
  // therefore rely on the tested condition, which is what lets later lines index a list without
  // testing it again.
  [[noreturn]] void Fail(const std::string& path, const std::string& reason) const {
    throw Violation{file_ + ": " + path + ": " + reason};
  }
  // Callers build the reason before the call, even when the rule holds. A reason must therefore
  // not read an element that this same test is meant to prove present.
  void That(bool holds, const std::string& path, const std::string& reason) const {
    if (!holds) Fail(path, reason);
  }
  void NotEmpty(bool empty, const std::string& path) const { That(!empty, path, "must not be empty"); }
  // Written as the condition that must hold, so a NaN, which compares false with everything, is
  // refused here and in the two tests below.
  void Positive(double v, const std::string& path) const { That(v > 0.0, path, "must be above 0"); }
  void NotNegative(double v, const std::string& path) const { That(v >= 0.0, path, "must not be negative"); }
  // Both ends are allowed. A failure quotes the bounds through Number, for example "must be from 0
  // to 1000".
  void Within(double v, double lo, double hi, const std::string& path) const {
    That(v >= lo && v <= hi, path, "must be from " + Number(lo) + " to " + Number(hi));
  }

  // Prints a value the way it would be typed in a file: 1000 gives "1000", and 0.5 becomes
  // "0.500000" and then loses its trailing zeros to give "0.5".
  static std::string Number(double v) {
    // The size limit keeps the cast inside a long long; converting a larger double, or an
    // infinity, would be undefined.
    if (v == std::trunc(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    std::string text = std::to_string(v);
    text.erase(text.find_last_not_of('0') + 1);
    return text;
  }

 private:
  std::string file_;
};

// Builds the path piece for a list element: At("Rooms", 2) gives "Rooms[2]", and callers append
// the member, as in "Rooms[2].Name". Indices count from 0.
std::string At(const std::string& path, std::size_t i) { return path + "[" + std::to_string(i) + "]"; }
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Unique non-empty names: `names` maps each name to where it was first seen.
void UniqueName(const Check& c, std::map<std::string, std::string>& names, const std::string& name,
                const std::string& path, const char* what) {
  c.NotEmpty(name.empty(), path);
  // On a duplicate, emplace leaves the old entry in place, so it->second is still the path of the
  // first use. With "Spa" at Rooms[0] and again at Rooms[3], the fault is reported at
  // Rooms[3].Name and ends with "(also Rooms[0].Name)". The caller owns the map, and its lifetime
  // sets the scope in which names must differ.
  const auto [it, inserted] = names.emplace(name, path);
  if (!inserted) c.Fail(path, "duplicate " + std::string(what) + " name " + Quote(name) + " (also " + it->second + ")");
}

// Every value of the enumeration exactly once, as listed by `valueAt(i)` under `listPath[i].member`.
template <typename E, typename ValueAt>
void OncePerValue(const Check& c, std::size_t count, ValueAt valueAt, const std::string& listPath, const char* member) {
  // Remembers the index at which a value first appeared, so that a repeat can point back to it.
  std::map<E, std::size_t> seen;
  for (std::size_t i = 0; i < count; ++i) {
    const E value = valueAt(i);
    const auto [it, inserted] = seen.emplace(value, i);
    if (!inserted)
      c.Fail(At(listPath, i) + "." + member,
             ToString(value) + " is listed twice (also " + At(listPath, it->second) + ")");
  }
  // Counts through the enumeration's values from 0, which needs them to be numbered without gaps.
  // It runs after the duplicate test, so a list that passes both loops holds exactly one entry per
  // value. An empty list fails here on the value 0, and the fault is placed on the list itself
  // because there is no element to name.
  for (int v = 0; v < EnumCount<E>(); ++v)
    if (!seen.count(static_cast<E>(v))) c.Fail(listPath, "has no entry for " + ToString(static_cast<E>(v)));
}

// Milestone levels rise strictly, so each milestone is reachable.
void Ascending(const Check& c, const std::vector<FloorHeightMilestone>& list, const std::string& path) {
  // Starts at the second entry, so lists with no entry or a single one pass; callers test for
  // emptiness separately. Equal levels fail too: levels 1, 10, 10 are reported at index 2.
  for (std::size_t i = 1; i < list.size(); ++i)
    c.That(list[i].Level > list[i - 1].Level, At(path, i) + ".Level",
           "must be above the previous milestone's level " + std::to_string(list[i - 1].Level));
}

// Has to run before any code reads Params by index, since the parameter lists come from the file
// with whatever length was written there.
void ParamCount(const Check& c, const std::vector<FloorHeightMilestone>& list, const std::string& path,
                std::size_t needed) {
  for (std::size_t i = 0; i < list.size(); ++i)
    c.That(list[i].Params.size() >= needed, At(path, i) + ".Params",
           "must hold at least " + std::to_string(needed) + (needed == 1 ? " value" : " values"));
}

void Rules(const Check& c, const std::vector<VelloranRules>& list, const std::string& path) {
  // RuleInForce reads an entry of this list without testing its size, so an empty list must be
  // caught here.
  c.NotEmpty(list.empty(), path);
  // A positive floor keeps every growth factor, and so every price and value, positive.
  for (std::size_t i = 0; i < list.size(); ++i) c.Positive(list[i].BottomCap, At(path, i) + ".BottomCap");
}

void CheckRooms(const RoomsMeta& rooms) {
  const Check c("rooms.json");
  c.NotEmpty(rooms.Rooms.empty(), "Rooms");
  // One map serves the whole list, so a name may not be shared by rooms of different categories
  // either.
  std::map<std::string, std::string> names;
  for (std::size_t i = 0; i < rooms.Rooms.size(); ++i)
    UniqueName(c, names, rooms.Rooms[i].Name, At("Rooms", i) + ".Name", "room");
  // The default ship is a bank, an empty floor and the roof; bought floors become commercial rooms.
  for (RoomCategory needed : {RoomCategory::Bank, RoomCategory::Happiness, RoomCategory::Commercial})
    c.That(rooms.FirstRoomOf(needed) != nullptr, "Rooms", "needs a room of category " + ToString(needed));
}

void CheckEconomy(const EconomyMeta& economy) {
  const Check c("economy.json");
  const auto& categories = economy.RoomCategoryEconomy;
  // With one entry per category proved, a lookup by category has exactly one match. The entries
  // may stand in any order, which is why later code reads the Category member and does not use the
  // list index in its place.
  OncePerValue<RoomCategory>(
      c, categories.size(), [&](std::size_t i) { return categories[i].Category; }, "RoomCategoryEconomy", "Category");
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const RoomCategoryEconomy& e = categories[i];
    const std::string p = At("RoomCategoryEconomy", i);
    c.Positive(e.BaseProduction, p + ".BaseProduction");
    c.Positive(e.BaseSpeed, p + ".BaseSpeed");
    c.Positive(e.BasePrice, p + ".BasePrice");
    Rules(c, e.Speed, p + ".Speed");
    Rules(c, e.Production, p + ".Production");
    Rules(c, e.Price, p + ".Price");

    const std::string workers = p + ".WorkersAmountMilestones";
    c.NotEmpty(e.WorkersAmountMilestones.empty(), workers);
    // The count is proved first because the loop below reads Params[0], and CheckFiniteValues
    // reads it again later.
    ParamCount(c, e.WorkersAmountMilestones, workers, 1);
    // Zero workers are accepted. The upper bound also limits the worker factor that
    // CheckFiniteValues puts into its revenue estimate.
    for (std::size_t k = 0; k < e.WorkersAmountMilestones.size(); ++k)
      c.Within(e.WorkersAmountMilestones[k].Params[0], 0, 1000, At(workers, k) + ".Params[0]");
    Ascending(c, e.WorkersAmountMilestones, workers);

    const std::string movement = p + ".MovementSpeedMilestones";
    c.NotEmpty(e.MovementSpeedMilestones.empty(), movement);
    ParamCount(c, e.MovementSpeedMilestones, movement, 3);
    for (std::size_t k = 0; k < e.MovementSpeedMilestones.size(); ++k) {
      const auto& params = e.MovementSpeedMilestones[k].Params;
      const std::string mp = At(movement, k) + ".Params";
      // A speed that starts above 0 and never falls keeps every trip finite.
      c.Positive(params[0], mp + "[0]");
      c.NotNegative(params[1], mp + "[1]");
      c.Within(params[2], 0, 1000000, mp + "[2]");
      // The range test above lets through small fractions that round to 0, so the rounded value is
      // tested as well. Under the default rounding mode 0.5 goes to the even neighbour 0 and is
      // refused, while 0.6 goes to 1 and passes.
      c.That(std::nearbyint(params[2]) >= 1.0f, mp + "[2]", "the period must be at least 1 when rounded");
    }
    Ascending(c, e.MovementSpeedMilestones, movement);

    const std::string overrides = p + ".UpgradeVelloranOverrides";
    c.NotEmpty(e.UpgradeVelloranOverrides.empty(), overrides);
    ParamCount(c, e.UpgradeVelloranOverrides, overrides, 2);
    // Room levels start at 1, so an override for level 0 or below could not match a level. The
    // rising order tested next lets RuleInForce stop its scan at the first override above the
    // level it wants.
    for (std::size_t k = 0; k < e.UpgradeVelloranOverrides.size(); ++k)
      c.That(e.UpgradeVelloranOverrides[k].Level >= 1, At(overrides, k) + ".Level", "must be at least 1");
    Ascending(c, e.UpgradeVelloranOverrides, overrides);
  }

  c.That(economy.FloorEconomy.size() >= 5, "FloorEconomy",
         "needs at least 5 floor steps (has " + std::to_string(economy.FloorEconomy.size()) + ")");
  // The prices, capacities and speeds of the steps need only be above 0; they are not required to
  // rise from step to step.
  for (std::size_t i = 0; i < economy.FloorEconomy.size(); ++i) {
    const std::string p = At("FloorEconomy", i);
    c.Positive(economy.FloorEconomy[i].PriceIncrement, p + ".PriceIncrement");
    c.Positive(economy.FloorEconomy[i].LoadCapacity, p + ".LoadCapacity");
    c.Positive(economy.FloorEconomy[i].ServiceSpeed, p + ".ServiceSpeed");
  }

  // Needs at least one cost, but a cost of 0 is allowed.
  c.NotEmpty(economy.happinessEventGemCosts.empty(), "happinessEventGemCosts");
  for (std::size_t i = 0; i < economy.happinessEventGemCosts.size(); ++i)
    c.NotNegative(economy.happinessEventGemCosts[i], At("happinessEventGemCosts", i));

  // This list may be empty. Its length matters elsewhere: CheckFiniteValues tries expert levels up
  // to its size when that is more than 9.
  for (std::size_t i = 0; i < economy.ExpertUpgradeCosts.size(); ++i) {
    const ExpertUpgradeCost& cost = economy.ExpertUpgradeCosts[i];
    const std::string p = At("ExpertUpgradeCosts", i);
    c.That(cost.CardCost >= 1, p + ".CardCost", "must be at least 1");
    c.NotNegative(cost.CommonPrice, p + ".CommonPrice");
    c.NotNegative(cost.RarePrice, p + ".RarePrice");
    c.NotNegative(cost.EpicPrice, p + ".EpicPrice");
    c.NotNegative(cost.LegendaryPrice, p + ".LegendaryPrice");
  }
}

void CheckUpgrades(const UpgradesMeta& upgrades) {
  const Check c("upgrades.json");
  // Ship-wide boosts of every type are looked up whether or not an expert carries them.
  OncePerValue<BoostableUpgradeTypes>(
      c, upgrades.GeneralBoosts.size(), [&](std::size_t i) { return upgrades.GeneralBoosts[i].ParameterType; },
      "GeneralBoosts", "ParameterType");
  // Every level an expert can reach (0 is the ship-wide value without one) must keep speeds and
  // durations positive and discounts within 0..100, or prices turn negative and cycles vanish.
  constexpr int kMaxExpertLevel = 9;
  for (std::size_t i = 0; i < upgrades.GeneralBoosts.size(); ++i) {
    const BoostableParameter& boost = upgrades.GeneralBoosts[i];
    // Sorts the boost types into two groups with different limits: factors must stay above 0,
    // discounts must stay from 0 to 100. A type that sets neither flag is skipped below without a
    // range test, so a new type needs a case here if its values have to be bounded.
    bool factor = false, discount = false;
    switch (boost.ParameterType) {
      case BoostableUpgradeTypes::DeckIncome:
      case BoostableUpgradeTypes::HappinessMultiplier:
      case BoostableUpgradeTypes::TravelTime:
      case BoostableUpgradeTypes::TotalShipIncome:
      case BoostableUpgradeTypes::BankLoadingSpeed:
      case BoostableUpgradeTypes::ElevatorSpeed: factor = true; break;
      case BoostableUpgradeTypes::UpgradeDiscount:
      case BoostableUpgradeTypes::EventDiscount:
      case BoostableUpgradeTypes::DiscountOnNewDecks: discount = true; break;
      default: break;
    }
    if (!factor && !discount) continue;
    // Tries the normal and the favourite increment at each level, going up, so the message names
    // the lowest level that fails. A factor with base 1 and increment -0.125 is still 0.125 at
    // level 7, reaches 0 at level 8 and is reported there. A discount with base 10 and increment
    // 10.5 is 94 at level 8 and fails with 104.5 at level 9.
    for (int level = 0; level <= kMaxExpertLevel; ++level)
      for (const float increment : {boost.IncrementPerLevel, boost.FavoriteIncrementPerLevel}) {
        const float value = boost.BaseValue + static_cast<float>(level) * increment;
        const std::string p = At("GeneralBoosts", i);
        if (factor && !(value > 0.0f))
          c.Fail(p, "the " + ToString(boost.ParameterType) + " factor must stay above 0 for levels 0 to 9 (is " +
                        Check::Number(value) + " at level " + std::to_string(level) + ")");
        if (discount && !(value >= 0.0f && value <= 100.0f))
          c.Fail(p, "the " + ToString(boost.ParameterType) + " discount must stay from 0 to 100 for levels 0 to 9 (is " +
                        Check::Number(value) + " at level " + std::to_string(level) + ")");
      }
  }
}

// Key times lie from 0 to 1 and may not fall from one key to the next. Equal times are allowed,
// and the keys need not reach either end of the range.
void CheckGradient(const Check& c, const ColorGradient& gradient, const std::string& path) {
  const std::string keys = path + ".Keys";
  c.NotEmpty(gradient.Keys.empty(), keys);
  for (std::size_t i = 0; i < gradient.Keys.size(); ++i) {
    c.Within(gradient.Keys[i].Time, 0, 1, At(keys, i) + ".Time");
    if (i > 0)
      c.That(gradient.Keys[i].Time >= gradient.Keys[i - 1].Time, At(keys, i) + ".Time",
             "must not be below the previous key's time");
  }
}

void CheckColors(const ColorsMeta& colors) {
  const Check c("colors.json");
  CheckGradient(c, colors.SkinColorGradient, "SkinColorGradient");
  CheckGradient(c, colors.HairColorGradient, "HairColorGradient");
  // People draw uniformly from these lists: each draw needs at least one candidate.
  for (const auto& [sets, path] : {std::pair{&colors.TopColorSets, "TopColorSets"},
                                   std::pair{&colors.BottomColorSets, "BottomColorSets"}}) {
    // A set serves either workers or guests, never both, so each colour list must hold at least
    // one of each kind. The conditional in the loop picks which of the two flags to set.
    bool forWorkers = false, forGuests = false;
    for (const ColorSet& set : *sets) (set.WorkerOnly ? forWorkers : forGuests) = true;
    c.That(forWorkers, path, "needs a set for workers (WorkerOnly true)");
    c.That(forGuests, path, "needs a set for guests (WorkerOnly false)");
  }
  c.NotEmpty(colors.EarringColors.empty(), "EarringColors");
  for (const auto& [styles, path] : {std::pair{&colors.MaleHairStyles, "MaleHairStyles"},
                                     std::pair{&colors.FemaleHairStyles, "FemaleHairStyles"}}) {
    // One compatible style is enough; the others in the list may be incompatible.
    bool hat = false;
    for (const HairStyle& style : *styles) hat = hat || style.HatCompatible;
    c.That(hat, path, "needs a HatCompatible style for workers");
  }
  c.NotEmpty(colors.TopStyles.empty(), "TopStyles");
  c.NotEmpty(colors.BottomStyles.empty(), "BottomStyles");
  c.NotEmpty(colors.Glasses.empty(), "Glasses");
  c.NotEmpty(colors.Moustaches.empty(), "Moustaches");
  c.NotEmpty(colors.Beards.empty(), "Beards");
  c.NotEmpty(colors.Earrings.empty(), "Earrings");
}

// Bounds the crates a single cruise reward may hand out. Rewards paid in a currency have no upper
// limit of this kind.
constexpr int kMaxCratesPerReward = 1000;

void CheckCruises(const CruisesMeta& cruises, const ShipsMeta& ships) {
  const Check c("cruises.json");
  c.NotEmpty(cruises.Arenas.empty(), "Arenas");
  // Declared outside the arena loop, so cruise names must differ across all arenas and not just
  // within one.
  std::map<std::string, std::string> names;
  for (std::size_t a = 0; a < cruises.Arenas.size(); ++a) {
    const ArenaData& arena = cruises.Arenas[a];
    const std::string p = At("Arenas", a);
    c.NotEmpty(arena.ArenaName.empty(), p + ".ArenaName");
    c.NotEmpty(arena.Cruises.empty(), p + ".Cruises");
    const int shipCount = static_cast<int>(ships.Ships.size());
    // Compares the id with the number of ships, which works because CheckShips requires ids to
    // equal list positions. With 3 ships, ids 0 to 2 pass. If there are no ships at all, the fault
    // appears here, under cruises.json, since this check runs before CheckShips.
    c.That(arena.MinimumShipId >= 0 && arena.MinimumShipId < shipCount, p + ".MinimumShipId",
           "no ship has id " + std::to_string(arena.MinimumShipId) + " (ships.json holds " +
               std::to_string(shipCount) + ")");
    // Later arenas may ask for any existing ship; their minimum ids are not required to rise.
    if (a == 0) c.That(arena.MinimumShipId == 0, p + ".MinimumShipId", "the first arena must be open to ship 0");
    for (std::size_t k = 0; k < arena.Cruises.size(); ++k) {
      const CruiseData& cruise = arena.Cruises[k];
      const std::string cp = At(p + ".Cruises", k);
      UniqueName(c, names, cruise.CruiseName, cp + ".CruiseName", "cruise");
      c.NotNegative(cruise.CapacityRequirement, cp + ".CapacityRequirement");
      c.That(cruise.MinutesDuration >= 1, cp + ".MinutesDuration", "must be at least 1 minute");
      // Exactly four, since a reward's position in the list stands for its happiness threshold:
      // index 0 is 25 % and index 3 is 100 %.
      c.That(cruise.Rewards.size() == 4, cp + ".Rewards",
             "must hold 4 rewards (at 25, 50, 75 and 100 % happiness), has " + std::to_string(cruise.Rewards.size()));
      for (std::size_t r = 0; r < cruise.Rewards.size(); ++r) {
        const CruiseReward& reward = cruise.Rewards[r];
        const std::string rp = At(cp + ".Rewards", r) + ".Amount";
        c.NotNegative(reward.Amount, rp);
        if (reward.IsCrates())
          c.That(reward.Amount <= kMaxCratesPerReward, rp,
                 "must be at most " + std::to_string(kMaxCratesPerReward) + " crates");
      }
    }
  }
}

constexpr int kMaxCardsPerChest = 1000;
constexpr double kMaxCurrencyPrize = 1000000;  // keeps gem and science draws inside an int

void CheckRewards(const RewardsMeta& rewards, const CruisesMeta& cruises) {
  const Check c("rewards.json");
  const std::size_t arenas = cruises.Arenas.size();
  // Shared wording for the two lists that run parallel to the arenas. It captures the arena count
  // by reference and is used only inside this function.
  const auto perArena = [&](std::size_t has) {
    return "needs one entry per arena (" + std::to_string(arenas) + " in cruises.json), has " + std::to_string(has);
  };
  // Entries are matched to arenas by position, so the lengths must agree before the index can be
  // used as an arena number.
  c.That(rewards.ArenaExperts.size() == arenas, "ArenaExperts", perArena(rewards.ArenaExperts.size()));
  // Shared by all arenas, so an expert's name may appear in just one of them.
  std::map<std::string, std::string> names;
  for (std::size_t a = 0; a < rewards.ArenaExperts.size(); ++a) {
    const auto& experts = rewards.ArenaExperts[a].Experts;
    const std::string p = At("ArenaExperts", a) + ".Experts";
    c.NotEmpty(experts.empty(), p);
    for (std::size_t e = 0; e < experts.size(); ++e) UniqueName(c, names, experts[e].Name, At(p, e) + ".Name", "expert");
  }

  c.That(rewards.ArenaChests.size() == arenas, "ArenaChests", perArena(rewards.ArenaChests.size()));
  for (std::size_t a = 0; a < rewards.ArenaChests.size(); ++a) {
    const auto& chests = rewards.ArenaChests[a].Chests;
    const std::string p = At("ArenaChests", a) + ".Chests";
    // Crates look their chest up by rarity.
    c.That(chests.size() == static_cast<std::size_t>(EnumCount<Rarity>()), p,
           "needs one chest per rarity (" + std::to_string(EnumCount<Rarity>()) + "), has " +
               std::to_string(chests.size()));
    for (std::size_t k = 0; k < chests.size(); ++k) {
      const RewardChest& chest = chests[k];
      const std::string cp = At(p, k);
      // The size test above keeps k below the number of rarities, so this cast yields a declared
      // value. The chest's position must then agree with its own Type.
      const auto rarity = static_cast<Rarity>(k);
      c.That(chest.Type == rarity, cp + ".Type", "must be " + ToString(rarity) + " (chests are listed by rarity)");
      c.Within(chest.TotalCards, 0, kMaxCardsPerChest, cp + ".TotalCards");
      // Past this many distinct experts, further cards join an existing expert prize.
      c.That(chest.MaxUniqueExperts >= 1, cp + ".MaxUniqueExperts", "must be at least 1");
      // A chest that gives no cards may leave out its expert prizes; one that gives cards needs
      // something to turn them into.
      if (chest.TotalCards > 0) c.NotEmpty(chest.ExpertsPrizes.empty(), cp + ".ExpertsPrizes");
      for (std::size_t e = 0; e < chest.ExpertsPrizes.size(); ++e) {
        const ExpertPrize& prize = chest.ExpertsPrizes[e];
        const std::string ep = At(cp + ".ExpertsPrizes", e);
        // Chances must be above 0 but need not add up to any total.
        c.Positive(prize.Chance, ep + ".Chance");
        // Searches the experts of the same arena as the chest. A rarity that exists only in
        // another arena's list does not count.
        bool found = false;
        if (a < rewards.ArenaExperts.size())
          for (const ExpertMeta& expert : rewards.ArenaExperts[a].Experts) found = found || expert.Rarity == prize.ExpertRarity;
        c.That(found, ep + ".ExpertRarity",
               "arena " + std::to_string(a) + " has no " + ToString(prize.ExpertRarity) + " expert");
      }
      for (std::size_t e = 0; e < chest.CurrencyPrizes.size(); ++e) {
        const CurrencyPrize& prize = chest.CurrencyPrizes[e];
        const std::string ep = At(cp + ".CurrencyPrizes", e);
        c.That(prize.CurrencyType != PrizeTypes::Expert, ep + ".CurrencyType", "must be Coins, Gems or Science");
        c.Within(prize.MinAmount, 0, kMaxCurrencyPrize, ep + ".MinAmount");
        // The lower bound is the minimum just checked, so this also keeps the pair in order.
        // MinAmount 50 with MaxAmount 20 fails with "must be from 50 to 1000000"; equal amounts
        // are allowed.
        c.Within(prize.MaxAmount, prize.MinAmount, kMaxCurrencyPrize, ep + ".MaxAmount");
      }
    }
  }

  // Runs the other way round, from the cruises to the rewards: each currency a cruise pays in
  // needs an entry in OtherRewards. Crates are skipped, as they do not pay through Currency. The
  // fault is filed under rewards.json, where the entry is missing, and names the cruise that needs
  // it.
  for (const ArenaData& arena : cruises.Arenas)
    for (const CruiseData& cruise : arena.Cruises)
      for (const CruiseReward& reward : cruise.Rewards)
        if (!reward.IsCrates())
          c.That(rewards.OtherRewards.count(reward.Currency) > 0, "OtherRewards",
                 "has no thumbnail for " + ToString(reward.Currency) + " (cruise " + Quote(cruise.CruiseName) +
                     " pays in it)");
}

void CheckShips(const ShipsMeta& ships, const RoomsMeta& rooms) {
  const Check c("ships.json");
  c.NotEmpty(ships.Ships.empty(), "Ships");
  // At least 1 here, because CheckRooms has already required a commercial room.
  const int commercial = static_cast<int>(rooms.CommercialRooms().size());
  for (std::size_t i = 0; i < ships.Ships.size(); ++i) {
    const ShipProduct& ship = ships.Ships[i];
    const std::string p = At("Ships", i);
    c.NotEmpty(ship.Name.empty(), p + ".Name");
    // Ids equal to list positions are what other checks build on: CheckCruises treats an id as
    // valid when it is below the ship count, and CheckFiniteValues passes the list index on as the
    // ship number.
    c.That(ship.ShipID == static_cast<int>(i), p + ".ShipID",
           "must be " + std::to_string(i) + " (ids run from 0 in list order)");
    c.Within(ship.MaxFloors, 1, kMaxShipFloors, p + ".MaxFloors");
    c.That(ship.UniqueFloors >= 1, p + ".UniqueFloors", "must be at least 1");
    c.NotNegative(ship.MaxCapacity, p + ".MaxCapacity");
    c.Positive(ship.PortWidthModifier, p + ".PortWidthModifier");
    c.NotNegative(ship.Price, p + ".Price");
    // Replay the room-type rule for every floor the ship can buy (k = floor - 1): past the
    // commercial list the type is random, past UniqueFloors it steps back by MaxFloors - UniqueFloors.
    const int last = std::min(ship.MaxFloors, commercial - 1);
    // With MaxFloors 10, UniqueFloors 4 and 12 commercial rooms, last is 10 and k starts at 5. The
    // index is 5 + 4 - 10 - 1 = -2, so floor 6 is reported. UniqueFloors 5 starts at k = 6 with
    // index 0 and passes, matching the advised minimum (10 + 1) / 2 = 5. The index grows with k,
    // so if the first step passes, the rest do too. When UniqueFloors is not below last, there is
    // nothing to replay.
    for (int k = ship.UniqueFloors + 1; k <= last; ++k) {
      const long long index = static_cast<long long>(k) + ship.UniqueFloors - ship.MaxFloors - 1;
      if (index < 0)
        c.Fail(p + ".UniqueFloors", "floor " + std::to_string(k + 1) + " would take commercial room " +
                                        std::to_string(index) + " (MaxFloors " + std::to_string(ship.MaxFloors) +
                                        " needs UniqueFloors of at least " +
                                        std::to_string((ship.MaxFloors + 1) / 2) + ")");
    }
  }
}

void CheckStyling(const StylingMeta& styling) {
  const Check c("styling.json");
  OncePerValue<Rarity>(
      c, styling.RarityColors.size(), [&](std::size_t i) { return styling.RarityColors[i].Rarity; }, "RarityColors",
      "Rarity");
}

void CheckEvents(const HappinessEventsMeta& events) {
  const Check c("events.json");
  c.NotEmpty(events.Events.empty(), "Events");
  std::map<std::string, std::string> names;
  for (std::size_t i = 0; i < events.Events.size(); ++i) {
    const HappinessEventMeta& e = events.Events[i];
    const std::string p = At("Events", i);
    UniqueName(c, names, e.Name, p + ".Name", "event");
    // Science is the one currency refused for events.
    c.That(e.Currency != CurrencyTypes::Science, p + ".Currency", "must be Coins, Gems or RV");
    c.NotNegative(e.CooldownTime, p + ".CooldownTime");
    c.Within(e.EventsCount, 1, 1000, p + ".EventsCount");
  }
}


// Where a category's values stop being finite, the rule in force at that level is named: the
// override of exactly that level, else the list entry the rule selection picks.
std::string RuleInForce(const RoomCategoryEconomy& e, const std::vector<VelloranRules>& list, const char* listName,
                        int level, const std::string& p) {
  // Overrides are sorted by level, so the scan can end once it passes the level asked for. An
  // override counts for its own level alone and does not carry on to later ones.
  for (std::size_t k = 0; k < e.UpgradeVelloranOverrides.size(); ++k) {
    if (e.UpgradeVelloranOverrides[k].Level > level) break;
    if (e.UpgradeVelloranOverrides[k].Level == level) return At(p + ".UpgradeVelloranOverrides", k) + ".Params[0]";
  }
  // Takes the last entry before the first one whose FromLevel is below the level, or entry 0 if
  // the very first is already below it. For FromLevel values 100, 50 and 10, level 30 picks the
  // entry with 50 and level 200 picks the one with 100.
  std::size_t index = 0;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].FromLevel < level) break;
    index = i;
  }
  const VelloranRules& rule = list[index];
  // Decides which number to blame. With A1 1.5, A2 0.25 and BottomCap 1, level 2 gives 1.25, above
  // the cap, so A1 is named. Level 4 gives 0.75, so the cap is what applies and BottomCap is
  // named.
  const float linear = rule.A1 - rule.A2 * static_cast<float>(level - 1);
  return At(p + "." + listName, index) + (rule.BottomCap >= linear ? ".BottomCap" : ".A1");
}

// Values are kept well inside a double, so that sums over floors, ships and hours of play and the
// experts' factors stay finite too; the scale of the margin is far beyond any rounding of the tables.
constexpr double kHighest = DBL_MAX / 1e8;
// DBL_MIN is the smallest positive double with full precision, not the most negative one. Messages
// show the two limits as about 1.8e+300 and 2.23e-300.
constexpr double kLowest = DBL_MIN * 1e8;

// Every parameter value and revenue of every category, on every floor of every ship, for every
// level a room can reach, must be a finite number above 0 (the game divides by them). Prices may
// grow past every finite amount: a level no amount of coins can pay is simply never bought.
void CheckFiniteValues(const EconomyMeta& economy, const ShipsMeta& ships, const UpgradesMeta& upgrades) {
  const Check c("economy.json");
  EconomyTables tables(economy);
  // The largest income factor an expert can give a deck.
  double income = 1.0;
  // Starting from 1 means that experts who lower the income do not relax the test. Both increments
  // are tried, up to the longer of 9 levels and the length of the upgrade cost list.
  for (const BoostableParameter& boost : upgrades.GeneralBoosts)
    if (boost.ParameterType == BoostableUpgradeTypes::DeckIncome)
      for (int level = 0; level <= std::max<int>(9, static_cast<int>(economy.ExpertUpgradeCosts.size())); ++level)
        for (const float increment : {boost.IncrementPerLevel, boost.FavoriteIncrementPerLevel})
          income = std::max(income, static_cast<double>(boost.BaseValue + static_cast<float>(level) * increment));

  for (std::size_t i = 0; i < economy.RoomCategoryEconomy.size(); ++i) {
    const RoomCategoryEconomy& e = economy.RoomCategoryEconomy[i];
    const std::string p = At("RoomCategoryEconomy", i);
    const int category = static_cast<int>(e.Category);
    // Each growth's start values over every ship and floor: ship 0's floor 2 has growths of its own.
    struct Span {
      // The start values lie inside out so that the first Add replaces both. A high still at 0
      // afterwards means that nothing was added.
      double low = DBL_MAX, high = 0.0;
      std::string where;
      // Only the place of the largest value is kept, so a message about values that are too low
      // names no floor.
      void Add(double v, const std::string& at) {
        low = std::min(low, v);
        if (v > high) { high = v; where = at; }
      }
    };
    Span production, speed, firstProduction, firstSpeed;
    // These two start values grow by the production rules as well, so they widen the span beside
    // the floors' own values.
    production.Add(20.0, "HappinessPerMinute");
    production.Add(1.0, "Generic");
    for (std::size_t s = 0; s < ships.Ships.size(); ++s) {
      const double ship = economy_steps::ShipFactor(static_cast<int>(s));
      for (int floor = 1; floor <= ships.Ships[s].MaxFloors; ++floor) {
        // This floor's values go into separate spans because they are multiplied by different
        // growth chains; mixing them would test values that never occur.
        const bool first = economy_steps::IsFirstFloorFirstShip(static_cast<int>(s), floor);
        const std::string at = "floor " + std::to_string(floor) + " of ship " + std::to_string(s);
        // Entered both with and without the ship's factor, so the span covers either use. Speeds
        // go in with the ship's factor only.
        const double value = e.BaseProduction * tables.ServiceValueMultiplier(floor);
        (first ? firstProduction : production).Add(value, at);
        (first ? firstProduction : production).Add(value * ship, at);
        (first ? firstSpeed : speed).Add(e.BaseSpeed * tables.ServiceSpeedMultiplier(floor) * ship, at);
      }
    }
    using Growth = EconomyTables::Growth;
    // Tests a whole span in one pass over the levels. All its start values are multiplied by the
    // same growth product, so if the lowest and the highest stay within the limits, those in
    // between do too. This avoids walking all levels again for each floor of each ship.
    const auto walk = [&](const Span& span, Growth growth, const std::vector<VelloranRules>& list, const char* listName,
                          const char* what, double workers) {
      if (span.high == 0.0) return;  // no floor grows this way
      // A start value of 1 makes the chain yield the bare growth product for a level, which is
      // then applied to both ends of the span.
      auto& chain = tables.GetChain(category, growth, 1.0);
      for (int level = 1; level <= kMaxRoomLevel; ++level) {
        const double product = chain.At(level);
        // A revenue is at most workers x coins per cycle x the income factor.
        const double high = span.high * product * (workers > 0.0 ? workers * income : 1.0);
        // Negated comparisons make a NaN count as out of range; the plain forms would let it
        // through. The lower test leaves out workers and income, which belong to the upper
        // estimate of revenue.
        const bool tooHigh = !(high <= kHighest), tooLow = !(span.low * product >= kLowest);
        if (!tooHigh && !tooLow) continue;
        // At level 1 no growth rule has acted yet, so the base value is named. From level 2 on,
        // RuleInForce names the rule that applies at the failing level.
        const std::string member = level == 1 ? p + (growth == Growth::Speed || growth == Growth::SpeedFirstFloor
                                                         ? ".BaseSpeed" : ".BaseProduction")
                                              : RuleInForce(e, list, listName, level, p);
        c.Fail(member, std::string(tooHigh ? "values stop being finite" : "values fall to 0") + " at level " +
                           std::to_string(level) + " (" + what +
                           (tooHigh ? " beyond " : " below ") + fmt::format("{:.3g}", tooHigh ? kHighest : kLowest) +
                           (tooHigh ? " on " + span.where : std::string()) + "); they must stay finite and above 0 up to level " +
                           std::to_string(kMaxRoomLevel));
      }
    };
    // Takes the largest worker count of any milestone and applies it at all levels, which can
    // overstate the revenue at low levels but never understates it. The speed walks pass 0, which
    // drops the revenue factor.
    double workers = 0.0;
    for (const auto& m : e.WorkersAmountMilestones) workers = std::max(workers, static_cast<double>(m.Params[0]));
    walk(production, Growth::Production, e.Production, "Production", "coins per cycle and capacities", workers);
    walk(speed, Growth::Speed, e.Speed, "Speed", "service speed", 0.0);
    walk(firstProduction, Growth::ProductionFirstFloor, e.Production, "Production", "coins per cycle on ship 0's floor 2",
         workers);
    walk(firstSpeed, Growth::SpeedFirstFloor, e.Speed, "Speed", "service speed on ship 0's floor 2", 0.0);
  }
}

}  // namespace

// Keep this order when adding checks. CheckShips relies on the commercial room proved by
// CheckRooms. CheckFiniteValues comes last because it reads milestone parameters and rule lists
// that CheckEconomy has proved present, and loops over floors that CheckShips has bounded.
std::optional<std::string> ValidateConfiguration(const MetaModel& model) {
  try {
    CheckRooms(model.RoomsMeta);
    CheckEconomy(model.EconomyMeta);
    CheckUpgrades(model.UpgradesMeta);
    CheckColors(model.ColorsMeta);
    CheckCruises(model.CruisesMeta, model.ShipsMeta);
    CheckRewards(model.RewardsMeta, model.CruisesMeta);
    CheckShips(model.ShipsMeta, model.RoomsMeta);
    CheckStyling(model.StylingMeta);
    CheckEvents(model.EventsMeta);
    CheckFiniteValues(model.EconomyMeta, model.ShipsMeta, model.UpgradesMeta);
  } catch (const Violation& v) {
    // Only a Violation is turned into a result; any other exception, such as a failed allocation,
    // passes on to the caller.
    return v.line;
  }
  return std::nullopt;
}

}  // namespace lido
