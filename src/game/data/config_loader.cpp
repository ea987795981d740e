// Reading: each record is read member by member under its exact name; the first fault throws a
// ConfigFault carrying the member's path, which becomes the one-line report.
#include "game/data/config_loader.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "game/data/embedded_config.h"

namespace lido {

namespace {

using json = nlohmann::json;

// Thrown by the readers and caught in ParseFile, which puts the file name in front. The path is
// empty when the fault lies in the file's top-level value.
struct ConfigFault {
  std::string path;
  std::string reason;
};

// Being noreturn, it lets the readers go straight on after a failed check without an else branch.
[[noreturn]] void Fail(std::string path, std::string reason) { throw ConfigFault{std::move(path), std::move(reason)}; }

// The top-level record has an empty path, so its members get no leading dot: "" and "Ships" give
// "Ships", while "Ships[2]" and "Price" give "Ships[2].Price".
std::string Join(const std::string& path, std::string_view name) {
  return path.empty() ? std::string(name) : path + "." + std::string(name);
}

// The index counts from 0, so "Ships[2]" is the third entry of the list.
std::string At(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Lists an enum's accepted names for a report. Three names A, B and C come out as "A, B or C": the
// second gets a comma, and the last gets " or " because i + 1 equals the size. A single name gets
// no separator.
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
  // The type is checked before get, here and in the readers below, so a wrong type becomes a fault
  // with a path rather than an exception of the JSON library.
  if (!j.is_string()) Fail(path, "must be a string");
  out = j.get<std::string>();
}

void Read(const json& j, const std::string& path, bool& out) {
  if (!j.is_boolean()) Fail(path, "must be true or false");
  out = j.get<bool>();
}

void Read(const json& j, const std::string& path, int& out) {
  // A double holds both limits of int exactly, so the comparisons below lose nothing at the edges.
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  // The library answers is_number_integer for unsigned values too, and it stores non-negative
  // literals as unsigned. This branch therefore takes the negative ones, and the unsigned test
  // must stay in the condition.
  if (j.is_number_integer() && !j.is_number_unsigned()) {
    const auto v = j.get<std::int64_t>();
    if (v >= lo && v <= hi) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_unsigned()) {
    // Compared as unsigned: a literal above the signed 64-bit range would not survive a conversion
    // to int64_t.
    const auto v = j.get<std::uint64_t>();
    if (v <= static_cast<std::uint64_t>(hi)) {
      out = static_cast<int>(v);
      return;
    }
  } else if (j.is_number_float()) {
    // A whole number written as a float is accepted, so 3.0 and 1e3 read as 3 and 1000. The range
    // is checked before the cast, because converting an out-of-range double to int is undefined.
    const double v = j.get<double>();
    if (std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi) {
      out = static_cast<int>(v);
      return;
    }
    // Separates the two reasons for refusal: 2.5 is reported here as not whole, while 3e9 is whole
    // but too large and falls through to the range message below.
    if (!std::isfinite(v) || v != std::trunc(v)) Fail(path, "must be a whole number");
  } else {
    Fail(path, "must be a whole number");
  }
  // Reached by whole numbers outside int in each of the three branches, such as 3000000000.
  Fail(path, "must be a whole number from -2147483648 to 2147483647");
}

void Read(const json& j, const std::string& path, double& out) {
  // Integer literals pass as well, so a price may be written 5 or 5.0.
  if (!j.is_number()) Fail(path, "must be a number");
  const double v = j.get<double>();
  if (!std::isfinite(v)) Fail(path, "must be a finite number");
  out = v;
}

void Read(const json& j, const std::string& path, float& out) {
  double v = 0.0;
  // Goes through the double reader to share its type and finiteness checks. The magnitude is then
  // tested before narrowing: 1e39 is a valid double but exceeds the largest float, about 3.4e38.
  Read(j, path, v);
  if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) Fail(path, "must be within float range");
  out = static_cast<float>(v);
}

void Read(const json& j, const std::string& path, Color& out) {
  // A value that is not a string and a string that Parse refuses both fall through to the same
  // message, since the cure is the same.
  if (j.is_string())
    if (auto c = Color::Parse(j.get<std::string>())) {
      out = *c;
      return;
    }
  Fail(path, "must be a colour \"#RRGGBBAA\"");
}

// Reads any enum by name, so numbers are refused. It needs an EnumNames specialisation with
// TypeName and Names, and a matching Parse. The requires clause keeps this template from taking
// types that are not enums. Both messages list the accepted names, so a misspelling can be
// corrected from the report alone.
template <typename E>
  requires std::is_enum_v<E>
void Read(const json& j, const std::string& path, E& out) {
  if (!j.is_string()) Fail(path, "must be a " + std::string(EnumNames<E>::TypeName) + " name (" + ExpectedNames<E>() + ")");
  const auto name = j.get<std::string>();
  const auto value = Parse<E>(name);
  if (!value)
    Fail(path, "unknown " + std::string(EnumNames<E>::TypeName) + " '" + name + "' (expected " + ExpectedNames<E>() + ")");
  out = *value;
}

// An asset id: a string naming a picture or template, never empty.
struct Asset {
  // AssetId is only an alias of std::string, so overloading cannot tell an asset id from ordinary
  // text. Wrapping the target in this type selects the reader that refuses an empty string. It
  // holds a reference, so the id lands directly in the record.
  AssetId& id;
};
void Read(const json& j, const std::string& path, Asset out) {
  // The target is written before the emptiness check. That does no harm, because a fault makes the
  // loader drop the whole model.
  Read(j, path, out.id);
  if (out.id.empty()) Fail(path, "must name an asset");
}

template <typename T>
void Read(const json& j, const std::string& path, std::vector<T>& out);
// Declared ahead: the list and member templates below must see every record's reader.
void Read(const json& j, const std::string& path, RoomData& r);
void Read(const json& j, const std::string& path, RoomsMeta& r);
void Read(const json& j, const std::string& path, VelloranRules& r);
void Read(const json& j, const std::string& path, FloorHeightMilestone& r);
void Read(const json& j, const std::string& path, RoomCategoryEconomy& r);
void Read(const json& j, const std::string& path, FloorEconomy& r);
void Read(const json& j, const std::string& path, ExpertUpgradeCost& r);
void Read(const json& j, const std::string& path, EconomyMeta& r);
void Read(const json& j, const std::string& path, UpgradeParameter& r);
void Read(const json& j, const std::string& path, BoostableParameter& r);
void Read(const json& j, const std::string& path, UpgradesMeta& r);
void Read(const json& j, const std::string& path, GradientKey& r);
void Read(const json& j, const std::string& path, ColorGradient& r);
void Read(const json& j, const std::string& path, ColorSet& r);
void Read(const json& j, const std::string& path, HairStyle& r);
void Read(const json& j, const std::string& path, ClothStyle& r);
void Read(const json& j, const std::string& path, ColorsMeta& r);
void Read(const json& j, const std::string& path, CruiseReward& r);
void Read(const json& j, const std::string& path, CruiseData& r);
void Read(const json& j, const std::string& path, ArenaData& r);
void Read(const json& j, const std::string& path, CruisesMeta& r);
void Read(const json& j, const std::string& path, ExpertPrize& r);
void Read(const json& j, const std::string& path, CurrencyPrize& r);
void Read(const json& j, const std::string& path, RewardChest& r);
void Read(const json& j, const std::string& path, ArenaChests& r);
void Read(const json& j, const std::string& path, ExpertMeta& r);
void Read(const json& j, const std::string& path, ArenaExperts& r);
void Read(const json& j, const std::string& path, std::map<CurrencyTypes, AssetId>& r);
void Read(const json& j, const std::string& path, RewardsMeta& r);
void Read(const json& j, const std::string& path, ShipParts& r);
void Read(const json& j, const std::string& path, ShipProduct& r);
void Read(const json& j, const std::string& path, ShipsMeta& r);
void Read(const json& j, const std::string& path, RarityColors& r);
void Read(const json& j, const std::string& path, StylingMeta& r);
void Read(const json& j, const std::string& path, HappinessEventMeta& r);
void Read(const json& j, const std::string& path, HappinessEventsMeta& r);


// The members of one JSON object, read by exact name; members nobody asked for are faults.
class Obj {
 public:
  // Keeps a reference to the JSON value, which must outlive this object; the readers use it only
  // as a local. Refusing anything but an object here lets the later lookups assume one.
  Obj(const json& j, std::string path) : j_(j), path_(std::move(path)) {
    if (!j_.is_object()) Fail(path_, "must be an object");
  }

  // Reads a required member. The forwarding reference lets one template serve both plain record
  // members and temporary wrappers such as AssetList, and the type of out picks the Read overload.
  // The name is matched exactly, upper and lower case included.
  template <typename T>
  void Get(const char* name, T&& out) {
    seen_.insert(name);
    const auto it = j_.find(name);
    if (it == j_.end()) Fail(Join(path_, name), "missing");
    Read(*it, Join(path_, name), std::forward<T>(out));
  }

  // Leaves out untouched when the member is absent, so the caller must put the default there
  // first. A member that is present is checked as strictly as a required one, and null does not
  // count as absent.
  template <typename T>
  void Optional(const char* name, T&& out) {
    seen_.insert(name);
    const auto it = j_.find(name);
    if (it != j_.end()) Read(*it, Join(path_, name), std::forward<T>(out));
  }

  // The struct is written lido::Asset because inside this class the plain name means this method.
  void Asset(const char* name, AssetId& out) { Get(name, lido::Asset{out}); }

  // Hands back the member unconverted for a caller that picks the reader itself. It is marked as
  // seen, so Finish accepts it. The reference lasts as long as the JSON value.
  const json& Raw(const char* name) {
    seen_.insert(name);
    const auto it = j_.find(name);
    if (it == j_.end()) Fail(Join(path_, name), "missing");
    return *it;
  }

  const std::string& Path() const { return path_; }

  // Call after the members are read: a misspelt optional member would otherwise be ignored.
  void Finish() const {
    // Compares the object with the names recorded by the getters, optional ones included. A new
    // field in a record therefore needs its own Get or Optional call, or files that contain it are
    // refused.
    for (const auto& item : j_.items())
      if (!seen_.count(item.key())) Fail(Join(path_, item.key()), "unknown member");
  }

 private:
  const json& j_;
  std::string path_;
  // Names asked for so far, whether or not the object has them.
  std::set<std::string, std::less<>> seen_;
};

// Reads a list of any type that has a reader. An empty list is accepted, and file order is kept.
template <typename T>
void Read(const json& j, const std::string& path, std::vector<T>& out) {
  if (!j.is_array()) Fail(path, "must be a list");
  // Clearing before the resize makes every element start from its defaults, so nothing from an
  // earlier content of the list survives.
  out.clear();
  out.resize(j.size());
  // The first faulty element ends the read, and its index goes into the path.
  for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], At(path, i), out[i]);
}

// A list of asset ids.
struct AssetList {
  // Marks a list whose entries must not be empty. A plain vector of AssetId would go to the
  // general list reader, which treats each entry as ordinary text and accepts "".
  std::vector<AssetId>& ids;
};
void Read(const json& j, const std::string& path, AssetList out) {
  if (!j.is_array()) Fail(path, "must be a list");
  out.ids.assign(j.size(), {});
  for (std::size_t i = 0; i < j.size(); ++i) Read(j[i], At(path, i), Asset{out.ids[i]});
}

// --- records ---

void Read(const json& j, const std::string& path, RoomData& r) {
  // The record readers share one pattern: Obj refuses anything but an object, each member is
  // fetched by name, and Finish refuses what is left over. Leaving out Finish would let misspelt
  // or outdated members pass silently.
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("RoomCategory", r.RoomCategory);
  o.Get("WorkerBehavior", r.WorkerBehavior);
  o.Get("GuestBehavior", r.GuestBehavior);
  o.Asset("InteriorTemplate", r.InteriorTemplate);
  o.Finish();
}

void Read(const json& j, const std::string& path, RoomsMeta& r) {
  Obj o(j, path);
  o.Get("Rooms", r.Rooms);
  o.Finish();
}

void Read(const json& j, const std::string& path, VelloranRules& r) {
  Obj o(j, path);
  o.Get("FromLevel", r.FromLevel);
  o.Get("A1", r.A1);
  o.Get("A2", r.A2);
  o.Get("BottomCap", r.BottomCap);
  o.Finish();
}

void Read(const json& j, const std::string& path, FloorHeightMilestone& r) {
  Obj o(j, path);
  o.Get("Level", r.Level);
  o.Get("Params", r.Params);
  o.Finish();
}

void Read(const json& j, const std::string& path, RoomCategoryEconomy& r) {
  Obj o(j, path);
  // The category is an ordinary member of the record, not a key, so this reader does not notice
  // two entries for the same category.
  o.Get("Category", r.Category);
  o.Get("BaseProduction", r.BaseProduction);
  o.Get("BaseSpeed", r.BaseSpeed);
  o.Get("BasePrice", r.BasePrice);
  o.Get("Speed", r.Speed);
  o.Get("Production", r.Production);
  o.Get("Price", r.Price);
  o.Get("WorkersAmountMilestones", r.WorkersAmountMilestones);
  o.Get("MovementSpeedMilestones", r.MovementSpeedMilestones);
  o.Get("UpgradeVelloranOverrides", r.UpgradeVelloranOverrides);
  o.Finish();
}

void Read(const json& j, const std::string& path, FloorEconomy& r) {
  Obj o(j, path);
  o.Get("Level", r.Level);
  o.Get("PriceIncrement", r.PriceIncrement);
  o.Get("LoadCapacity", r.LoadCapacity);
  o.Get("ServiceSpeed", r.ServiceSpeed);
  o.Finish();
}

void Read(const json& j, const std::string& path, ExpertUpgradeCost& r) {
  Obj o(j, path);
  o.Get("CardCost", r.CardCost);
  o.Get("CommonPrice", r.CommonPrice);
  o.Get("RarePrice", r.RarePrice);
  o.Get("EpicPrice", r.EpicPrice);
  o.Get("LegendaryPrice", r.LegendaryPrice);
  o.Finish();
}

void Read(const json& j, const std::string& path, EconomyMeta& r) {
  Obj o(j, path);
  o.Get("RoomCategoryEconomy", r.RoomCategoryEconomy);
  o.Get("FloorEconomy", r.FloorEconomy);
  // This name starts in lower case, and since names match exactly the file must spell it the same
  // way.
  o.Get("happinessEventGemCosts", r.happinessEventGemCosts);
  o.Get("ExpertUpgradeCosts", r.ExpertUpgradeCosts);
  o.Finish();
}

void Read(const json& j, const std::string& path, UpgradeParameter& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("UpgradeType", r.UpgradeType);
  // Asset rather than Get, so an empty icon id is refused at load instead of reaching the code
  // that draws it.
  o.Asset("Icon", r.Icon);
  o.Get("IsCurrency", r.IsCurrency);
  o.Finish();
}

void Read(const json& j, const std::string& path, BoostableParameter& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("ParameterType", r.ParameterType);
  o.Asset("Icon", r.Icon);
  o.Get("IsPercentage", r.IsPercentage);
  o.Get("IncrementPerLevel", r.IncrementPerLevel);
  o.Get("FavoriteIncrementPerLevel", r.FavoriteIncrementPerLevel);
  o.Get("BaseValue", r.BaseValue);
  o.Finish();
}

void Read(const json& j, const std::string& path, UpgradesMeta& r) {
  Obj o(j, path);
  o.Get("ResidentialParameters", r.ResidentialParameters);
  o.Get("BankParameters", r.BankParameters);
  o.Get("CommercialParameters", r.CommercialParameters);
  o.Get("HappinessParameters", r.HappinessParameters);
  o.Get("ElevatorParameters", r.ElevatorParameters);
  o.Get("GeneralBoosts", r.GeneralBoosts);
  o.Finish();
}

void Read(const json& j, const std::string& path, GradientKey& r) {
  Obj o(j, path);
  // Time is taken as it stands, without a check that it lies between 0 and 1.
  o.Get("Time", r.Time);
  o.Get("Color", r.Color);
  o.Finish();
}

void Read(const json& j, const std::string& path, ColorGradient& r) {
  Obj o(j, path);
  // Keys stay in file order. ColorGradient::Evaluate expects them to ascend by Time, and this
  // reader does not sort them. An empty list also passes here, and Evaluate then gives opaque
  // black.
  o.Get("Keys", r.Keys);
  o.Finish();
}

void Read(const json& j, const std::string& path, ColorSet& r) {
  Obj o(j, path);
  o.Get("Primary", r.Primary);
  o.Get("Secondary", r.Secondary);
  // Weight is required in the file even though the struct has a default of 1; only members read
  // through Optional may be left out.
  o.Get("Weight", r.Weight);
  o.Get("WorkerOnly", r.WorkerOnly);
  o.Finish();
}

void Read(const json& j, const std::string& path, HairStyle& r) {
  Obj o(j, path);
  o.Asset("Front", r.Front);
  o.Asset("Back", r.Back);
  o.Get("Weight", r.Weight);
  o.Get("HatCompatible", r.HatCompatible);
  o.Finish();
}

void Read(const json& j, const std::string& path, ClothStyle& r) {
  Obj o(j, path);
  o.Asset("Image", r.Image);
  o.Get("NoSleeves", r.NoSleeves);
  o.Get("Female", r.Female);
  o.Get("Male", r.Male);
  o.Get("Weight", r.Weight);
  o.Finish();
}

void Read(const json& j, const std::string& path, ColorsMeta& r) {
  Obj o(j, path);
  o.Get("DefaultOutlineColor", r.DefaultOutlineColor);
  o.Get("SkinColorGradient", r.SkinColorGradient);
  o.Get("HairColorGradient", r.HairColorGradient);
  o.Get("HairColorSets", r.HairColorSets);
  o.Get("TopColorSets", r.TopColorSets);
  o.Get("BottomColorSets", r.BottomColorSets);
  o.Get("EarringColors", r.EarringColors);
  o.Get("MaleHairStyles", r.MaleHairStyles);
  o.Get("FemaleHairStyles", r.FemaleHairStyles);
  o.Get("TopStyles", r.TopStyles);
  o.Get("BottomStyles", r.BottomStyles);
  // These four lists go through AssetList so that each entry must name an asset. The lists
  // themselves may be empty.
  o.Get("Glasses", AssetList{r.Glasses});
  o.Get("Moustaches", AssetList{r.Moustaches});
  o.Get("Beards", AssetList{r.Beards});
  o.Get("Earrings", AssetList{r.Earrings});
  o.Asset("WorkerVest", r.WorkerVest);
  o.Asset("ExpertVest", r.ExpertVest);
  o.Finish();
}

void Read(const json& j, const std::string& path, CruiseReward& r) {
  Obj o(j, path);
  o.Get("Kind", r.Kind);
  // Kind has to be read first, because it decides what the "Rarity" member means. For
  // RarityQuantity it names a rarity; for any other kind the same member fills Currency. The field
  // not chosen keeps its earlier value, so code using a reward must look at Kind before either
  // one.
  if (r.Kind == CruiseReward::Kinds::RarityQuantity)
    o.Get("Rarity", r.Rarity);
  else
    o.Get("Rarity", r.Currency);
  o.Get("Amount", r.Amount);
  o.Finish();
}

void Read(const json& j, const std::string& path, CruiseData& r) {
  Obj o(j, path);
  o.Get("CruiseName", r.CruiseName);
  o.Get("CapacityRequirement", r.CapacityRequirement);
  // The unit is minutes, unlike the catalogue's CloseDelay, which is in seconds.
  o.Get("MinutesDuration", r.MinutesDuration);
  o.Get("Rewards", r.Rewards);
  o.Finish();
}

void Read(const json& j, const std::string& path, ArenaData& r) {
  Obj o(j, path);
  o.Get("ArenaName", r.ArenaName);
  o.Get("WaterColorUp", r.WaterColorUp);
  o.Get("WaterColorDown", r.WaterColorDown);
  o.Get("Cruises", r.Cruises);
  o.Asset("MapViewTemplate", r.MapViewTemplate);
  o.Get("MinimumShipId", r.MinimumShipId);
  o.Finish();
}

void Read(const json& j, const std::string& path, CruisesMeta& r) {
  Obj o(j, path);
  o.Get("Arenas", r.Arenas);
  o.Finish();
}

void Read(const json& j, const std::string& path, ExpertPrize& r) {
  Obj o(j, path);
  // Each prize is read on its own, so nothing here compares the chances within a chest or adds
  // them up.
  o.Get("Chance", r.Chance);
  o.Get("ExpertRarity", r.ExpertRarity);
  o.Finish();
}

void Read(const json& j, const std::string& path, CurrencyPrize& r) {
  Obj o(j, path);
  o.Get("Chance", r.Chance);
  o.Get("CurrencyType", r.CurrencyType);
  // The two amounts are read independently, and this reader does not compare them.
  o.Get("MinAmount", r.MinAmount);
  o.Get("MaxAmount", r.MaxAmount);
  o.Finish();
}

void Read(const json& j, const std::string& path, RewardChest& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("Type", r.Type);
  o.Asset("Thumbnail", r.Thumbnail);
  o.Get("CurrencyPrizes", r.CurrencyPrizes);
  o.Get("ExpertsPrizes", r.ExpertsPrizes);
  o.Get("MaxUniqueExperts", r.MaxUniqueExperts);
  o.Get("TotalCards", r.TotalCards);
  o.Get("MustIncludeExpert", r.MustIncludeExpert);
  o.Finish();
}

void Read(const json& j, const std::string& path, ArenaChests& r) {
  Obj o(j, path);
  o.Get("NiceName", r.NiceName);
  o.Get("Chests", r.Chests);
  o.Finish();
}

void Read(const json& j, const std::string& path, ExpertMeta& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("Rarity", r.Rarity);
  o.Get("RoomCategory", r.RoomCategory);
  o.Get("Female", r.Female);
  o.Asset("CardSprite", r.CardSprite);
  o.Asset("HumanTemplate", r.HumanTemplate);
  o.Get("FavoriteQuote", r.FavoriteQuote);
  o.Get("Parameter", r.Parameter);
  o.Finish();
}

void Read(const json& j, const std::string& path, ArenaExperts& r) {
  Obj o(j, path);
  o.Get("Experts", r.Experts);
  o.Finish();
}

// Keys are currency names: {"Coins": "thumb_coins", ...}.
void Read(const json& j, const std::string& path, std::map<CurrencyTypes, AssetId>& out) {
  // Obj is not used here because the member names are data rather than a fixed set. The loop below
  // takes over its job of refusing unknown names.
  if (!j.is_object()) Fail(path, "must be an object");
  out.clear();
  for (const auto& item : j.items()) {
    const std::string memberPath = Join(path, item.key());
    // The key must be the exact name of a currency. A key such as "Coin" where "Coins" is meant is
    // reported with the full list of accepted names.
    const auto currency = Parse<CurrencyTypes>(item.key());
    if (!currency) Fail(memberPath, "unknown CurrencyTypes '" + item.key() + "' (expected " + ExpectedNames<CurrencyTypes>() + ")");
    // Indexing creates the entry, and the Asset wrapper refuses an empty id. Currencies the file
    // leaves out are not reported and have no entry in the map, so a lookup has to allow for that.
    Read(item.value(), memberPath, Asset{out[*currency]});
  }
}

void Read(const json& j, const std::string& path, RewardsMeta& r) {
  Obj o(j, path);
  o.Get("OtherRewards", r.OtherRewards);
  o.Get("ArenaChests", r.ArenaChests);
  o.Get("ArenaExperts", r.ArenaExperts);
  o.Finish();
}

void Read(const json& j, const std::string& path, ShipParts& r) {
  Obj o(j, path);
  o.Asset("TopSprite", r.TopSprite);
  o.Asset("MidSprite", r.MidSprite);
  o.Asset("BottomSprite", r.BottomSprite);
  o.Finish();
}

void Read(const json& j, const std::string& path, ShipProduct& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  // Read from the file, not taken from the entry's position in the list.
  o.Get("ShipID", r.ShipID);
  // A value above ShipCatalogItem::UnlimitedFloors (1000) makes the catalogue show "-" for both
  // floors and guests, whatever MaxCapacity says.
  o.Get("MaxFloors", r.MaxFloors);
  o.Get("UniqueFloors", r.UniqueFloors);
  o.Get("MaxCapacity", r.MaxCapacity);
  o.Asset("TopViewSprite", r.TopViewSprite);
  o.Asset("SideViewSprite", r.SideViewSprite);
  o.Get("PortWidthModifier", r.PortWidthModifier);
  o.Get("ShipsReturnHeight", r.ShipsReturnHeight);
  // The catalogue prints this as the label of a buyable ship and compares it with the player's
  // coins.
  o.Get("Price", r.Price);
  o.Get("ShipParts", r.ShipParts);
  o.Finish();
}

void Read(const json& j, const std::string& path, ShipsMeta& r) {
  Obj o(j, path);
  o.Get("Ships", r.Ships);
  o.Finish();
}

void Read(const json& j, const std::string& path, RarityColors& r) {
  Obj o(j, path);
  o.Get("Rarity", r.Rarity);
  o.Get("Color", r.Color);
  o.Get("SubColor", r.SubColor);
  o.Finish();
}

void Read(const json& j, const std::string& path, StylingMeta& r) {
  Obj o(j, path);
  o.Get("RarityColors", r.RarityColors);
  // Every icon and card below is required, so adding one to this record means adding it to
  // styling.json too, or the whole configuration is refused.
  o.Asset("UpgradeIcon", r.UpgradeIcon);
  o.Asset("CoinIcon", r.CoinIcon);
  o.Asset("GemIcon", r.GemIcon);
  o.Asset("ScienceIcon", r.ScienceIcon);
  o.Asset("RVIcon", r.RVIcon);
  o.Asset("CoinCard", r.CoinCard);
  o.Asset("GemCard", r.GemCard);
  o.Asset("ScienceCard", r.ScienceCard);
  o.Asset("UnknownCard", r.UnknownCard);
  o.Asset("HappinessTitleIcon", r.HappinessTitleIcon);
  o.Asset("BankTitleIcon", r.BankTitleIcon);
  o.Asset("ResidentialTitleIcon", r.ResidentialTitleIcon);
  o.Asset("CommercialTitleIcon", r.CommercialTitleIcon);
  o.Asset("ElevatorTitleIcon", r.ElevatorTitleIcon);
  o.Asset("HappinessIcon", r.HappinessIcon);
  o.Asset("GenericExpertIcon", r.GenericExpertIcon);
  o.Asset("CardsIcon", r.CardsIcon);
  o.Asset("CoinCardIcon", r.CoinCardIcon);
  o.Get("NormalTextColor", r.NormalTextColor);
  o.Get("GoodTextColor", r.GoodTextColor);
  o.Finish();
}

void Read(const json& j, const std::string& path, HappinessEventMeta& r) {
  Obj o(j, path);
  o.Get("Name", r.Name);
  o.Get("Currency", r.Currency);
  o.Get("GemPrice", r.GemPrice);
  // The default must be set before the call, since Optional writes nothing when the member is
  // absent. A file without CooldownTime gets 4.
  r.CooldownTime = 4.0f;
  o.Optional("CooldownTime", r.CooldownTime);
  o.Asset("AnimationTemplate", r.AnimationTemplate);
  o.Asset("EventIcon", r.EventIcon);
  o.Get("EventsCount", r.EventsCount);
  o.Finish();
}

void Read(const json& j, const std::string& path, HappinessEventsMeta& r) {
  Obj o(j, path);
  o.Get("Events", r.Events);
  o.Finish();
}

// --- loading ---

struct FileFault {
  std::string file;
  // The finished one-line report, file name included, returned to the caller as it is.
  std::string line;
};

// Parses one file and reads it into out, turning both kinds of failure into a FileFault. For a
// third ship without a price, the path grows from "" to "Ships", "Ships[2]" and "Ships[2].Price",
// and the report reads "ships.json: Ships[2].Price: missing".
template <typename T>
void ParseFile(const std::map<std::string, std::string>& texts, const std::string& file, T& out) {
  const auto it = texts.find(file);
  if (it == texts.end()) throw FileFault{file, file + ": missing file"};
  json j;
  // Parsing and reading have separate try blocks, so a syntax error is reported with the parser's
  // position and a wrong value with its member path.
  try {
    j = json::parse(it->second);
  } catch (const json::exception& e) {
    // A syntax error, or a number too large for a double (out_of_range.406).
    std::string message = e.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix: the rest names line and column.
    if (auto close = message.find("] "); message.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      message.erase(0, close + 2);
    throw FileFault{file, file + ": not valid JSON: " + message};
  }
  try {
    Read(j, "", out);
  } catch (const ConfigFault& fault) {
    // A fault in the top-level value has no path, and leaving it out avoids an empty part between
    // two colons.
    throw FileFault{file, fault.path.empty() ? file + ": " + fault.reason : file + ": " + fault.path + ": " + fault.reason};
  }
}

}  // namespace


// Reads the nine files into a new model and gives back either a complete, validated model with an
// empty message, or null with one line naming the first fault. The map's keys must be the bare
// file names used below; other keys are ignored.
ConfigLoadResult LoadConfigurationFromTexts(const std::map<std::string, std::string>& files) {
  auto model = std::make_shared<MetaModel>();
  try {
    // Files are read in this fixed order, so when several are faulty the earliest in the list is
    // reported and the rest are not looked at.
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
    // The partly filled model is released here and never reaches the caller.
    return {nullptr, fault.line};
  }
  // Runs only after all files have been read, so it can rely on every section being filled. The
  // readers above check form: types, names and number ranges of the C++ types.
  if (auto violation = ValidateConfiguration(*model)) return {nullptr, *violation};
  return {std::move(model), {}};
}

ConfigLoadResult LoadConfiguration(const std::filesystem::path& dirOrEmbedded) {
  // An empty path selects the configuration built into the program. Both sources go through the
  // same parsing and validation.
  if (dirOrEmbedded.empty()) return LoadConfigurationFromTexts(EmbeddedConfigTexts());
  std::error_code ec;
  // With an error_code the check does not throw: a missing or unreadable path gives false and ends
  // in the message below.
  if (!std::filesystem::is_directory(dirOrEmbedded, ec))
    return {nullptr, dirOrEmbedded.string() + ": not a configuration folder"};
  std::map<std::string, std::string> texts;
  // Only the listed names are opened, so other files in the folder have no effect. One unreadable
  // file stops the load, and it is not replaced by its embedded counterpart.
  for (const char* name : kConfigFiles) {
    const auto path = dirOrEmbedded / name;
    // A folder opens as an empty stream on some systems and would read as broken JSON.
    if (std::filesystem::is_directory(path, ec))
      return {nullptr, std::string(name) + ": is a folder, not a file: " + path.string()};
    // Binary mode keeps the bytes as stored, without line-ending translation on Windows.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {nullptr, std::string(name) + ": cannot read " + path.string()};
    std::ostringstream text;
    // An empty file yields an empty text, which ParseFile then reports as invalid JSON.
    text << in.rdbuf();
    texts[name] = text.str();
  }
  return LoadConfigurationFromTexts(texts);
}

const std::map<std::string, std::string>& EmbeddedConfigTexts() {
  // Built once, on the first call, and shared afterwards. C++ guarantees that the initialisation
  // of a local static is thread-safe, and the returned reference stays valid until the program's
  // statics are destroyed.
  static const std::map<std::string, std::string> texts = [] {
    std::map<std::string, std::string> result;
    // Each text is copied by its recorded size, so the copy does not depend on a terminating zero.
    // Should two entries share a name, the later one would win.
    for (std::size_t i = 0; i < embedded::kConfigFileCount; ++i)
      result[embedded::kConfigFiles[i].Name] =
          std::string(embedded::kConfigFiles[i].Text, embedded::kConfigFiles[i].Size);
    return result;
  }();
  return texts;
}

}  // namespace lido
