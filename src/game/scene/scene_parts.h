// The one builder of a game scene's components: the game scene and every test fixture get theirs here.
#pragma once

#include <cstdint>
#include <memory>

#include "core/brindle/random.h"
#include "game/shared/game_events.h"
#include "game/shared/presentation_queue.h"
#include "game/entities/people_hub.h"
#include "game/scene/reserved_slot.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/ship_context.h"

namespace brindle {
class FrameLoop;
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {

namespace platform {
class ILocalNotifications;
class IAdMediation;
class IRemoteConfig;
class LocalAdMediation;
}

class CrateOpening;
class CruiseController;
class CruiseShip;
class EconomyManager;
class InGamePurchaseHandler;
class MessagePrompter;
class OfflineManager;
class PlayerProgress;
class RewardManager;
class RoomProfile;
class RoomsManager;
class SavedProgress;
class HappinessEvents;
class IRewardedVideos;
class PortController;
class PopulationManager;
class ShipsCatalog;
struct SceneScreens;
struct ExpertScreens;
struct CrateScreens;
struct SceneCurrency;
class AdsManager;
class StoreController;

// What the platform hands the scene. Nothing is owned; all must outlive the scene.
struct GameSceneSettings {
  std::shared_ptr<const MetaModel> Meta;  // the loaded configuration
  brindle::FrameLoop* Frames = nullptr;
  const brindle::IClock* Clock = nullptr;
  brindle::IPreferenceStore* Store = nullptr;  // where the saved progress and the scene's keys live
  platform::ILocalNotifications* Notifications = nullptr;  // optional
  std::uint64_t Seed = 1;
  IRewardedVideos* Videos = nullptr;  // none: the scene's ad service
  // The ad service's platform and its remote settings (optional). Without a platform, LocalVideos
  // gives the scene a local provider whose videos a front-end or a script ends; else none is shown.
  platform::IAdMediation* Ads = nullptr;
  platform::IRemoteConfig* RemoteConfig = nullptr;
  bool LocalVideos = false;
  // Saves asked during a frame are written once at its end, with the autosave; off, each save
  // writes at once (fixtures that read the store right after an action).
  bool SavesAtFrameEnd = true;
  // Something draws the people: guests and experts walk, sit and dance (a headless run leaves them standing).
  bool AnimatePeople = false;
};

// Built in dependency order, each component from the references it uses; destroyed in a fixed order.
// Nothing is started: the owner starts what it runs.
class SceneParts {
 public:
  // The game scene's build index; the start scene is 0.
  static constexpr int SceneIndex = 1;

  // Loads the saved progress from the store (or stores the default one); std::invalid_argument
  // without a configuration, frame loop, clock or store.
  explicit SceneParts(const GameSceneSettings& settings);
  ~SceneParts();
  SceneParts(const SceneParts&) = delete;
  SceneParts& operator=(const SceneParts&) = delete;

  // The ship goes before its peers (a test of what a destroyed ship leaves behind).
  void DestroyShip() { ship_.Reset(); }

  brindle::FrameLoop& Frames;
  const brindle::IClock& Clock;
  brindle::IPreferenceStore& Store;
  platform::ILocalNotifications* const Notifications;
  brindle::Random Random;
  GameEvents Events;  // before the components, so it outlives their subscriptions
  PresentationQueue Presentation;
  PeopleHub People;  // the people's own random stream and notices

 private:
  ReservedSlot<CruiseShip> ship_;  // reserved first: the cruise controller and the panel hold it before it is built

 public:
  std::shared_ptr<MetaModel> Meta;
  std::unique_ptr<EconomyManager> Economy;
  std::unique_ptr<SavedProgress> Saved;
  std::shared_ptr<PlayerProgress> Progress;
  std::unique_ptr<MessagePrompter> Prompter;
  std::unique_ptr<RoomsManager> Rooms;
  std::unique_ptr<RewardManager> Rewards;
  std::unique_ptr<CruiseController> Cruises;
  const ShipContext ShipParts;
  CruiseShip& Ship;
  std::unique_ptr<InGamePurchaseHandler> Purchases;
  std::unique_ptr<OfflineManager> Offline;
  std::unique_ptr<RoomProfile> Profile;
  std::unique_ptr<CrateOpening> Crates;
  std::unique_ptr<platform::LocalAdMediation> LocalAds;  // with LocalVideos
  std::unique_ptr<AdsManager> Ads;
  IRewardedVideos* Videos = nullptr;  // what the offers ask: the settings' provider, else Ads
  std::unique_ptr<HappinessEvents> Happiness;
  std::unique_ptr<PortController> Port;
  std::unique_ptr<ShipsCatalog> Catalog;
  // The tab bar, the screen controller, the map and its panel, the cruise completion popup.
  std::unique_ptr<SceneScreens> Screens;
  // The floor's expert panel, the expert selection and the expert's profile.
  std::unique_ptr<ExpertScreens> Experts;
  // The crates button, the crate-opening screen and the collection.
  std::unique_ptr<CrateScreens> CrateUi;
  // The currency bar, the level badge, the floating amounts, the sounds and the sound button.
  std::unique_ptr<SceneCurrency> Currency;
  std::unique_ptr<StoreController> Shop;
  std::unique_ptr<PopulationManager> Population;
};

}  // namespace lido
