// The game's shared enumerations (stored as their integer values) and their names as text.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace lido {

// The integer values matter beyond storage: the economy passes them as chain indices and as parts
// of its cache keys. Renumbering would change what stored integers mean.
enum class RoomCategory : int { Bank = 0, Residential = 1, Commercial = 2, Happiness = 3, Elevator = 4 };

enum class UpgradeTypes : int {
  CoinsPerCycle = 0,
  ServiceSpeed = 1,
  WorkerSpeed = 2,
  LoadCapacity = 3,
  TotalCapacity = 4,
  Workers = 5,
  Floors = 6,
  TotalGuests = 7,
  HappinessPerMinute = 8,
  Generic = 9,
};

enum class BoostableUpgradeTypes : int {
  UpgradeDiscount = 0,
  DeckIncome = 1,
  EventDiscount = 2,
  HappinessMultiplier = 3,
  CoinPenaltyReduction = 4,
  HappinessDecreaseFromDecks = 5,
  HappinessAtStartOfCruise = 6,
  TravelTime = 7,
  TotalShipIncome = 8,
  AutoDestinationSelection = 9,
  DiscountOnNewDecks = 10,
  BankLoadingSpeed = 11,
  ElevatorSpeed = 12,
};

// CurrencyTypes and PrizeTypes agree on 0 to 2 but part at 3, where one has RV and the other
// Expert, so a plain cast between them is wrong for that value.
enum class CurrencyTypes : int { Coins = 0, Gems = 1, Science = 2, RV = 3 };
enum class PrizeTypes : int { Coins = 0, Gems = 1, Science = 2, Expert = 3 };
// The value also serves as a position: RewardsMeta::FindChest takes an arena's crate at index 2
// for Epic, so crate lists must follow this order.
enum class Rarity : int { Common = 0, Rare = 1, Epic = 2, Legendary = 3 };
enum class HumanTypes : int { Worker = 0, Guest = 1, Expert = 2 };
enum class HumanBehaviors : int {
  Produce = 0,
  Collect = 1,
  Deposit = 2,
  Stroll = 3,
  Carter = 4,
  DJ = 5,
  Dance = 6,
  Masseuse = 7,
};
enum class ElevatorStates : int { Collecting = 0, Returning = 1, WaitingForUnload = 2 };
enum class ScreenStates : int { Ship = 0, Map = 1, Port = 2, Store = 3, Collection = 4 };
// Without a Map entry the later tabs sit one below their screens: Port is 1 here and 2 in
// ScreenStates. Convert by name, not by integer.
enum class MainTabTypes : int { Ship = 0, Port = 1, Store = 2, Collection = 3 };

// Names of each enumeration, indexed by value (every enumeration above runs from 0 without gaps).
template <typename E>
struct EnumNames;

// The length of Names is deduced from the arguments, and EnumCount follows it. A new enumerator
// therefore needs its name at the matching place in the list: left out at the end, its value would
// print as a number and fail IsDefined.
#define LIDO_ENUM_NAMES(E, ...)                                                 \
  template <>                                                                   \
  struct EnumNames<E> {                                                         \
    static constexpr std::string_view TypeName = #E;                            \
    static constexpr auto Names = std::to_array<std::string_view>({__VA_ARGS__}); \
  }

LIDO_ENUM_NAMES(RoomCategory, "Bank", "Residential", "Commercial", "Happiness", "Elevator");
LIDO_ENUM_NAMES(UpgradeTypes, "CoinsPerCycle", "ServiceSpeed", "WorkerSpeed", "LoadCapacity", "TotalCapacity",
                "Workers", "Floors", "TotalGuests", "HappinessPerMinute", "Generic");
LIDO_ENUM_NAMES(BoostableUpgradeTypes, "UpgradeDiscount", "DeckIncome", "EventDiscount", "HappinessMultiplier",
                "CoinPenaltyReduction", "HappinessDecreaseFromDecks", "HappinessAtStartOfCruise", "TravelTime",
                "TotalShipIncome", "AutoDestinationSelection", "DiscountOnNewDecks", "BankLoadingSpeed",
                "ElevatorSpeed");
LIDO_ENUM_NAMES(CurrencyTypes, "Coins", "Gems", "Science", "RV");
LIDO_ENUM_NAMES(PrizeTypes, "Coins", "Gems", "Science", "Expert");
LIDO_ENUM_NAMES(Rarity, "Common", "Rare", "Epic", "Legendary");
LIDO_ENUM_NAMES(HumanTypes, "Worker", "Guest", "Expert");
LIDO_ENUM_NAMES(HumanBehaviors, "Produce", "Collect", "Deposit", "Stroll", "Carter", "DJ", "Dance", "Masseuse");
LIDO_ENUM_NAMES(ElevatorStates, "Collecting", "Returning", "WaitingForUnload");
LIDO_ENUM_NAMES(ScreenStates, "Ship", "Map", "Port", "Store", "Collection");
LIDO_ENUM_NAMES(MainTabTypes, "Ship", "Port", "Store", "Collection");

#undef LIDO_ENUM_NAMES

// Number of values of an enumeration.
template <typename E>
constexpr int EnumCount() {
  return static_cast<int>(EnumNames<E>::Names.size());
}

// The value's name; a value outside the enumeration (read from stored data) prints as its number.
template <typename E>
std::string ToString(E value) {
  // The underlying type is fixed as int, so an enumeration variable can legally hold a stored
  // number that has no enumerator, and testing it here is well defined.
  const int i = static_cast<int>(value);
  if (i >= 0 && i < EnumCount<E>()) return std::string(EnumNames<E>::Names[static_cast<std::size_t>(i)]);
  return std::to_string(i);
}

// The value with that exact (case-sensitive) name, or none.
template <typename E>
std::optional<E> Parse(std::string_view name) {
  // The position of the match becomes the value: "Happiness" is found at index 3 of the
  // RoomCategory names and gives RoomCategory::Happiness, while "happiness" gives none.
  for (int i = 0; i < EnumCount<E>(); ++i)
    if (EnumNames<E>::Names[static_cast<std::size_t>(i)] == name) return static_cast<E>(i);
  return std::nullopt;
}

// Whether an integer (from stored data) names a value of the enumeration.
template <typename E>
constexpr bool IsDefined(int value) {
  // Meant to be asked before casting a stored integer: for RoomCategory 4 passes, 5 and -1 do not.
  return value >= 0 && value < EnumCount<E>();
}

}  // namespace lido
