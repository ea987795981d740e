// Reading: each record is read member by member as its field table lists them; the first fault
// throws a ConfigFault carrying the member's path, which becomes the one-line report.
#include "game/config/config_loader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "core/brindle/json_fields.h"
#include "core/brindle/json_util.h"
#include "game/data/embedded_config.h"

namespace lido {

// --- The members of each record, in their file order ---

using brindle::MakeField;

// The unnamed pointer carries no data; its type selects the table for a record. The strings are
// the exact JSON keys, and an entry without a rule is required. To add a member to the files, add
// it here as well, or the reader reports it as unknown.
static auto FieldsOf(const RoomData*) {
  return std::tuple{MakeField("Name", &RoomData::Name),
                    MakeField("RoomCategory", &RoomData::RoomCategory),
                    MakeField("WorkerBehavior", &RoomData::WorkerBehavior),
                    MakeField("GuestBehavior", &RoomData::GuestBehavior),
                    MakeField("InteriorTemplate", &RoomData::InteriorTemplate, brindle::kAssetField)};
}

static auto FieldsOf(const RoomsMeta*) {
  return std::tuple{MakeField("Rooms", &RoomsMeta::Rooms)};
}

static auto FieldsOf(const VelloranRules*) {
  return std::tuple{MakeField("FromLevel", &VelloranRules::FromLevel),
                    MakeField("A1", &VelloranRules::A1),
                    MakeField("A2", &VelloranRules::A2),
                    MakeField("BottomCap", &VelloranRules::BottomCap)};
}

static auto FieldsOf(const FloorHeightMilestone*) {
  return std::tuple{MakeField("Level", &FloorHeightMilestone::Level),
                    MakeField("Params", &FloorHeightMilestone::Params)};
}

// None of these entries is optional, so a category that has no use for one of them must still
// carry the key. The first absent one in this order is the one reported.
static auto FieldsOf(const RoomCategoryEconomy*) {
  return std::tuple{MakeField("Category", &RoomCategoryEconomy::Category),
                    MakeField("BaseProduction", &RoomCategoryEconomy::BaseProduction),
                    MakeField("BaseSpeed", &RoomCategoryEconomy::BaseSpeed),
                    MakeField("BasePrice", &RoomCategoryEconomy::BasePrice),
                    MakeField("Speed", &RoomCategoryEconomy::Speed),
                    MakeField("Production", &RoomCategoryEconomy::Production),
                    MakeField("Price", &RoomCategoryEconomy::Price),
                    MakeField("WorkersAmountMilestones", &RoomCategoryEconomy::WorkersAmountMilestones),
                    MakeField("MovementSpeedMilestones", &RoomCategoryEconomy::MovementSpeedMilestones),
                    MakeField("UpgradeVelloranOverrides", &RoomCategoryEconomy::UpgradeVelloranOverrides)};
}

static auto FieldsOf(const FloorEconomy*) {
  return std::tuple{MakeField("Level", &FloorEconomy::Level),
                    MakeField("PriceIncrement", &FloorEconomy::PriceIncrement),
                    MakeField("LoadCapacity", &FloorEconomy::LoadCapacity),
                    MakeField("ServiceSpeed", &FloorEconomy::ServiceSpeed)};
}

static auto FieldsOf(const ExpertUpgradeCost*) {
  return std::tuple{MakeField("CardCost", &ExpertUpgradeCost::CardCost),
                    MakeField("CommonPrice", &ExpertUpgradeCost::CommonPrice),
                    MakeField("RarePrice", &ExpertUpgradeCost::RarePrice),
                    MakeField("EpicPrice", &ExpertUpgradeCost::EpicPrice),
                    MakeField("LegendaryPrice", &ExpertUpgradeCost::LegendaryPrice)};
}

// One key here begins with a lower-case letter. Keys are compared exactly, so tidying its spelling
// would make files that use it fail with a missing member.
static auto FieldsOf(const EconomyMeta*) {
  return std::tuple{MakeField("RoomCategoryEconomy", &EconomyMeta::RoomCategoryEconomy),
                    MakeField("FloorEconomy", &EconomyMeta::FloorEconomy),
                    MakeField("happinessEventGemCosts", &EconomyMeta::happinessEventGemCosts),
                    MakeField("ExpertUpgradeCosts", &EconomyMeta::ExpertUpgradeCosts)};
}

static auto FieldsOf(const UpgradeParameter*) {
  return std::tuple{MakeField("Name", &UpgradeParameter::Name),
                    MakeField("UpgradeType", &UpgradeParameter::UpgradeType),
                    MakeField("Icon", &UpgradeParameter::Icon, brindle::kAssetField),
                    MakeField("IsCurrency", &UpgradeParameter::IsCurrency)};
}

static auto FieldsOf(const BoostableParameter*) {
  return std::tuple{MakeField("Name", &BoostableParameter::Name),
                    MakeField("ParameterType", &BoostableParameter::ParameterType),
                    MakeField("Icon", &BoostableParameter::Icon, brindle::kAssetField),
                    MakeField("IsPercentage", &BoostableParameter::IsPercentage),
                    MakeField("IncrementPerLevel", &BoostableParameter::IncrementPerLevel),
                    MakeField("FavoriteIncrementPerLevel", &BoostableParameter::FavoriteIncrementPerLevel),
                    MakeField("BaseValue", &BoostableParameter::BaseValue)};
}

static auto FieldsOf(const UpgradesMeta*) {
  return std::tuple{MakeField("ResidentialParameters", &UpgradesMeta::ResidentialParameters),
                    MakeField("BankParameters", &UpgradesMeta::BankParameters),
                    MakeField("CommercialParameters", &UpgradesMeta::CommercialParameters),
                    MakeField("HappinessParameters", &UpgradesMeta::HappinessParameters),
                    MakeField("ElevatorParameters", &UpgradesMeta::ElevatorParameters),
                    MakeField("GeneralBoosts", &UpgradesMeta::GeneralBoosts)};
}

static auto FieldsOf(const GradientKey*) {
  return std::tuple{MakeField("Time", &GradientKey::Time),
                    MakeField("Color", &GradientKey::Color)};
}

static auto FieldsOf(const ColorGradient*) {
  return std::tuple{MakeField("Keys", &ColorGradient::Keys)};
}

static auto FieldsOf(const ColorSet*) {
  return std::tuple{MakeField("Primary", &ColorSet::Primary),
                    MakeField("Secondary", &ColorSet::Secondary),
                    MakeField("Weight", &ColorSet::Weight),
                    MakeField("WorkerOnly", &ColorSet::WorkerOnly)};
}

static auto FieldsOf(const HairStyle*) {
  return std::tuple{MakeField("Front", &HairStyle::Front, brindle::kAssetField),
                    MakeField("Back", &HairStyle::Back, brindle::kAssetField),
                    MakeField("Weight", &HairStyle::Weight),
                    MakeField("HatCompatible", &HairStyle::HatCompatible)};
}

static auto FieldsOf(const ClothStyle*) {
  return std::tuple{MakeField("Image", &ClothStyle::Image, brindle::kAssetField),
                    MakeField("NoSleeves", &ClothStyle::NoSleeves),
                    MakeField("Female", &ClothStyle::Female),
                    MakeField("Male", &ClothStyle::Male),
                    MakeField("Weight", &ClothStyle::Weight)};
}

static auto FieldsOf(const ColorsMeta*) {
  return std::tuple{MakeField("DefaultOutlineColor", &ColorsMeta::DefaultOutlineColor),
                    MakeField("SkinColorGradient", &ColorsMeta::SkinColorGradient),
                    MakeField("HairColorGradient", &ColorsMeta::HairColorGradient),
                    MakeField("HairColorSets", &ColorsMeta::HairColorSets),
                    MakeField("TopColorSets", &ColorsMeta::TopColorSets),
                    MakeField("BottomColorSets", &ColorsMeta::BottomColorSets),
                    MakeField("EarringColors", &ColorsMeta::EarringColors),
                    MakeField("MaleHairStyles", &ColorsMeta::MaleHairStyles),
                    MakeField("FemaleHairStyles", &ColorsMeta::FemaleHairStyles),
                    MakeField("TopStyles", &ColorsMeta::TopStyles),
                    MakeField("BottomStyles", &ColorsMeta::BottomStyles),
                    MakeField("Glasses", &ColorsMeta::Glasses, brindle::kAssetField),
                    MakeField("Moustaches", &ColorsMeta::Moustaches, brindle::kAssetField),
                    MakeField("Beards", &ColorsMeta::Beards, brindle::kAssetField),
                    MakeField("Earrings", &ColorsMeta::Earrings, brindle::kAssetField),
                    MakeField("WorkerVest", &ColorsMeta::WorkerVest, brindle::kAssetField),
                    MakeField("ExpertVest", &ColorsMeta::ExpertVest, brindle::kAssetField)};
}

static auto FieldsOf(const CruiseData*) {
  return std::tuple{MakeField("CruiseName", &CruiseData::CruiseName),
                    MakeField("CapacityRequirement", &CruiseData::CapacityRequirement),
                    MakeField("MinutesDuration", &CruiseData::MinutesDuration),
                    MakeField("Rewards", &CruiseData::Rewards)};
}

static auto FieldsOf(const ArenaData*) {
  return std::tuple{MakeField("ArenaName", &ArenaData::ArenaName),
                    MakeField("WaterColorUp", &ArenaData::WaterColorUp),
                    MakeField("WaterColorDown", &ArenaData::WaterColorDown),
                    MakeField("Cruises", &ArenaData::Cruises),
                    MakeField("MapViewTemplate", &ArenaData::MapViewTemplate, brindle::kAssetField),
                    MakeField("MinimumShipId", &ArenaData::MinimumShipId)};
}

static auto FieldsOf(const CruisesMeta*) {
  return std::tuple{MakeField("Arenas", &CruisesMeta::Arenas)};
}

static auto FieldsOf(const ExpertPrize*) {
  return std::tuple{MakeField("Chance", &ExpertPrize::Chance),
                    MakeField("ExpertRarity", &ExpertPrize::ExpertRarity)};
}

static auto FieldsOf(const CurrencyPrize*) {
  return std::tuple{MakeField("Chance", &CurrencyPrize::Chance),
                    MakeField("CurrencyType", &CurrencyPrize::CurrencyType),
                    MakeField("MinAmount", &CurrencyPrize::MinAmount),
                    MakeField("MaxAmount", &CurrencyPrize::MaxAmount)};
}

static auto FieldsOf(const RewardChest*) {
  return std::tuple{MakeField("Name", &RewardChest::Name),
                    MakeField("Type", &RewardChest::Type),
                    MakeField("Thumbnail", &RewardChest::Thumbnail, brindle::kAssetField),
                    MakeField("CurrencyPrizes", &RewardChest::CurrencyPrizes),
                    MakeField("ExpertsPrizes", &RewardChest::ExpertsPrizes),
                    MakeField("MaxUniqueExperts", &RewardChest::MaxUniqueExperts),
                    MakeField("TotalCards", &RewardChest::TotalCards),
                    MakeField("MustIncludeExpert", &RewardChest::MustIncludeExpert)};
}

static auto FieldsOf(const ArenaChests*) {
  return std::tuple{MakeField("NiceName", &ArenaChests::NiceName),
                    MakeField("Chests", &ArenaChests::Chests)};
}

static auto FieldsOf(const ExpertMeta*) {
  return std::tuple{MakeField("Name", &ExpertMeta::Name),
                    MakeField("Rarity", &ExpertMeta::Rarity),
                    MakeField("RoomCategory", &ExpertMeta::RoomCategory),
                    MakeField("Female", &ExpertMeta::Female),
                    MakeField("CardSprite", &ExpertMeta::CardSprite, brindle::kAssetField),
                    MakeField("HumanTemplate", &ExpertMeta::HumanTemplate, brindle::kAssetField),
                    MakeField("FavoriteQuote", &ExpertMeta::FavoriteQuote),
                    MakeField("Parameter", &ExpertMeta::Parameter)};
}

static auto FieldsOf(const ArenaExperts*) {
  return std::tuple{MakeField("Experts", &ArenaExperts::Experts)};
}

static auto FieldsOf(const RewardsMeta*) {
  return std::tuple{MakeField("OtherRewards", &RewardsMeta::OtherRewards),
                    MakeField("ArenaChests", &RewardsMeta::ArenaChests),
                    MakeField("ArenaExperts", &RewardsMeta::ArenaExperts)};
}

// The asset rule does more than label the member: it sends the value through the reader that
// refuses an empty string. Without the rule, an empty name would be accepted as a plain string.
static auto FieldsOf(const ShipParts*) {
  return std::tuple{MakeField("TopSprite", &ShipParts::TopSprite, brindle::kAssetField),
                    MakeField("MidSprite", &ShipParts::MidSprite, brindle::kAssetField),
                    MakeField("BottomSprite", &ShipParts::BottomSprite, brindle::kAssetField)};
}

static auto FieldsOf(const ShipProduct*) {
  return std::tuple{MakeField("Name", &ShipProduct::Name),
                    MakeField("ShipID", &ShipProduct::ShipID),
                    MakeField("MaxFloors", &ShipProduct::MaxFloors),
                    MakeField("UniqueFloors", &ShipProduct::UniqueFloors),
                    MakeField("MaxCapacity", &ShipProduct::MaxCapacity),
                    MakeField("TopViewSprite", &ShipProduct::TopViewSprite, brindle::kAssetField),
                    MakeField("SideViewSprite", &ShipProduct::SideViewSprite, brindle::kAssetField),
                    MakeField("PortWidthModifier", &ShipProduct::PortWidthModifier),
                    MakeField("ShipsReturnHeight", &ShipProduct::ShipsReturnHeight),
                    MakeField("Price", &ShipProduct::Price),
                    MakeField("ShipParts", &ShipProduct::ShipParts)};
}

static auto FieldsOf(const ShipsMeta*) {
  return std::tuple{MakeField("Ships", &ShipsMeta::Ships)};
}

static auto FieldsOf(const RarityColors*) {
  return std::tuple{MakeField("Rarity", &RarityColors::Rarity),
                    MakeField("Color", &RarityColors::Color),
                    MakeField("SubColor", &RarityColors::SubColor)};
}

static auto FieldsOf(const StylingMeta*) {
  return std::tuple{MakeField("RarityColors", &StylingMeta::RarityColors),
                    MakeField("UpgradeIcon", &StylingMeta::UpgradeIcon, brindle::kAssetField),
                    MakeField("CoinIcon", &StylingMeta::CoinIcon, brindle::kAssetField),
                    MakeField("GemIcon", &StylingMeta::GemIcon, brindle::kAssetField),
                    MakeField("ScienceIcon", &StylingMeta::ScienceIcon, brindle::kAssetField),
                    MakeField("RVIcon", &StylingMeta::RVIcon, brindle::kAssetField),
                    MakeField("CoinCard", &StylingMeta::CoinCard, brindle::kAssetField),
                    MakeField("GemCard", &StylingMeta::GemCard, brindle::kAssetField),
                    MakeField("ScienceCard", &StylingMeta::ScienceCard, brindle::kAssetField),
                    MakeField("UnknownCard", &StylingMeta::UnknownCard, brindle::kAssetField),
                    MakeField("HappinessTitleIcon", &StylingMeta::HappinessTitleIcon, brindle::kAssetField),
                    MakeField("BankTitleIcon", &StylingMeta::BankTitleIcon, brindle::kAssetField),
                    MakeField("ResidentialTitleIcon", &StylingMeta::ResidentialTitleIcon, brindle::kAssetField),
                    MakeField("CommercialTitleIcon", &StylingMeta::CommercialTitleIcon, brindle::kAssetField),
                    MakeField("ElevatorTitleIcon", &StylingMeta::ElevatorTitleIcon, brindle::kAssetField),
                    MakeField("HappinessIcon", &StylingMeta::HappinessIcon, brindle::kAssetField),
                    MakeField("GenericExpertIcon", &StylingMeta::GenericExpertIcon, brindle::kAssetField),
                    MakeField("CardsIcon", &StylingMeta::CardsIcon, brindle::kAssetField),
                    MakeField("CoinCardIcon", &StylingMeta::CoinCardIcon, brindle::kAssetField),
                    MakeField("NormalTextColor", &StylingMeta::NormalTextColor),
                    MakeField("GoodTextColor", &StylingMeta::GoodTextColor)};
}

// CooldownTime may be left out, the one such entry in these tables. The member then keeps the
// value a new HappinessEventMeta starts with.
static auto FieldsOf(const HappinessEventMeta*) {
  return std::tuple{MakeField("Name", &HappinessEventMeta::Name),
                    MakeField("Currency", &HappinessEventMeta::Currency),
                    MakeField("GemPrice", &HappinessEventMeta::GemPrice),
                    MakeField("CooldownTime", &HappinessEventMeta::CooldownTime, brindle::kOptionalField),
                    MakeField("AnimationTemplate", &HappinessEventMeta::AnimationTemplate, brindle::kAssetField),
                    MakeField("EventIcon", &HappinessEventMeta::EventIcon, brindle::kAssetField),
                    MakeField("EventsCount", &HappinessEventMeta::EventsCount)};
}

static auto FieldsOf(const HappinessEventsMeta*) {
  return std::tuple{MakeField("Events", &HappinessEventsMeta::Events)};
}

namespace {

using json = nlohmann::json;

// Carries a fault from any depth of the readers up to ParseFile, which adds the file name. It does
// not derive from std::exception, so a handler for that type would let it pass.
struct ConfigFault {
  std::string path;
  std::string reason;
};

// Being noreturn, it lets the readers go on after a failed check without an else: the lines below
// run on valid input alone.
[[noreturn]] void Fail(std::string path, std::string reason) { throw ConfigFault{std::move(path), std::move(reason)}; }

// Builds the dotted path of a member: "Rooms[2]" and "Name" give "Rooms[2].Name". At the top of a
// file the path is empty and the name stands without a leading dot.
std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// Indexes count from zero, so the first entry of Rooms is reported as "Rooms[0]".
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Joins the names for a message: three of them read "A, B or C", two read "A or B", and one stands
// alone. The list comes from the enum's own table, so a new name there appears here too.
template <typename E>
std::string ExpectedNames() {
  std::string text;
  const auto& names = EnumNames<E>::Names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text;
}

// --- values ---

void Read(const json& j, const std::string& path, std::string& out) {
  // Nothing is converted: a number or null where a text belongs is a fault, not its printed form.
  if (!j.is_string()) Fail(path, "must be a string");
  out = j.get<std::string>();
}

void Read(const json& j, const std::string& path, bool& out) {
  if (!j.is_boolean()) Fail(path, "must be true or false");
  out = j.get<bool>();
}

// Accepts whole numbers however JSON wrote them, so 3 and 3.0 both give 3. A value of 3.5 fails as
// not whole, while 3000000000 fails with the range message.
void Read(const json& j, const std::string& path, int& out) {
  // Both limits of a 32-bit int have an exact double form, so comparing against them loses nothing
  // at the edges.
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  // The library's is_number_integer is true for unsigned values as well, so those are excluded
  // here and get their own branch.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    const auto v = j.get<std::int64_t>();
    if (v >= lo && v <= hi) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_unsigned()) {
    // Read as unsigned because a value above the signed 64-bit maximum would otherwise turn
    // negative and might slip under the upper limit.
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(hi)) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    // The range has to be tested before the cast, since converting a double that does not fit into
    // an int is undefined behaviour.
    if (std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi) {
      out = static_cast<int>(v);
      return;
    }
    // Separates the two faults of a fractional type: 2.5 stops here, while a whole but oversized
    // 1e10 goes on to the range message at the end.
    if (!std::isfinite(v) || v != std::trunc(v)) Fail(path, "must be a whole number");
  } else {
    Fail(path, "must be a whole number");
  }
  // Reached by whole numbers outside the range, whichever of the three branches they came through.
  Fail(path, "must be a whole number from -2147483648 to 2147483647");
}

// Integers are welcome too and become doubles; beyond 2^53 they may lose their last digits without
// a fault.
void Read(const json& j, const std::string& path, double& out) {
  if (!j.is_number()) Fail(path, "must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) Fail(path, "must be a finite number");
  out = v;
}

void Read(const json& j, const std::string& path, float& out) {
  double v = 0.0;
  // The double reader does the type and finiteness checks. What is left is the size, tested before
  // the cast because narrowing a value outside the float range is undefined. Precision may still
  // drop: 0.1 becomes the nearest float.
  Read(j, path, v);
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) Fail(path, "must be within float range");
  out = static_cast<float>(v);
}

void Read(const json& j, const std::string& path, Color& out) {
  // A value that is not a string and a string that does not parse end in the same fault below, so
  // the message shows the expected form for both.
  if (j.is_string())
    if (auto c = Color::Parse(j.get<std::string>())) {
      out = *c;
      return;
    }
  Fail(path, "must be a colour \"#RRGGBBAA\"");
}

// Enums are written by name, and a number is refused even if it equals a value, so renumbering an
// enum does not change what a file means. The constraint keeps this template from competing for
// records and lists.
template <typename E>
  requires std::is_enum_v<E>
void Read(const json& j, const std::string& path, E& out) {
  if (!j.is_string()) Fail(path, "must be a " + std::string(EnumNames<E>::TypeName) + " name (" + ExpectedNames<E>() + ")");
  const auto name = j.get<std::string>();
  const auto value = Parse<E>(name);
  // Quotes the unknown name next to the accepted ones, so a misspelling can be corrected from the
  // message alone.
  if (!value)
    Fail(path, "unknown " + std::string(EnumNames<E>::TypeName) + " '" + name + "' (expected " + ExpectedNames<E>() + ")");
  out = *value;
}

// An asset id: a string naming a picture or template, never empty.
struct Asset {
  // A reference, so the id lands in the record itself. The wrapper exists to give asset ids a type
  // of their own, which lets overload resolution choose the stricter reader.
  AssetId& id;
};
void Read(const json& j, const std::string& path, Asset out) {
  // The string reader runs first, so a value of the wrong type gets the message about strings and
  // an empty one the message about assets.
  Read(j, path, out.id);
  if (out.id.empty()) Fail(path, "must name an asset");
}

// Declared ahead: the list and member templates below must see every record's reader.
template <typename T>
void Read(const json& j, const std::string& path, std::vector<T>& out);
template <brindle::HasFields T>
void Read(const json& j, const std::string& path, T& r);
// These two have readers written by hand, since a field table cannot describe them: in one the
// type behind a key depends on another member, in the other the keys are data themselves.
void Read(const json& j, const std::string& path, CruiseReward& r);
void Read(const json& j, const std::string& path, std::map<CurrencyTypes, AssetId>& r);


// The members of one JSON object, read by exact name; members nobody asked for are faults.
class Obj {
 public:
  // Keeps a reference to the JSON value, which must outlive this object, and its own copy of the
  // path. Refusing anything but an object here lets the other methods look names up without
  // checking again.
  Obj(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) Fail(path_, "must be an object");
  }

  template <typename T>
  void Get(const char* name, T&& out) {
    // Noted before the lookup and kept for Finish, which treats any name not noted as unknown.
    seen_.insert(name);
    const auto it = j_.find(name);
    if (it == j_.end()) Fail(Join(path_, name), "missing");
    // Forwarding lets one method serve both plain members, passed as references, and the temporary
    // asset wrappers, which the readers take by value.
    Read(*it, Join(path_, name), std::forward<T>(out));
  }

  template <typename T>
  void Optional(const char* name, T&& out) {
    seen_.insert(name);
    const auto it = j_.find(name);
    // An absent member leaves out untouched, so its default is whatever it held before. A member
    // that is present gets the full check, and an explicit null is a fault, not a way to leave it
    // out.
    if (it != j_.end()) Read(*it, Join(path_, name), std::forward<T>(out));
  }

  // The struct is named with its namespace because inside this class the method of the same name
  // hides it.
  void Asset(const char* name, AssetId& out) { Get(name, lido::Asset{out}); }

  const json& Raw(const char* name) {
    seen_.insert(name);
    const auto it = j_.find(name);
    if (it == j_.end()) Fail(Join(path_, name), "missing");
    return *it;
  }

  const std::string& Path() const { return path_; }

  // Call after the members are read: a misspelt optional member would otherwise be ignored.
  void Finish() const {
    // Stops at the first unknown key. The library keeps object keys sorted, so that is the first
    // in alphabetical order and not in the order of the file.
    for (const auto& item : j_.items())
      if (!seen_.count(item.key())) Fail(Join(path_, item.key()), "unknown member");
  }

 private:
  const json& j_;
  std::string path_;
  std::set<std::string, std::less<>> seen_;
};

template <typename T>
void Read(const json& j, const std::string& path, std::vector<T>& out) {
  if (!j.is_array()) Fail(path, "must be a list");
  // Clearing before the resize makes every element new. Without it, an element already in the list
  // could keep an old value for an optional member that its record leaves out.
  out.clear();
  out.resize(j.size());
  // Entries are read in order and the index joins the path, so a fault in the second entry of Keys
  // reads "Keys[1].Time". A fault leaves the list half filled, which does no harm because the load
  // then returns no model.
  for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], At(path, i), out[i]);
}

// A list of asset ids.
struct AssetList {
  std::vector<AssetId>& ids;
};
void Read(const json& j, const std::string& path, AssetList out) {
  if (!j.is_array()) Fail(path, "must be a list");
  // An empty list is accepted; the check for an empty name applies to the entries, so ["a", ""]
  // fails at index 1.
  out.ids.assign(j.size(), {});
  for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], At(path, i), Asset{out.ids[i]});
}

// --- records ---

// A record is read member by member as its table lists them; members it does not list are faults.
template <brindle::HasFields T>
void Read(const json& j, const std::string& path, T& r) {
  Obj o(j, path);
  // Runs once for each table entry in table order, so a record with several faults reports the one
  // listed first. The return statements inside leave the lambda for that field, not the reader.
  brindle::ForEachField<T>([&](const auto& field) {
    using M = typename std::decay_t<decltype(field)>::Type;
    auto& member = field.Of(r);
    // The type test happens at compile time because the asset wrappers bind to these two types and
    // would not compile for others. The rule itself is a run-time value, tested inside. An asset
    // rule also wins over the optional one, since the field is read as required before that rule
    // is looked at.
    if constexpr (std::is_same_v<M, std::vector<AssetId>>) {
      if (field.Rules.Asset) return o.Get(field.Name, AssetList{member});
    } else if constexpr (std::is_same_v<M, AssetId>) {
      if (field.Rules.Asset) return o.Asset(field.Name, member);
    }
    if (field.Rules.Optional) return o.Optional(field.Name, member);
    o.Get(field.Name, member);
  });
  // Has to follow the loop: called earlier, it would report listed members that had not been asked
  // for yet.
  o.Finish();
}

void Read(const json& j, const std::string& path, CruiseReward& r) {
  Obj o(j, path);
  // Kind is read first because it decides how the next value is understood.
  o.Get("Kind", r.Kind);
  // Both kinds use the key "Rarity". For RarityQuantity its value is the name of a rarity; for
  // another kind it is read into Currency. The member not chosen keeps its initial value, so code
  // using a reward has to look at Kind first.
  if (r.Kind == CruiseReward::Kinds::RarityQuantity)
    o.Get("Rarity", r.Rarity);
  else
    o.Get("Rarity", r.Currency);
  o.Get("Amount", r.Amount);
  o.Finish();
}

// Keys are currency names: {"Coins": "thumb_coins", ...}.
void Read(const json& j, const std::string& path, std::map<CurrencyTypes, AssetId>& out) {
  if (!j.is_object()) Fail(path, "must be an object");
  out.clear();
  // The keys are data here, so the object is walked directly and the currency parser takes over
  // the check for unknown names. A currency that the object leaves out is no fault and simply has
  // no entry in the map.
  for (const auto& item : j.items()) {
    const std::string memberPath = Join(path, item.key());
    const auto currency = Parse<CurrencyTypes>(item.key());
    if (!currency) Fail(memberPath, "unknown CurrencyTypes '" + item.key() + "' (expected " + ExpectedNames<CurrencyTypes>() + ")");
    // Indexing the map creates the entry, and the asset reader then fills it or throws.
    Read(item.value(), memberPath, Asset{out[*currency]});
  }
}

// --- loading ---

struct FileFault {
  std::string file;
  // The finished report, file name included, which the loader hands back unchanged.
  std::string line;
};

// Finds the text, parses it, then reads it into the record. Whatever goes wrong with the text in
// these steps leaves as a FileFault, so the caller has one type to catch.
template <typename T>
void ParseFile(const std::map<std::string, std::string>& texts, const std::string& file, T& out) {
  const auto it = texts.find(file);
  if (it == texts.end()) throw FileFault{file, file + ": missing file"};
  json j;
  try {
    brindle::JsonLimits limits;
    limits.BracketIndices = true;
    // Parsing is bounded by the limits above. Crossing one raises its own exception type, whose
    // text is reported without the words about invalid JSON.
    j = brindle::JsonUtil::ParseBounded<json>(it->second, limits);
  } catch (const brindle::JsonLimitError& e) {
    throw FileFault{file, file + ": " + e.what()};
  } catch (const json::exception& e) {
    // A syntax error, or a number too large for a double (out_of_range.406).
    std::string message = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix: the rest names line and column.
    if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      message.erase(0, close + 2);
    // With the prefix gone, the report starts with the file, then "not valid JSON", then the
    // library's own account of where parsing stopped.
    throw FileFault{file, file + ": not valid JSON: " + message};
  }
  try {
    // The path starts empty, so names inside the file begin at its top-level members.
    Read(j, "", out);
  } catch (const ConfigFault& fault) {
    // A fault of the whole document has no path and gives "rooms.json: must be an object"; one
    // further in gives "rooms.json: Rooms: missing". The test avoids an empty part between two
    // colons.
    throw FileFault{file, fault.path.empty() ? file + ": " + fault.reason : file + ": " + fault.path + ": " + fault.reason};
  }
}

}  // namespace


// Returns either a complete model with an empty message, or no model and one line of explanation.
// A partly filled model does not get out: it is dropped on the first fault.
ConfigLoadResult LoadConfigurationFromTexts(const std::map<std::string, std::string>& files) {
  auto model = std::make_shared<MetaModel>();
  try {
    // The files are read in this fixed order and the first faulty one ends the load, so a later
    // file's faults show up once the earlier ones are mended. The names must equal the keys of the
    // map, without a folder.
    ParseFile(files, "rooms.json", model->RoomsMeta);
    ParseFile(files, "economy.json", model->EconomyMeta);
    ParseFile(files, "upgrades.json", model->UpgradesMeta);
    ParseFile(files, "colors.json", model->ColorsMeta);
    ParseFile(files, "cruises.json", model->CruisesMeta);
    ParseFile(files, "rewards.json", model->RewardsMeta);
    ParseFile(files, "ships.json", model->ShipsMeta);
    ParseFile(files, "styling.json", model->StylingMeta);
    ParseFile(files, "events.json", model->EventsMeta);
  } catch (const FileFault& fault) {
    return {nullptr, fault.line};
  }
  // Runs after all nine files have been read, because it is given the whole model and would
  // otherwise see empty sections.
  if (auto violation = ValidateConfiguration(*model)) return {nullptr, *violation};
  return {std::move(model), {}};
}

ConfigLoadResult LoadConfiguration(const std::filesystem::path& dirOrEmbedded) {
  // An empty path is the request for the built-in configuration, which then passes through the
  // same parsing and validation as a folder.
  if (dirOrEmbedded.empty()) return LoadConfigurationFromTexts(EmbeddedConfigTexts());
  std::error_code ec;
  // The overload with an error code does not throw: a path that is missing or cannot be examined
  // gives false and ends in the message below.
  if (!std::filesystem::is_directory(dirOrEmbedded, ec))
    return {nullptr, dirOrEmbedded.string() + ": not a configuration folder"};
  // The texts are all collected before any is parsed, so an unreadable file is reported ahead of a
  // JSON fault in another one.
  std::map<std::string, std::string> texts;
  for (const char* name : kConfigFiles) {
    const auto path = dirOrEmbedded / name;
    // A folder opens as an empty stream on some systems and would read as broken JSON.
    if (std::filesystem::is_directory(path, ec))
      return {nullptr, std::string(name) + ": is a folder, not a file: " + path.string()};
    // Binary mode hands the bytes over as they are on disk, without translating line ends.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, std::string(name) + ": cannot read " + path.string()};
    std::ostringstream text;
    text << in.rdbuf();
    // Stored under the bare file name, the key ParseFile looks for; the full path appears in the
    // messages above alone.
    texts[name] = text.str();
  }
  return LoadConfigurationFromTexts(texts);
}

const std::map<std::string, std::string>& EmbeddedConfigTexts() {
  // Built on the first call and kept from then on, so callers may hold the returned reference. The
  // language makes this first initialisation happen once even if several threads arrive together.
  static const std::map<std::string, std::string> texts = [] {
    std::map<std::string, std::string> result;
    // The stored size sets how much is copied, so the text needs no terminator and may contain
    // zero bytes.
    for (std::size_t i = 0; i < embedded::kConfigFileCount; ++i)
      result[embedded::kConfigFiles[i].Name] =
          std::string(embedded::kConfigFiles[i].Text, embedded::kConfigFiles[i].Size);
    return result;
  }();
  return texts;
}

}  // namespace lido
