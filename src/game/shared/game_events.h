// The events of one game scene. The scene owns one hub and hands it to every component that raises
// or listens, so two scenes in one process never hear each other.
#pragma once

#include <memory>

#include "core/brindle/event.h"
#include "core/brindle/math.h"
#include "game/data/enums.h"

namespace lido {

class CruiseProgression;
class Room;
struct CruiseData;
struct RoomData;
enum class PrompterType;

// The store's signals: the free-crate timer of an id became ready or was claimed; a badge of an id
// shows (adding to its counter) or hides.
struct ItemRvSignal {
  bool IsReady = false;
  bool Rewarded = false;
  int Id = 0;
};
struct NotificationSignal {
  bool ShowNotification = false;
  int CountNumber = 0;
  int IdNotification = 0;
};

struct GameEvents {
  GameEvents() = default;
  GameEvents(const GameEvents&) = delete;
  GameEvents& operator=(const GameEvents&) = delete;

  // The platform's notices: true on pause, false on resume.
  brindle::Event<bool> ApplicationPause;
  brindle::Event<> ApplicationQuit;

  // Structures: a room was rebuilt or took its behaviour; the elevator reached a floor or emptied
  // its load into the bank.
  brindle::Event<> RoomChanged;
  brindle::Event<int, Room*> RoomProgressionSet;
  brindle::Event<int> ArrivedFloor;
  brindle::Event<double> FinishedLoadingCoins;
  brindle::Event<Room*> CoinsAddedInFloor;

  // Purchases: a floor took its room type (raised with each listener isolated); a ship was bought.
  brindle::Event<const RoomData*, int> RoomAdded;
  brindle::Event<int> ShipBought;

  // Cruises, in this order: the current cruise ended, a new one was registered, a stored one became
  // the current one.
  brindle::Event<std::shared_ptr<CruiseProgression>> CruiseFinished;
  brindle::Event<std::shared_ptr<CruiseProgression>> CruiseStarted;
  brindle::Event<std::shared_ptr<CruiseProgression>> CruiseResumed;
  brindle::Event<> BoxOpened;

  // Screens.
  brindle::Event<PrompterType> MessageShown;
  brindle::Event<> ProfileOpened;
  brindle::Event<> ProfileClosed;
  brindle::Event<> LevelButtonClicked;
  brindle::Event<brindle::Vec2> OnRoomDragged;
  brindle::Event<brindle::Vec2> OnRoomEndDrag;
  brindle::Event<Room*> RoomClicked;
  brindle::Event<Room*> RoomExpertsClicked;
  brindle::Event<int, RoomCategory> FloorPurchased;

  // The store: shown and hidden; its signals.
  brindle::Event<> StoreOpened;
  brindle::Event<> StoreClosed;
  brindle::Event<ItemRvSignal> ItemRv;
  brindle::Event<NotificationSignal> Notification;

  // The destination panel: the player sent the selected ship to a destination.
  struct CruiseInfoPanelEvents {
    brindle::Event<const CruiseData&> CruiseStarted;
  } CruiseInfoPanel;
};

}  // namespace lido
