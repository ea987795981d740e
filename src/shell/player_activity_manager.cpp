/*
 * Turns the scene's events and the application's pause and quit into analytics calls and ship
 * arrival notifications. The constructor subscribes to activity start, pause and quit; the game
 * listeners are attached in Start, when the scene reports that its activity has begun. Where a
 * handler refreshes the super properties, it does so before sending its event, so the event goes
 * out with the current balances already set. That refresh does nothing until Start has set
 * finishedInitialization_. Pause time adds up across resumes and goes out with each session end.
 */
#include "shell/player_activity_manager.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <map>
#include <cmath>
#include <utility>

#include "core/brindle/console.h"
#include "game/cruises/happiness_events.h"
#include "game/data/happiness_events_meta.h"
#include "game/shared/game_events.h"
#include "core/brindle/frame_loop.h"
#include "game/production/in_game_purchase_handler.h"
#include "game/rewards/reward_manager.h"
#include "game/cruises/cruise_controller.h"
#include "game/data/enums.h"
#include "game/progression/cruise_progression.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/scene/game_scene.h"
#include "platform/local_notifications.h"
#include "shell/analytics_manager.h"

namespace orbis {

namespace {

// Whole seconds, toward zero; a span no int holds is cut to the int range.
long long WholeSeconds(double seconds) {
  // Casting NaN or an infinity to an integer is undefined, so such a span counts as 0.
  if (!std::isfinite(seconds)) return 0;
  // The bound of 9.0e15 fits a long long and lies below 2^53, so the truncated double is still an
  // exact whole number. A span of 1000.7 gives 1000, and -1.7 gives -1.
  return static_cast<long long>(std::clamp(std::trunc(seconds), -9.0e15, 9.0e15));
}

std::string AmountText(float amount) {
  // As a float prints: no trailing zeros.
  std::string text = std::to_string(FloatValue(amount));
  // Zeros are trimmed only behind a decimal point, or "100" would shrink to "1". The point also
  // stops the loop, so the text cannot run empty: "2.500000" becomes "2.5".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    // A whole amount has lost all its decimals by now: "3.000000" is down to "3." and ends as "3".
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

}  // namespace

std::vector<std::pair<std::string, float>> CruiseRewardMap(const lido::CruiseData& cruise) {
  std::vector<std::pair<std::string, float>> reward;
  for (const lido::CruiseReward& r : cruise.Rewards) {
    const std::string name = r.IsCrates() ? lido::ToString(r.Rarity) : lido::ToString(r.Currency);
    // A linear search over a vector keeps the cruise's own order, which a std::map would sort
    // away. Two rewards in one currency, 100 and then 50, leave a single entry of 100.
    const bool present = std::any_of(reward.begin(), reward.end(), [&](const auto& e) { return e.first == name; });
    if (!present) reward.emplace_back(name, r.Amount);
  }
  return reward;
}

// The callbacks capture this, so the subscriptions are held as members. They are declared last in
// the class and therefore destroyed first, while the fields the callbacks use still exist.
PlayerActivityManager::PlayerActivityManager(lido::GameScene& scene, AnalyticsManager& analytics,
                                             brindle::FrameLoop& frames, const brindle::IClock& clock,
                                             lido::platform::ILocalNotifications* notifications,
                                             brindle::IConsole& console, bool debugLogs)
    : scene_(scene),
      analytics_(analytics),
      frames_(frames),
      clock_(clock),
      notifications_(notifications),
      console_(console),
      configuredDebugLogs_(debugLogs) {
  if (notifications_ != nullptr) notifications_->Initialize();
  activityStarted_ = scene_.ActivityStartedEvent.Subscribe([this] { Start(); }, "PlayerActivityManager", "Start");
  pause_ = frames_.ApplicationPause.Subscribe([this](bool paused) { OnApplicationPause(paused); },
                                              "PlayerActivityManager", "OnApplicationPause");
  quit_ = frames_.ApplicationQuit.Subscribe([this] { OnApplicationQuit(); }, "PlayerActivityManager",
                                            "OnApplicationQuit");
}

// Relies on running once per manager, since each run adds another full set of listeners to
// listeners_.
void PlayerActivityManager::Start() {
  lido::GameEvents& events = scene_.Events();
  listeners_.push_back(events.CruiseStarted.Subscribe(
      [this](std::shared_ptr<lido::CruiseProgression> c) { OnCruiseStarted(c); }, "PlayerActivityManager",
      "OnCruiseStarted"));
  listeners_.push_back(events.CruiseFinished.Subscribe(
      [this](std::shared_ptr<lido::CruiseProgression> c) { OnCruiseFinished(c); }, "PlayerActivityManager",
      "OnCruiseFinished"));
  listeners_.push_back(events.RoomAdded.Subscribe(
      [this](const lido::RoomData*, int floor) {
        RefreshSuperProperties();
        DebugLine("FloorBought " + std::to_string(floor));
        analytics_.FloorBought(floor);
      },
      "PlayerActivityManager", "OnRoomAdded"));
  listeners_.push_back(events.ShipBought.Subscribe(
      [this](int id) {
        RefreshSuperProperties();
        DebugLine("ShipBought " + std::to_string(id));
        analytics_.ShipBought(id);
      },
      "PlayerActivityManager", "OnShipBought"));
  listeners_.push_back(scene_.Happiness().HappinessEventStarted.Subscribe(
      [this](const lido::HappinessEventMeta& event, float) {
        DebugLine("HappinessBought " + event.Name);
        analytics_.HappinessEvent(event.Name);
      },
      "PlayerActivityManager", "OnHappinessEventStarted"));
  listeners_.push_back(scene_.Progress().TutorialProgressChanged.Subscribe(
      [this](std::shared_ptr<lido::TutorialProgress> t) { OnTutorialProgressChanged(t); }, "PlayerActivityManager",
      "OnTutorialProgressChanged"));
  listeners_.push_back(scene_.Offline().CoinsCollected.Subscribe(
      [this](float coins, const std::string& how) {
        RefreshSuperProperties();
        // The flag is false only for a collection marked "RV"; any other marker sends true.
        analytics_.SendCoinsCollectedEvent(coins, how != "RV");
      },
      "PlayerActivityManager", "OnCoinsCollected"));
  listeners_.push_back(scene_.Offline().VideoRewarded.Subscribe(
      [this](const std::string& placement, double extra) {
        analytics_.SendRVCompletedEvent(placement, std::map<std::string, double>{{"Coins", extra}});
      },
      "PlayerActivityManager", "OnVideoRewarded"));
  // Must be set before the refresh below, which returns early without it. The refresh in turn
  // comes before the session start, so the first session opens with its super properties in place.
  finishedInitialization_ = true;
  // Debug lines stay silent until this point, even when the configuration asks for them.
  debugLogs_ = configuredDebugLogs_;
  RefreshSuperProperties();
  AnalyticsEventStartSession start;
  analytics_.SendSessionStartEvent(start);
}

void PlayerActivityManager::RefreshSuperProperties() {
  // Pause and quit are followed from construction on and can arrive before Start. The session end
  // is then still sent, but no super properties are set.
  if (!finishedInitialization_) return;
  const lido::PlayerProgress& p = scene_.Progress();
  analytics_.SetSuperPropreties(p.Gems, p.Science, p.Coins, p.Level, expertsCollected_, expertsUpgraded_,
                                p.HighestFloor, static_cast<int>(p.Ships.size()));
}

void PlayerActivityManager::DebugLine(const std::string& line) {
  if (debugLogs_) console_.Info(line);
}

void PlayerActivityManager::OnApplicationPause(bool paused) {
  if (paused) {
    RefreshSuperProperties();
    didPause_ = true;
    AnalyticsEventEndSession end;
    // pauseTime_ holds finished pauses only. After a pause from second 100 to second 160, the next
    // pause reports 60, and the one now beginning is added on resume.
    analytics_.SendSessionEndEvent(end, pauseTime_);
    timeOfPause_ = frames_.RealtimeSinceStartup();
    return;
  }
  // A resume with no pause before it is ignored. Otherwise timeOfPause_ would still be 0, and the
  // whole time since start-up would count as paused.
  if (!didPause_) return;
  pauseTime_ += frames_.RealtimeSinceStartup() - timeOfPause_;
  analytics_.CheckIsSessionEnd();
  RefreshSuperProperties();
  AnalyticsEventStartSession start;
  analytics_.SendSessionStartEvent(start);
  didPause_ = false;
}

void PlayerActivityManager::OnApplicationQuit() {
  RefreshSuperProperties();
  AnalyticsEventEndSession end;
  analytics_.SendSessionEndEvent(end, pauseTime_);
}

void PlayerActivityManager::OnCruiseStarted(const std::shared_ptr<lido::CruiseProgression>& cruise) {
  if (!cruise) return;
  RefreshSuperProperties();
  DebugLine("CruiseStart " + cruise->DestinationName);
  const double span = std::chrono::duration<double>(cruise->DueTime - clock_.Now()).count();
  const long long whole = WholeSeconds(span);
  if (notifications_ != nullptr) {
    // Both ids are cleared first, so nothing scheduled for this ship's earlier cruise remains
    // beside the new pair. Ship 3 uses ids 3 and 103, which stay distinct as long as no two ship
    // ids differ by exactly SoonNotificationOffset.
    notifications_->Cancel(cruise->ShipID);
    notifications_->Cancel(cruise->ShipID + SoonNotificationOffset);
    notifications_->Schedule(cruise->ShipID, static_cast<double>(whole), ArrivalTitle, ArrivalText);
    // The five minutes come off the unrounded span. A cruise due in 1000.7 seconds announces its
    // arrival after 1000 and its approach after 700.
    notifications_->Schedule(cruise->ShipID + SoonNotificationOffset, static_cast<double>(WholeSeconds(span - SoonSeconds)),
                             SoonTitle, SoonText);
  }
  DebugLine("Send Notification in " + std::to_string(whole) + " to shipId " + std::to_string(cruise->ShipID));
  analytics_.CruiseStart(cruise->DestinationName);
}

void PlayerActivityManager::OnCruiseFinished(const std::shared_ptr<lido::CruiseProgression>& cruise) {
  if (!cruise) return;
  RefreshSuperProperties();
  float percentage = 0.0f;
  // A requirement of zero or less skips the division and reports 0. Gathering 30 of 40 gives 75,
  // while 50 of 40 would give 125 and is cut to 100.
  if (cruise->HappinessRequirement > 0.0f)
    percentage = std::min(cruise->HappinessGathered / cruise->HappinessRequirement * 100.0f, 100.0f);
  std::vector<std::pair<std::string, float>> reward;
  // With no data found for the cruise, the reward list stays empty and the finish is still
  // reported.
  if (const lido::CruiseData* data = scene_.Rewards().GetCruiseDataOfCruise(*cruise)) reward = CruiseRewardMap(*data);
  std::string entries;
  // The joined text, such as "A=100;B=2.5", serves the debug line only. It has to be built before
  // the list is moved into the analytics call below.
  for (const auto& [name, amount] : reward) entries += (entries.empty() ? "" : ";") + name + "=" + AmountText(amount);
  DebugLine("CruiseEnd " + cruise->DestinationName + " " + entries);
  if (notifications_ != nullptr) {
    // Either notification may still be pending when the cruise finishes, so both ids are
    // withdrawn.
    notifications_->Cancel(cruise->ShipID);
    notifications_->Cancel(cruise->ShipID + SoonNotificationOffset);
  }
  analytics_.CruiseEnd(cruise->DestinationName, percentage, std::move(reward));
}

void PlayerActivityManager::OnTutorialProgressChanged(const std::shared_ptr<lido::TutorialProgress>& t) {
  if (!t) return;
  RefreshSuperProperties();
  // Carries all five flags as they stand at each change, so it tells which stages are done so far
  // and not which one has just been completed.
  AnalyticsEventTutorialStageCompleted e;
  e.Basicloop = t->DidBasicLoop;
  e.SecondFloor = t->DidSecondCommecialFloor;
  e.Cruise = t->DidCruiseStart;
  e.Happiness = t->DidHappiness;
  e.Experts = t->DidExperts;
  analytics_.SendTutorialStageCompletedEvent(e);
}

void PlayerActivityManager::OnTabViewed(const std::string& tab) {
  lastTabView_ = tab;
  analytics_.SendTabChangedEvent(tab);
}

void PlayerActivityManager::OnCrateOpened(int rarity) {
  RefreshSuperProperties();
  analytics_.SendOpenCrateEvent(rarity);
}

void PlayerActivityManager::TutorialStart() { tutorialStart_ = clock_.Now(); }

void PlayerActivityManager::TutorialEnd() {
  // The cast drops the fraction, so 90.8 seconds count as 90. The clamp keeps the narrowing to int
  // in range, for instance when the clock has jumped or no TutorialStart came before.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(clock_.Now() - tutorialStart_).count();
  analytics_.TutorialEnd(static_cast<int>(std::clamp<long long>(seconds, INT_MIN, INT_MAX)));
}

// Sends no event of its own; the refresh lets the events that follow carry the balances after the
// purchase.
void PlayerActivityManager::InGamePurchase(const std::string&, double, const std::string&, bool) {
  RefreshSuperProperties();
}

}  // namespace orbis
