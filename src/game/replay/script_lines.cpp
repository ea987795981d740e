/*
 * Turns player actions and command results into the JSON objects a script or replay holds.
 * ScriptAction picks the line's form from the action's type at compile time, and ScriptAnswer does
 * the same job for the outcome, passing refusals through OneLine. No line made here has "advance"
 * or "step" as its "do", so ReplayLog never merges a player action with its neighbours. The "do"
 * texts and key names are the recorded format: renaming one changes what a script has to say.
 */
#include "game/replay/script_lines.h"

#include <type_traits>
#include <variant>

namespace lido {

using Json = nlohmann::ordered_json;

Json ScriptAction(const PlayerAction& action) {
  // Every alternative of the variant needs a branch in this chain. The explicit Json return type
  // lets the branches return braced lists and gives visit the single result type it requires.
  return std::visit(
      [](const auto& a) -> Json {
        using A = std::decay_t<decltype(a)>;
        if constexpr (std::is_same_v<A, SkipTutorialAction>) {
          // nlohmann reads a braced list of pairs that each start with a text as an object, so
          // even this single pair becomes {"do": "skip_tutorial"} and not an array.
          return {{"do", "skip_tutorial"}};
        } else if constexpr (std::is_same_v<A, BuyFloorAction>) {
          // Only Gems is told apart here; any other currency is written as "coins".
          return {{"do", "buy_floor"}, {"currency", a.Currency == CurrencyTypes::Gems ? "gems" : "coins"}};
        } else if constexpr (std::is_same_v<A, UpgradeAction>) {
          Json j{{"do", "upgrade"}};
          // "floor" is either the text "elevator" or a floor number, so a reader has to check its
          // type. Both arms are wrapped in Json because the two sides of ?: need a common type.
          j["floor"] = a.Target.Elevator ? Json("elevator") : Json(a.Target.Floor);
          j["power"] = std::string(UpgradeAction::PowerName(a.Power));
          return j;
        } else if constexpr (std::is_same_v<A, StartCruiseAction>) {
          return {{"do", "start_cruise"}, {"destination", a.Destination}};
        } else if constexpr (std::is_same_v<A, BuyShipAction>) {
          return {{"do", "buy_ship"}};
        } else if constexpr (std::is_same_v<A, SelectShipAction>) {
          return {{"do", "select_ship"}, {"id", a.ShipId}};
        } else if constexpr (std::is_same_v<A, OpenCrateAction>) {
          return {{"do", "open_crate"}};
        } else if constexpr (std::is_same_v<A, CollectOfflineAction>) {
          return {{"do", "collect_offline"}};
        } else if constexpr (std::is_same_v<A, HappinessEventAction>) {
          return {{"do", "happiness_event"}, {"index", a.Index}};
        } else if constexpr (std::is_same_v<A, OpenCatalogAction>) {
          return {{"do", "open_catalog"}};
        } else if constexpr (std::is_same_v<A, BuyCatalogShipAction>) {
          // Ships go under "id" here and in select_ship, but under "ship" in open_map.
          return {{"do", "buy_catalog_ship"}, {"id", a.ShipId}};
        } else if constexpr (std::is_same_v<A, TabAction>) {
          return {{"do", "tab"}, {"tab", std::string(ToString(a.Tab))}};
        } else if constexpr (std::is_same_v<A, OpenMapAction>) {
          return {{"do", "open_map"}, {"ship", a.ShipId}};
        } else if constexpr (std::is_same_v<A, MapPageAction>) {
          // The flag is written as a word, so a reader must match "next" or "previous" and not a
          // boolean.
          return {{"do", "map_page"}, {"direction", a.Next ? "next" : "previous"}};
        } else if constexpr (std::is_same_v<A, IslandAction>) {
          return {{"do", "island"}, {"index", a.Index}};
        } else if constexpr (std::is_same_v<A, PanelStartAction>) {
          // "cruise_start" is the panel's button and a different action from "start_cruise", which
          // carries a destination.
          return {{"do", "cruise_start"}};
        } else if constexpr (std::is_same_v<A, CloseMapAction>) {
          return {{"do", "close_map"}};
        } else if constexpr (std::is_same_v<A, CollectCruiseRewardAction>) {
          return {{"do", "collect_cruise_reward"}};
        } else if constexpr (std::is_same_v<A, TapHintAction>) {
          return {{"do", "tap_hint"}};
        } else if constexpr (std::is_same_v<A, TapFloorAction>) {
          return {{"do", "tap_floor"}, {"floor", a.Floor}};
        } else if constexpr (std::is_same_v<A, TapElevatorAction>) {
          return {{"do", "tap_elevator"}};
        } else if constexpr (std::is_same_v<A, ClosePanelAction>) {
          return {{"do", "close_panel"}};
        } else if constexpr (std::is_same_v<A, TapBackFadeAction>) {
          return {{"do", "tap_backfade"}};
        } else if constexpr (std::is_same_v<A, DragAction>) {
          return {{"do", "drag"}, {"dy", a.Dy}};
        } else if constexpr (std::is_same_v<A, ExpertSlotsAction>) {
          return {{"do", "expert_slots"}, {"floor", a.Floor}};
        } else if constexpr (std::is_same_v<A, ExpertAddAction>) {
          return {{"do", "expert_add"}, {"slot", a.Slot}};
        } else if constexpr (std::is_same_v<A, ExpertPickAction>) {
          return {{"do", "expert_pick"}, {"expert", a.Expert}};
        } else if constexpr (std::is_same_v<A, ExpertCloseAction>) {
          return {{"do", "expert_close"}};
        } else if constexpr (std::is_same_v<A, ExpertProfileAction>) {
          return {{"do", "expert_profile"}, {"expert", a.Expert}};
        } else if constexpr (std::is_same_v<A, ExpertUpgradeTapAction>) {
          // Takes no expert, unlike "upgrade_expert" below, which names one. The two texts differ
          // only in word order and must not be swapped.
          return {{"do", "expert_upgrade"}};
        } else if constexpr (std::is_same_v<A, AssignExpertAction>) {
          return {{"do", "assign_expert"}, {"expert", a.Expert}, {"floor", a.Floor}};
        } else if constexpr (std::is_same_v<A, RemoveExpertAction>) {
          return {{"do", "remove_expert"}, {"expert", a.Expert}};
        } else if constexpr (std::is_same_v<A, UpgradeExpertAction>) {
          return {{"do", "upgrade_expert"}, {"expert", a.Expert}};
        } else if constexpr (std::is_same_v<A, CrateAction>) {
          // The "step" key here names a stage of the crate. It has nothing to do with the "step"
          // input that ReplayLog merges, which is recognised by its "do" text.
          return {{"do", "crate"}, {"step", std::string(CrateAction::StepName(a.Step))}};
        } else if constexpr (std::is_same_v<A, CollectionCardAction>) {
          return {{"do", "collection_expert"}, {"expert", a.Expert}};
        } else if constexpr (std::is_same_v<A, PlusAction>) {
          // Three currencies are told apart here, unlike in buy_floor: Science is written as
          // "juice", and whatever is neither Gems nor Science as "coins".
          return {{"do", "plus"}, {"currency", a.Currency == CurrencyTypes::Gems    ? "gems"
                                               : a.Currency == CurrencyTypes::Science ? "juice"
                                                                                      : "coins"}};
        } else if constexpr (std::is_same_v<A, MuteAction>) {
          return {{"do", "mute"}, {"on", a.On}};
        } else if constexpr (std::is_same_v<A, StoreBuyAction>) {
          return {{"do", "store_buy"}, {"item", a.Item}};
        } else if constexpr (std::is_same_v<A, StoreFreeCrateAction>) {
          return {{"do", "store_free_crate"}};
        } else if constexpr (std::is_same_v<A, VideoAction>) {
          // The outcome is part of the recorded action, so a script states how the video ended.
          return {{"do", "video"}, {"result", a.Complete ? "complete" : "fail"}};
        } else if constexpr (std::is_same_v<A, DoubleOfflineAction>) {
          return {{"do", "double_offline"}};
        } else {
          // The last branch is checked, not assumed: an action type added to the variant without
          // its own branch stops the build here and is not written as a cheat.
          static_assert(std::is_same_v<A, CheatAction>);
          return {{"do", "cheat"}, {"name", a.Name}};
        }
      },
      action);
}

Json ScriptAnswer(const CommandResult& result) {
  // A refusal always carries a message, with "refused" standing in for an empty one.
  // ReplayLog::End reads "ok" to decide whether a run may go on.
  if (!result.ok) return Json{{"ok", false}, {"message", OneLine(result.message.empty() ? "refused" : result.message)}};
  Json j{{"ok", true}};
  // An accepted command with nothing to say gives just {"ok": true}; the key is left out, not
  // written empty.
  if (!result.message.empty()) j["message"] = result.message;
  return j;
}

// A refusal may quote what it refused; a huge value is cut, on a character boundary, so the answer
// stays one readable line and valid UTF-8.
constexpr std::size_t MaxMessageBytes = 240;

// Takes the text by value and edits that copy. A text of 240 bytes or fewer keeps its length and
// only has its line breaks replaced.
std::string OneLine(std::string text) {
  if (text.size() > MaxMessageBytes) {
    // text[cut] is the first byte to be dropped, and it exists because the size is above the
    // limit. While it is a UTF-8 continuation byte (10xxxxxx), the cut moves back to the
    // character's lead byte. With a three-byte character at 239 to 241, cut goes from 240 to 239
    // and the whole character is dropped.
    std::size_t cut = MaxMessageBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    // The ellipsis takes three bytes in UTF-8, so a cut text can reach 243 bytes, slightly over
    // the limit.
    text += "\u2026";
  }
  // Going byte by byte cannot split a character, since all bytes of a multi-byte UTF-8 sequence
  // are 0x80 or above. A CR LF pair becomes two spaces.
  for (char& ch : text)
    if (ch == '\n' || ch == '\r') ch = ' ';
  return text;
}

}  // namespace lido
