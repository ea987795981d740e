/*
 * Checks and performs purchases with gems and requests for rewarded videos. A Query tests the
 * screen, then the item or timer, and last what the player can pay with, so the first obstacle is
 * the one reported. Price and currency travel in the quote from Query to Execute, which returns it
 * with a new message. Requesting a video and ending it are separate steps: the requests report
 * that a video was asked for, and the end of a locally played one is an action of its own.
 */
#include "game/commands/store_actions.h"

#include "game/cruises/rewarded_videos.h"
#include "game/economy/economy_utils.h"
#include "game/economy/number_conversion.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/rewards/ads_manager.h"
#include "game/scene/game_scene.h"
#include "game/ui/store_controller.h"
#include "platform/local_ad_mediation.h"

namespace lido {

namespace {

// Lists what can be bought with gems, for the refusal of an unknown id. The comma goes in front of
// an id once the text has content, so skipping a video item leaves no stray separator.
std::string ItemIds(const StoreController& store) {
  std::string ids;
  for (const ItemStore& item : store.Items()) {
    if (item.RvEnable) continue;
    if (!ids.empty()) ids += ", ";
    ids += item.Id;
  }
  return ids;
}

std::string Given(const ItemStore& item) {
  switch (item.Kind) {
    case StoreItemKind::Coins: return item.AmountText + " coins";
    case StoreItemKind::Science: return item.AmountText + " experts' juice";
    case StoreItemKind::Crate: return item.AmountText + " " + item.Description;
  }
  return item.AmountText;
}

// "5h 3m" to the free crate, rounded up to the minute so it never reads 0m while waiting.
std::string TimeLeft(long long seconds) {
  // Adding 59 before the division rounds up: 18121 seconds give 303 minutes, shown as 5h 3m, and a
  // single second gives 0h 1m. Zero seconds stay at 0h 0m.
  const long long minutes = (seconds + 59) / 60;
  return std::to_string(minutes / 60) + "h " + std::to_string(minutes % 60) + "m";
}

}  // namespace

CommandResult StoreBuyAction::Query(const GameScene& scene) const {
  const StoreController& store = scene.Shop();
  if (!store.IsShown()) return CommandResult::Refused("the store is not open");
  const ItemStore* item = store.Item(Item);
  if (item == nullptr) return CommandResult::Refused("no store item '" + Item + "'; the store sells " + ItemIds(store));
  if (item->RvEnable) return CommandResult::Refused(Item + " is paid with a video: claim it with store_free_crate");
  // Written as a negated comparison so that an amount that is not a number is refused together
  // with zero and negative ones.
  if (item->Kind == StoreItemKind::Coins && !(item->Amount > 0.0))
    return CommandResult::Refused(Item + " gives no coins while the fleet earns none");
  if (scene.Progress().Gems < item->Price)
    return CommandResult::RefusedWith(PrompterType::NoGems, scene.Prompter().TextFor(PrompterType::NoGems));
  CommandResult r = CommandResult::Done();
  r.Price = item->Price;
  r.Currency = CurrencyTypes::Gems;
  return r;
}

CommandResult StoreBuyAction::Execute(GameScene& scene, const CommandResult& quote) const {
  ItemStore& item = *scene.Shop().Item(Item);
  // Taken before the purchase, which receives the item by non-const reference and could change its
  // amount. The lookup above needs the Query's proof that the id exists.
  const std::string given = Given(item);
  if (!scene.Shop().OnPurchaseItem(item)) return CommandResult::Refused(Item + " was not bought");
  CommandResult done = quote;
  done.message = Item + " bought: " + given + " for " + EconomyUtils::AmountText(quote.Price) + " gems";
  return done;
}

CommandResult StoreFreeCrateAction::Query(const GameScene& scene) const {
  const StoreController& store = scene.Shop();
  if (!store.IsShown()) return CommandResult::Refused("the store is not open");
  if (store.FreeCrateItem() == nullptr) return CommandResult::Refused("the store has no free crate");
  const ItemRv& timer = store.FreeCrate();
  // The waiting time is reported before the lack of a video, since a video would not help while
  // the timer runs.
  if (!timer.ClaimShown()) return CommandResult::Refused("the free crate is ready in " + TimeLeft(timer.SecondsLeft()));
  if (!scene.Videos().IsRVAvailable()) return CommandResult::Refused("no video is available");
  CommandResult r = CommandResult::Done();
  r.Currency = CurrencyTypes::RV;
  return r;
}

CommandResult StoreFreeCrateAction::Execute(GameScene& scene, const CommandResult& quote) const {
  // Starts the request and no more; the message claims neither a watched video nor a received
  // crate.
  scene.Shop().OnWatchRewardedVideo(*scene.Shop().FreeCrateItem());
  CommandResult done = quote;
  done.message = "a video for the free crate was asked for";
  return done;
}

CommandResult VideoAction::Query(const GameScene& scene) const {
  const platform::LocalAdMediation* videos = scene.LocalVideos();
  if (videos == nullptr) return CommandResult::Refused("videos are off (--videos local)");
  if (!videos->Pending()) return CommandResult::Refused("no video is playing");
  return CommandResult::Done();
}

CommandResult VideoAction::Execute(GameScene& scene, const CommandResult&) const {
  platform::LocalAdMediation& videos = *scene.LocalVideos();
  // The placement is copied first because Complete or Fail ends the pending video it belongs to.
  const std::string placement = *videos.Pending();
  if (Complete) {
    videos.Complete();
    return CommandResult::Done("the " + placement + " video was watched");
  }
  videos.Fail();
  return CommandResult::Done("the " + placement + " video was skipped");
}

CommandResult DoubleOfflineAction::Query(const GameScene& scene) const {
  if (!scene.Offline().IsPopupShown()) return CommandResult::Refused("no offline earnings to double");
  if (!scene.Videos().IsRVAvailable())
    return CommandResult::RefusedWith(PrompterType::NoVideos, scene.Prompter().TextFor(PrompterType::NoVideos));
  return CommandResult::Done();
}

CommandResult DoubleOfflineAction::Execute(GameScene& scene, const CommandResult& quote) const {
  OfflineManager& offline = scene.Offline();
  // This device is taken as online: the local provider needs no connection.
  if (!offline.OnRVClicked(true, true)) return CommandResult::Refused("no offline earnings to double");
  // The callback holds the manager by reference and may run after this method has returned, so the
  // manager has to outlive the request. A failed video is passed on too.
  scene.Videos().ShowRV([&offline](bool success) { offline.OnRewardedVideoFinished(success); },
                        PlacementID::DefaultRewardedVideo);
  CommandResult done = quote;
  done.message = "a video to double " + EconomyUtils::AmountText(RoundHalfEven(offline.Gain())) + " coins was asked for";
  return done;
}

}  // namespace lido
