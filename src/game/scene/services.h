// The shared services of one game scene, handed to every component before it is created.
#pragma once

namespace brindle {
class FrameLoop;
class Random;
class IClock;
class IPreferenceStore;
}  // namespace brindle

namespace lido {

struct GameEvents;
class MetaModel;
class EconomyManager;
class PlayerProgress;
class CruiseShip;
class RoomsManager;
class CruiseController;
class RewardManager;
class OfflineManager;
class InGamePurchaseHandler;
class RoomProfile;
class MessagePrompter;
class PresentationQueue;
class TutorialManager;

namespace platform {
class ILocalNotifications;
}

// Plain references, filled by the composition root in its binding order. A component keeps
// the struct (or the members it needs); it never owns what is pointed to.
struct Services {
  brindle::FrameLoop* Frames = nullptr;
  brindle::Random* Random = nullptr;
  const brindle::IClock* Clock = nullptr;
  brindle::IPreferenceStore* Store = nullptr;
  platform::ILocalNotifications* Notifications = nullptr;
  GameEvents* Events = nullptr;

  CruiseShip* Ship = nullptr;
  MetaModel* Meta = nullptr;
  EconomyManager* Economy = nullptr;
  RoomProfile* Profile = nullptr;
  CruiseController* Cruises = nullptr;
  RewardManager* Rewards = nullptr;
  RoomsManager* Rooms = nullptr;
  PlayerProgress* Progress = nullptr;
  OfflineManager* Offline = nullptr;
  InGamePurchaseHandler* Purchases = nullptr;
  MessagePrompter* Prompter = nullptr;
  PresentationQueue* Presentation = nullptr;
  TutorialManager* Tutorial = nullptr;
};

}  // namespace lido
