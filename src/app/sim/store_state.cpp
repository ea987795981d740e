/*
 * Adds the "store" and "video" entries to a state object, reading them from the scene's shop and
 * videos. Each shop item becomes one JSON object, in the shop's order. Both entries are assigned
 * whole, so an earlier value under either key is replaced.
 */
#include <string>

#include "app/sim/screen_state.h"
#include "game/cruises/rewarded_videos.h"
#include "game/scene/game_scene.h"
#include "game/ui/store_controller.h"
#include "platform/local_ad_mediation.h"

namespace lido::app {

namespace {

const char* KindName(StoreItemKind kind) {
  switch (kind) {
    case StoreItemKind::Coins: return "coins";
    case StoreItemKind::Science: return "juice";
    case StoreItemKind::Crate: return "crate";
  }
  // Reached only by a value outside the cases above, as the switch has no default.
  return "?";
}

}  // namespace

void AddStoreState(nlohmann::ordered_json& state, const GameScene& scene) {
  using Json = nlohmann::ordered_json;
  const StoreController& store = scene.Shop();
  Json items = Json::array();
  for (const ItemStore& item : store.Items()) {
    Json i{{"id", item.Id}, {"kind", KindName(item.Kind)}, {"price", item.Price}, {"currency", item.RvEnable ? "video" : "gems"},
           {"amount", item.Amount}, {"price_text", item.PriceText}, {"amount_text", item.AmountText}};
    // Only crates carry this key, so a reader must not expect it on coins or juice.
    if (item.Kind == StoreItemKind::Crate) i["rarity"] = std::string(ToString(item.CrateRarity));
    items.push_back(std::move(i));
  }
  const ItemRv& free = store.FreeCrate();
  state["store"] = Json{{"open", store.IsShown()},
                        {"items", std::move(items)},
                        {"free_crate", Json{{"ready", free.ClaimShown()}, {"seconds_left", free.SecondsLeft()}, {"text", free.TimeText()}}},
                        {"badge", store.Badge().IsShown() ? Json(store.Badge().Counter()) : Json(nullptr)}};
  // Null when the scene has no local videos; "pending" is then null, just as when nothing is
  // pending.
  const platform::LocalAdMediation* local = scene.LocalVideos();
  state["video"] = Json{{"available", scene.Videos().IsRVAvailable()},
                        {"pending", local != nullptr && local->Pending() ? Json(*local->Pending()) : Json(nullptr)}};
}

}  // namespace lido::app
