// The pointing hand: what it points at (as data a front-end places), the button whose tap moves the
// tutorial on, and its animator's last trigger.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/brindle/math.h"

namespace lido {

// What the hand can point at.
enum class HintKind {
  None,
  PurchaseButton,     // the empty floor's coin purchase button (Floor)
  FloorOverlay,       // a floor's overlay (Floor)
  UpgradeButton,      // the room panel's upgrade button
  ElevatorBlocker,    // the elevator overlay's blocker
  BankBlocker,        // the bank floor overlay's blocker
  PortTab,            // the tab bar's port tab
  PortCruiseButton,   // the first port slot's cruise button (ShipId)
  Island,             // an island of the shown arena (Index)
  StartButton,        // the destination panel's start button
  BackFade,           // the full-screen back-fade
  EventButton,        // a happiness event bar's button (Index)
  ExpertButton,       // a floor overlay's expert button (Floor)
  AssignmentAdd,      // the expert assignment screen's first add button
  SelectionItem,      // the expert selection screen's first item
};

std::string_view ToString(HintKind kind);

// The camera a target lives in: the ship's world camera or the interface's.
enum class HintCamera { Main, Interface };

struct HintTarget {
  HintKind Kind = HintKind::None;
  int Floor = 0;
  int Index = 0;
  int ShipId = 0;

  bool operator==(const HintTarget&) const = default;
  // "floor overlay 2", "island 0", "upgrade button".
  std::string Describe() const;
};

// Lifecycle: hidden until a hint; one hint at a time (a new hint replaces the last).
class TutorialHand {
 public:
  // Maps a target to where the hand should stand, in interface coordinates (the front-end's
  // cameras); a headless run leaves it unset and the hand stays where it was.
  using Locator = std::function<std::optional<brindle::Vec2>(const HintTarget&, HintCamera)>;

  // Point at a target without waiting for its tap.
  void HintClickOnTransform(HintTarget target, HintCamera camera, float zRotation);
  // Point at a button: its first tap stops the hand and then calls onFinished.
  void HintClickOnButton(HintTarget target, std::function<void()> onFinished, HintCamera camera, float zRotation);
  // Point at a and move to b over duration seconds, repeating; not used by the stages.
  void HintDrag(brindle::Vec2 a, brindle::Vec2 b, float duration);
  void StopHand();

  // A tap on target went through (after the target's own action, whether or not it succeeded).
  // True when it was the hinted button.
  bool OnTapped(const HintTarget& target);

  // Moves the hand to its followed target, every frame while it follows.
  void Follow();
  void SetLocator(Locator locator) { locator_ = std::move(locator); }

  bool Shown() const { return shown_; }
  // The target the hand points at, none while hidden.
  const HintTarget& Target() const { return target_; }
  HintCamera Camera() const { return camera_; }
  bool WaitsForTap() const { return onFinished_ != nullptr; }
  float Rotation() const { return rotation_; }
  brindle::Vec2 Position() const { return position_; }
  // "Touch" while pointing, "Stop" once stopped.
  const std::string& LastTrigger() const { return trigger_; }
  float RingAlpha() const { return ringAlpha_; }
  bool Dragging() const { return drag_.has_value(); }

 private:
  struct Drag {
    brindle::Vec2 From, To;
    float Duration = 0;
  };

  bool shown_ = false;
  HintTarget target_;
  HintCamera camera_ = HintCamera::Main;
  float rotation_ = 0;
  brindle::Vec2 position_;
  std::string trigger_;
  float ringAlpha_ = 0;
  std::function<void()> onFinished_;
  std::optional<Drag> drag_;
  Locator locator_;
};

}  // namespace lido
