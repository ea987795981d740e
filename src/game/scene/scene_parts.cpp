/*
 * Builds the objects of one game scene from its settings, connects them and takes them apart
 * again. The initializer list creates the parts that others take by reference, up to the ship and
 * its crates; the constructor body adds those that depend on a choice or on an earlier screen,
 * then gives the economy its services and runs the Awake calls. Parts receive one another as plain
 * references, so the destructor releases them in an order picked by hand instead of leaving it to
 * member order.
 */
#include "game/scene/scene_parts.h"

#include <stdexcept>

#include "core/brindle/frame_loop.h"
#include "game/production/in_game_purchase_handler.h"
#include "game/rewards/reward_manager.h"
#include "game/rewards/crate_opening.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/cruises/rewarded_videos.h"
#include "game/cruises/ships_catalog.h"
#include "game/data/meta_model.h"
#include "game/economy/economy_manager.h"
#include "game/production/offline_manager.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/population_manager.h"
#include "game/structures/rooms_manager.h"
#include "game/ui/message_prompter.h"
#include "game/ui/room_profile.h"
#include "game/ui/scene_screens.h"
#include "game/ui/room_expert_screens.h"
#include "game/ui/crate_screens.h"
#include "game/ui/scene_currency.h"
#include "game/rewards/ads_manager.h"
#include "game/ui/store_controller.h"
#include "platform/local_ad_mediation.h"

namespace lido {

namespace {
// Returns its argument so that it can wrap the first use of the settings: the null test has to run
// before an initializer dereferences one of these four pointers. The other settings are not tested
// here.
const GameSceneSettings& Checked(const GameSceneSettings& settings) {
  if (settings.Meta == nullptr || settings.Frames == nullptr || settings.Clock == nullptr || settings.Store == nullptr)
    throw std::invalid_argument("GameScene: the configuration, the frame loop, the clock and the store are required");
  return settings;
}
}  // namespace

// Members are initialized in the order the class declares them, whatever this list says, so a new
// part must be declared after those it takes. The cruise controller and the ship need each other:
// the controller gets the reserved address first and must not use the ship in its constructor, as
// Emplace builds it only later.
SceneParts::SceneParts(const GameSceneSettings& settings)
    : Frames(*Checked(settings).Frames),
      Clock(*settings.Clock),
      Store(*settings.Store),
      Notifications(settings.Notifications),
      Random(settings.Seed),
      People(settings.Seed),
      Meta(std::make_shared<MetaModel>(*settings.Meta)),
      Economy(std::make_unique<EconomyManager>()),
      // The first read loads the saved progress (or stores the default one).
      Saved(std::make_unique<SavedProgress>(Store, Clock, Events, settings.SavesAtFrameEnd ? &Frames : nullptr)),
      Progress(Saved->Record()),
      Prompter(std::make_unique<MessagePrompter>(Frames, Events, Presentation)),
      Rooms(std::make_unique<RoomsManager>(Events)),
      Rewards(std::make_unique<RewardManager>(*Meta, *Progress, Random, *Economy, Events)),
      Cruises(std::make_unique<CruiseController>(Frames, Clock, *Meta, *Economy, *Progress, Events, *ship_.Address())),
      ShipParts{Frames, Random, *Meta, *Economy, *Progress, Presentation, Events, *Rooms, *Cruises, *Rewards, *Prompter, People},
      Ship(ship_.Emplace(ShipParts)),
      Purchases(std::make_unique<InGamePurchaseHandler>(*Progress, *Rewards, Ship, Events)),
      Offline(std::make_unique<OfflineManager>(Frames, Clock, Store, Notifications, *Economy, *Progress, *Prompter,
                                               Presentation, Events)),
      Profile(std::make_unique<RoomProfile>(Frames, *Meta, *Economy, *Progress, Ship, *Cruises, Presentation, Events)),
      Crates(std::make_unique<CrateOpening>(*Meta, *Progress, Random, *Economy, *Rewards, Events)) {
  // A provider from the settings wins over the local one, and LocalAds then stays null. With
  // neither, the ads manager is given a null provider.
  platform::IAdMediation* mediation = settings.Ads;
  if (mediation == nullptr && settings.LocalVideos) {
    LocalAds = std::make_unique<platform::LocalAdMediation>();
    mediation = LocalAds.get();
  }
  Ads = std::make_unique<AdsManager>(Frames, mediation, settings.RemoteConfig, Events);
  // Not owned: it may point at Ads itself, so it is set before the happiness events and the store
  // take it.
  Videos = settings.Videos != nullptr ? settings.Videos : Ads.get();
  Happiness = std::make_unique<HappinessEvents>(*Progress, Ship, *Economy, *Meta, Frames, *Videos);
  Port = std::make_unique<PortController>(*Progress, *Meta, Clock);
  Catalog = std::make_unique<ShipsCatalog>(*Progress, *Meta, Frames);
  Screens = std::make_unique<SceneScreens>(Frames, *Meta, *Progress, *Economy, *Cruises, *Rewards, *Prompter, *Profile, Events);
  Experts = std::make_unique<ExpertScreens>(*Meta, *Economy, *Progress, Ship, *Rewards, Events);
  CrateUi = std::make_unique<CrateScreens>(Frames, *Meta, *Progress, *Crates, *Rewards);
  Currency = std::make_unique<SceneCurrency>(Frames, Store, *Progress, Screens->Tabs, Presentation, settings.Seed);
  Shop = std::make_unique<StoreController>(Frames, Clock, Store, Notifications, *Economy, *Progress, *Videos, *Prompter,
                                           Screens->Screens, Events);

  People.Animated = settings.AnimatePeople;
  Population = std::make_unique<PopulationManager>(Frames, Events, *Progress, Ship, People);

  Economy->Init(Meta);
  CruiseShip* ship = &Ship;
  // Ship refers to the slot, so the captured pointer does not dangle when this constructor
  // returns. Rooms are counted at each call, so later floors are included, but the count must not
  // be asked for once the ship is gone.
  Economy->SetServices({Progress, Meta, [ship] { return static_cast<int>(ship->RoomsCount()); }});
  // The scene singletons belong to the game scene, which stays loaded when the start scene goes.
  Prompter->scene = SceneIndex;
  Offline->scene = SceneIndex;
  Prompter->Awake();
  Offline->Awake();
  Currency->Awake(SceneIndex);
}

SceneParts::~SceneParts() {
  Experts.reset();
  CrateUi.reset();
  // The currency bar points at the tab bar.
  Currency.reset();
  // The store follows the screens and asks the videos.
  Shop.reset();
  Population.reset();
  // The screens point at the panel, the map's configuration and the rewards.
  Screens.reset();
  Catalog.reset();
  Port.reset();
  // Goes before Ads, which may be the video source it was given.
  Happiness.reset();
  Ads.reset();
  LocalAds.reset();
  // The panel points at rooms: it goes before the ship.
  Profile.reset();
  Crates.reset();
  // Runs while the cruises and the ship still exist; the object itself is freed after them.
  Offline->Destroy();
  Cruises.reset();
  // Ends the ship but keeps its storage until the slot goes. Ship dangles from here on, so the
  // destructors that follow must not use it.
  ship_.Reset();
  Offline.reset();
  Purchases.reset();
  Rewards.reset();
  Rooms.reset();
  Prompter->Destroy();
  Prompter.reset();
  // Last of these, since most parts above were given it. The progress and its store wrapper are
  // left to member destruction.
  Economy.reset();
}

}  // namespace lido
