// Listens to the game's own events, feeds the analytics and schedules the arrival notifications.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/brindle/date_time.h"
#include "core/brindle/event.h"

namespace brindle {
class FrameLoop;
class IConsole;
}  // namespace brindle
namespace lido {
struct CruiseData;
class CruiseProgression;
class GameScene;
class TutorialProgress;
namespace platform {
class ILocalNotifications;
}
}  // namespace lido

namespace orbis {

class AnalyticsManager;

// A cruise's rewards as sent: in the order of its rewards, a crate by its rarity's name and a
// currency by its name, each with its amount; a name already present is skipped.
std::vector<std::pair<std::string, float>> CruiseRewardMap(const lido::CruiseData& cruise);

class PlayerActivityManager {
 public:
  static constexpr const char* ArrivalTitle = "Ahoy! Your ship has reached its destination! ";
  static constexpr const char* ArrivalText = "Play now to collect your prizes ";
  static constexpr const char* SoonTitle = "⚓️Land ahoy! Your ship is about to reach its destination!⚓️";
  static constexpr const char* SoonText = "Last chance to max your rewards by increasing happiness";
  static constexpr int SoonNotificationOffset = 100;
  static constexpr double SoonSeconds = 300.0;

  // Follows the application's pause and quit at once; attaches the game's listeners and starts the
  // session when the scene's delayed activity start runs. notifications may be none. Nothing is owned.
  PlayerActivityManager(lido::GameScene& scene, AnalyticsManager& analytics, brindle::FrameLoop& frames,
                        const brindle::IClock& clock, lido::platform::ILocalNotifications* notifications,
                        brindle::IConsole& console, bool debugLogs);
  PlayerActivityManager(const PlayerActivityManager&) = delete;
  PlayerActivityManager& operator=(const PlayerActivityManager&) = delete;

  bool FinishedInitialization() const { return finishedInitialization_; }

  // Offered to the screens that have them.
  void OnTabViewed(const std::string& tab);
  void OnCrateOpened(int rarity);
  void TutorialStart();
  void TutorialEnd();
  void InGamePurchase(const std::string& itemType, double price, const std::string& priceType, bool isStorePurchase);

  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

 private:
  void Start();
  void RefreshSuperProperties();
  void DebugLine(const std::string& line);
  void OnCruiseStarted(const std::shared_ptr<lido::CruiseProgression>& cruise);
  void OnCruiseFinished(const std::shared_ptr<lido::CruiseProgression>& cruise);
  void OnTutorialProgressChanged(const std::shared_ptr<lido::TutorialProgress>& progress);

  lido::GameScene& scene_;
  AnalyticsManager& analytics_;
  brindle::FrameLoop& frames_;
  const brindle::IClock& clock_;
  lido::platform::ILocalNotifications* notifications_;
  brindle::IConsole& console_;
  bool configuredDebugLogs_;

  bool finishedInitialization_ = false;
  bool debugLogs_ = false;
  bool didPause_ = false;
  double pauseTime_ = 0.0;
  double timeOfPause_ = 0.0;
  brindle::DateTime tutorialStart_{};
  std::string lastTabView_;
  int expertsCollected_ = 0;  // nothing counts them yet
  int expertsUpgraded_ = 0;

  brindle::Subscription activityStarted_, pause_, quit_;
  std::vector<brindle::Subscription> listeners_;
};

}  // namespace orbis
