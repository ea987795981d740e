// The guided tutorial: five stages run as routines on the frame loop, resumed at the first stage
// whose flag is not set, with the hand, the presenter, the back-fade and the tab restrictions.
#pragma once

#include <memory>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"
#include "game/tutorial/presenter.h"
#include "game/tutorial/tutorial_hand.h"
#include "game/tutorial/tutorial_screens.h"

namespace lido {

class CameraController;
class CruiseController;
class CruiseShip;
class HappinessEvents;
class PlayerProgress;
class PortController;
class PresentationQueue;
class Room;
class RoomProfile;
class TutorialProgress;
struct GameEvents;
struct SceneScreens;

enum class TutorialStage { None = 0, BasicLoop = 1, SecondFloor = 2, Cruise = 3, Happiness = 4, Experts = 5, Done = 6 };

struct TutorialParts {
  brindle::FrameLoop& Frames;
  PlayerProgress& Progress;
  CruiseShip& Ship;
  RoomProfile& Profile;
  CruiseController& Cruises;
  SceneScreens& Screens;
  PortController& Port;
  HappinessEvents& Happiness;
  CameraController& Camera;
  PresentationQueue& Presentation;
  GameEvents& Events;
  ITutorialScreens& TutorialScreens;
  IShipOverlays& Overlays;
};

// Lifecycle: Start once with the scene; destroyed with it, which ends its routines and listeners.
class TutorialManager {
 public:
  static constexpr const char* AhoyText = "Ahoy there! Select a destination to start building your cruise empire!";
  static constexpr const char* FillBarText =
      "Fill your happiness bar before reaching the destination to win the best rewards!";
  static constexpr const char* TapDeckText = "Tap the happiness deck and select an event to increase your cruise happiness";
  static constexpr const char* ExpertsText = "I see you've won some cruise experts. Tap the Experts button to assign them";
  static constexpr int ShortCruiseMinutes = 16;
  static constexpr float ShakeStrength = 0.2f;

  explicit TutorialManager(TutorialParts parts);
  ~TutorialManager();
  TutorialManager(const TutorialManager&) = delete;
  TutorialManager& operator=(const TutorialManager&) = delete;

  void Start();
  // Every flag set and saved, the ship left as a finished tutorial leaves it, every restriction lifted.
  void SkipTutorial();

  // A tap went through on target (after its own action ran); the hinted button moves the tutorial on.
  void OnTapped(const HintTarget& target);
  // The full-screen back-fade button.
  void TapBackFade();

  // What a player following the hint would tap now: the hand's button, or the back-fade; none
  // when the tutorial waits for the game.
  HintTarget CurrentHint() const;
  TutorialStage Stage() const { return stage_; }

  const TutorialHand& Hand() const { return hand_; }
  TutorialHand& Hand() { return hand_; }
  const Presenter& GetPresenter() const { return presenter_; }
  const HappinessBackFade& BackFade() const { return backFade_; }
  // The tab bar, the gift-box button and the currency bars.
  bool BasicInterfaceShown() const { return basicInterfaceShown_; }
  // The quiet condition: the ship tab is current and no crate opening, offline popup or cruise
  // completion popup shows.
  bool Quiet() const;

 private:
  brindle::Routine Run();
  brindle::Routine BasicLoop();
  brindle::Routine Guests(Room* room);
  brindle::Routine SecondFloor();
  brindle::Routine FirstCruise();
  brindle::Routine FirstHappiness();
  brindle::Routine FirstExpert();
  // Hints a button and waits for its tap.
  brindle::Routine HintAndWait(HintTarget target, HintCamera camera, float rotation);
  void StartStage(TutorialStage stage);
  void Tabs(bool ship, bool port, bool store, bool collection);
  void ShowBasicInterface(bool shown);
  void Save(bool TutorialProgress::* flag);
  void LiftRestrictions();
  Room* HappinessRoom() const;

  TutorialParts p_;
  std::shared_ptr<TutorialProgress> record_;
  TutorialStage stage_ = TutorialStage::None;
  TutorialHand hand_;
  Presenter presenter_;
  HappinessBackFade backFade_;
  bool basicInterfaceShown_ = true;
  bool started_ = false;
  bool tapped_ = false;
  bool backFadeListening_ = false;
  bool backFadeTapped_ = false;
  bool roomClicked_ = false;
  bool profileClosed_ = false;
  bool coinsIncreased_ = false;
  brindle::Subscription roomClicks_, profileCloses_, coinChanges_, expertTaps_, addTaps_, itemTaps_;
  brindle::Subscription follow_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace lido
