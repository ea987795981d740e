// The taps on the tab bar, the map, the destination panel and the cruise completion popup.
#pragma once

#include "game/data/enums.h"

namespace lido {

class GameScene;
struct CommandResult;

// A tab of the tab bar.
struct TabAction {
  MainTabTypes Tab = MainTabTypes::Ship;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A port slot's cruise button: that ship becomes the selected one and the map opens for it.
struct OpenMapAction {
  int ShipId = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The map's next or previous arena button.
struct MapPageAction {
  bool Next = true;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// A tap on an island of the shown arena, lowest first.
struct IslandAction {
  int Index = 0;
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The destination panel's start button: the cruise starts once the panel has closed.
struct PanelStartAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The close button in front: the destination panel's while it is open, else the map's.
struct CloseMapAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

// The cruise completion popup's button.
struct CollectCruiseRewardAction {
  CommandResult Query(const GameScene& scene) const;
  CommandResult Execute(GameScene& scene, const CommandResult& quote) const;
};

}  // namespace lido
