/*
 * Drives the guided tutorial as a chain of coroutines in host_. Run waits for the ship to be built
 * and picks the stage, and each stage before the last saves its flag and starts the next through
 * StartStage. Stages restrict the interface, point the hand and then wait on member flags such as
 * tapped_ or roomClicked_, which taps and event listeners set. The flags are shared between waits,
 * so each is given a fresh value before its wait begins. SkipTutorial stops the routines, lifts
 * the restrictions and then calls the free function of the same name.
 */
#include "game/tutorial/tutorial_manager.h"

#include <array>

#include "core/brindle/frame_loop.h"
#include "game/cruises/cruise_controller.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/port_controller.h"
#include "game/data/cruises_meta.h"
#include "game/data/happiness_events_meta.h"
#include "game/entities/coins_container.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/shared/game_events.h"
#include "game/shared/presentation_queue.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/elevator.h"
#include "game/structures/room.h"
#include "game/tutorial/tutorial_skip.h"
#include "game/ui/camera_controller.h"
#include "game/ui/elevator_ui.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/ui/scene_screens.h"

namespace lido {

using brindle::WaitForSeconds;
using brindle::WaitForSecondsRealtime;
using brindle::WaitUntil;

TutorialManager::TutorialManager(TutorialParts parts) : p_(parts), presenter_(parts.Frames), host_(parts.Frames) {}

TutorialManager::~TutorialManager() { host_.StopAll(); }

void TutorialManager::Start() {
  // A second call would start another Run, and two copies of a stage would then share the same
  // flags and hand.
  if (started_) return;
  started_ = true;
  follow_ = p_.Frames.OnUpdate(
      [this] {
        if (hand_.Shown()) hand_.Follow();
      },
      {}, "TutorialHand.Follow");
  // The handler receives no floor, so it copies the hinted one; an expert button tap therefore
  // matches whichever floor the hand points at.
  expertTaps_ = p_.TutorialScreens.ExpertButtonTapped().Subscribe(
      [this] { hand_.OnTapped({HintKind::ExpertButton, hand_.Target().Floor, 0, 0}); }, "TutorialManager", "ExpertButton");
  addTaps_ = p_.TutorialScreens.AssignmentAddTapped().Subscribe([this] { hand_.OnTapped({HintKind::AssignmentAdd}); },
                                                                 "TutorialManager", "AssignmentAdd");
  itemTaps_ = p_.TutorialScreens.SelectionItemTapped().Subscribe([this] { hand_.OnTapped({HintKind::SelectionItem}); },
                                                                  "TutorialManager", "SelectionItem");
  host_.Start(Run());
}

bool TutorialManager::Quiet() const {
  return p_.Screens.Tabs.CurrentTab() == MainTabTypes::Ship && !p_.TutorialScreens.CrateOpeningShown() &&
         !p_.TutorialScreens.OfflinePopupShown() && !p_.TutorialScreens.CompletionPopupShown();
}

HintTarget TutorialManager::CurrentHint() const {
  // A hand waiting for a tap comes before the back-fade, and a hand that only points comes after
  // it. While the bank blocker is hinted this returns that target; during the coin wait that
  // follows, the hand is stopped and the result is none.
  if (hand_.Shown() && hand_.WaitsForTap()) return hand_.Target();
  if (backFadeListening_ && backFade_.Shown()) return {HintKind::BackFade};
  // The hand on a floor without a button: the floor is what a player taps (or, with its panel
  // open, the way back to it).
  if (hand_.Shown() && hand_.Target().Kind == HintKind::FloorOverlay) return hand_.Target();
  return {};
}

void TutorialManager::OnTapped(const HintTarget& target) { hand_.OnTapped(target); }

void TutorialManager::TapBackFade() {
  // Taps count only while a stage listens, so one made earlier cannot dismiss the fade in advance.
  if (backFadeListening_ && backFade_.Shown()) backFadeTapped_ = true;
}

void TutorialManager::Tabs(bool ship, bool port, bool store, bool collection) {
  const std::array<bool, 4> flags{ship, port, store, collection};
  p_.Screens.Tabs.SetTabsAvailable(flags);
}

void TutorialManager::ShowBasicInterface(bool shown) {
  basicInterfaceShown_ = shown;
  p_.Screens.Tabs.BarShown = shown;
}

void TutorialManager::Save(bool TutorialProgress::* flag) {
  // record_ shares the progress object's record, so the flag is set on that same object before the
  // setter is called with it. The member pointer lets one method serve all five stages.
  record_ = p_.Progress.TutorialProgress;
  (*record_).*flag = true;
  p_.Progress.SetTutorialProgress(record_);
}

// Returns the first match, or null when the ship has no happiness room, so callers must check
// before dereferencing.
Room* TutorialManager::HappinessRoom() const {
  for (Room* room : p_.Ship.Rooms())
    if (room->Category() == RoomCategory::Happiness) return room;
  return nullptr;
}

// Each stage runs as its own routine in host_, so the routine that calls this can finish, and
// StopAll still reaches the new stage.
void TutorialManager::StartStage(TutorialStage stage) {
  stage_ = stage;
  switch (stage) {
    case TutorialStage::BasicLoop: host_.Start(BasicLoop()); break;
    case TutorialStage::SecondFloor: host_.Start(SecondFloor()); break;
    case TutorialStage::Cruise: host_.Start(FirstCruise()); break;
    case TutorialStage::Happiness: host_.Start(FirstHappiness()); break;
    case TutorialStage::Experts: host_.Start(FirstExpert()); break;
    case TutorialStage::Done:
    case TutorialStage::None: {
      // The bar starts with every tab available; its ship button follows the cruise.
      const MainTabsController& tabs = p_.Screens.Tabs;
      // Sets the four flags only if one of them is off, so a bar that is already fully available
      // is left untouched.
      if (!(tabs.Flag(MainTabTypes::Ship) && tabs.Flag(MainTabTypes::Port) && tabs.Flag(MainTabTypes::Store) &&
            tabs.Flag(MainTabTypes::Collection)))
        Tabs(true, true, true, true);
      break;
    }
  }
}

brindle::Routine TutorialManager::Run() {
  record_ = p_.Progress.TutorialProgress;
  while (!p_.Ship.IsBuilt()) co_await brindle::NextFrame{};
  const TutorialProgress& t = *p_.Progress.TutorialProgress;
  // Tested in stage order, and the first unset flag wins: with only the first two set, the cruise
  // stage starts, from its beginning.
  if (!t.DidBasicLoop) StartStage(TutorialStage::BasicLoop);
  else if (!t.DidSecondCommecialFloor) StartStage(TutorialStage::SecondFloor);
  else if (!t.DidCruiseStart) StartStage(TutorialStage::Cruise);
  else if (!t.DidHappiness) StartStage(TutorialStage::Happiness);
  else if (!t.DidExperts) StartStage(TutorialStage::Experts);
  else StartStage(TutorialStage::Done);
}

brindle::Routine TutorialManager::HintAndWait(HintTarget target, HintCamera camera, float rotation) {
  // Reset before the hint is set, because a true left by the previous hint would end this wait at
  // once. OnTapped stops the hand before the callback sets the flag, so callers need no StopHand
  // afterwards.
  tapped_ = false;
  hand_.HintClickOnButton(target, [this] { tapped_ = true; }, camera, rotation);
  co_await WaitUntil([this] { return tapped_; });
}

// --- Stage 1: the basic loop ---

brindle::Routine TutorialManager::BasicLoop() {
  ShowBasicInterface(false);
  // Blocking: the bank and the elevator are covered until their hints.
  RoomUI* bank = p_.Overlays.OverlayOfFloor(1);
  ElevatorUI* elevator = p_.Overlays.ElevatorOverlay();
  if (bank != nullptr) bank->SetBlocker(true);
  if (elevator != nullptr) elevator->SetBlocker(true);
  if (RoomUI* floor2 = p_.Overlays.OverlayOfFloor(2)) {
    // Holds back the purchase of floor 2 until the opening pause is over and the hand is about to
    // point at it.
    floor2->GetGemsPurchaseButton().Shown = false;
    floor2->GetCoinPurchaseButton().Interactable = false;
  }

  // Opening.
  co_await WaitForSeconds(1.3);
  if (RoomUI* floor2 = p_.Overlays.OverlayOfFloor(2)) {
    AvailabilityButton& buy = floor2->GetCoinPurchaseButton();
    buy.Interactable = true;
    // Skipped when the floor is no longer for sale, as when the stage is resumed after the
    // purchase; waiting for a tap on a button that does not show would hold the stage here.
    if (buy.Shown && floor2->State() == RoomUIStates::AvailableForPurchase)
      co_await HintAndWait({HintKind::PurchaseButton, 2}, HintCamera::Main, 0);
  }
  co_await WaitForSecondsRealtime(0.3);
  // Cleared before subscribing so that an earlier click does not count. The click on any
  // commercial room ends the wait, not only one on floor 2.
  roomClicked_ = false;
  roomClicks_ = p_.Events.RoomClicked.Subscribe(
      [this](Room* room) {
        if (room != nullptr && room->Category() == RoomCategory::Commercial) roomClicked_ = true;
      },
      "TutorialManager", "OnRoomClicked");
  hand_.HintClickOnTransform({HintKind::FloorOverlay, 2}, HintCamera::Main, 0);
  // Started beside this stage and not awaited, so the two guests come about 2.3 and 4.6 seconds
  // from now whether or not the room has been clicked.
  host_.Start(Guests(p_.Ship.GetRoomInFloor(2)));
  co_await WaitUntil([this] { return roomClicked_; });
  roomClicks_ = {};
  hand_.StopHand();

  co_await WaitForSecondsRealtime(0.5);
  co_await HintAndWait({HintKind::UpgradeButton}, HintCamera::Interface, 0);
  hand_.HintClickOnTransform({HintKind::FloorOverlay, 2}, HintCamera::Main, 0);
  // Starts as true if the panel is already shut; its closing event would have passed before the
  // subscription below, and the wait would not end.
  profileClosed_ = !p_.Profile.IsShown();
  profileCloses_ = p_.Events.ProfileClosed.Subscribe([this] { profileClosed_ = true; }, "TutorialManager", "OnProfileClosed");
  co_await WaitUntil([this] { return profileClosed_; });
  profileCloses_ = {};
  hand_.StopHand();

  // Looks up the room and its container on each poll, and treats a null one as not ready. An
  // amount of exactly 1.0 keeps waiting.
  co_await WaitUntil([this] {
    const Room* room = p_.Ship.GetRoomInFloor(2);
    return room != nullptr && room->CoinsContainer() != nullptr && room->CoinsContainer()->CurrentAmount() > 1.0;
  });
  co_await HintAndWait({HintKind::ElevatorBlocker}, HintCamera::Main, 0);
  if (ElevatorUI* e = p_.Overlays.ElevatorOverlay()) e->SetBlocker(false);

  co_await WaitForSecondsRealtime(0.7);
  // The hinted tap was on the blocker, so the elevator is activated from here.
  if (p_.Ship.Elevator() != nullptr) p_.Ship.Elevator()->Activate();
  co_await HintAndWait({HintKind::BankBlocker}, HintCamera::Main, 0);
  if (RoomUI* b = p_.Overlays.OverlayOfFloor(1)) b->SetBlocker(false);
  coinsIncreased_ = false;
  // Subscribed after the bank blocker's tap, so earlier income does not count. Spending is
  // ignored: 50 to 40 leaves the flag unset, 40 to 45 sets it.
  coinChanges_ = p_.Progress.GoldChanged.Subscribe(
      [this](double previous, double now) {
        if (now > previous) coinsIncreased_ = true;
      },
      "TutorialManager", "OnCoinsChanged");
  co_await WaitUntil([this] { return coinsIncreased_; });
  coinChanges_ = {};

  co_await WaitForSeconds(1.0);
  // The flag may have been set during the waits; going on would start the second stage and add the
  // empty room again.
  if (p_.Progress.TutorialProgress->DidBasicLoop) co_return;
  Save(&TutorialProgress::DidBasicLoop);
  StartStage(TutorialStage::SecondFloor);
  p_.Ship.AddEmptyRoomByTutorial();
  p_.Presentation.Push({"shake", "Ship", ShakeStrength});
}

brindle::Routine TutorialManager::Guests(Room* room) {
  for (int i = 0; i < 2; ++i) {
    co_await WaitForSecondsRealtime(2.3);
    // The room may be null or may have been replaced during the wait, so the pointer is used only
    // if it is still the one on floor 2.
    if (room != nullptr && p_.Ship.GetRoomInFloor(2) == room) room->AddRandomGuest(true);
  }
}

// --- Stage 2: the second commercial floor ---

brindle::Routine TutorialManager::SecondFloor() {
  ShowBasicInterface(false);
  co_await WaitUntil([this] { return p_.Ship.IsBuilt(); });
  if (RoomUI* floor3 = p_.Overlays.OverlayOfFloor(3)) floor3->GetGemsPurchaseButton().Shown = false;
  // Polls every 3 seconds until floor 3 has a room with a category. The check comes before the
  // wait, so a floor that is already set up passes at once.
  for (;;) {
    const Room* room = p_.Ship.GetRoomInFloor(3);
    if (room != nullptr && room->Category().has_value()) break;
    co_await WaitForSecondsRealtime(3.0);
  }
  ShowBasicInterface(true);
  Save(&TutorialProgress::DidSecondCommecialFloor);
  StartStage(TutorialStage::Cruise);
}

// --- Stage 3: the first cruise ---

brindle::Routine TutorialManager::FirstCruise() {
  Tabs(false, true, false, false);
  co_await WaitForSecondsRealtime(2.0);
  co_await HintAndWait({HintKind::PortTab}, HintCamera::Interface, 180);
  Tabs(false, true, false, false);
  const auto slots = p_.Port.Slots();
  // The hint carries the first slot's ship, and OnTapped compares it, so a tap reported for
  // another ship does not move the stage on. With no slots the id is 0.
  const int shipId = slots.empty() ? 0 : slots.front().ShipID;
  // Held for 2 seconds while the text appears. At normal game speed the presenter needs 0.5 + 0.5
  // + 1.4 = 2.4 seconds, so the button is released shortly before the reveal ends.
  p_.Port.CruiseButtonsHeld = true;
  presenter_.PresentWithText(AhoyText);
  co_await WaitForSecondsRealtime(2.0);
  p_.Port.CruiseButtonsHeld = false;
  co_await HintAndWait({HintKind::PortCruiseButton, 0, 0, shipId}, HintCamera::Interface, 0);
  presenter_.Hide();

  MapController& map = p_.Screens.Map;
  while (!(map.IsShown() && map.Arena() != nullptr)) co_await WaitForSecondsRealtime(0.1);
  co_await WaitForSecondsRealtime(0.5);
  // Takes the first island whose cruise is shorter than 16 minutes: durations of 30, 15 and 5 give
  // index 1, and a cruise of exactly 16 does not qualify.
  int chosen = -1;
  const auto& islands = map.Islands();
  for (std::size_t i = 0; i < islands.size() && chosen < 0; ++i)
    if (islands[i].Cruise != nullptr && islands[i].Cruise->MinutesDuration < ShortCruiseMinutes) chosen = static_cast<int>(i);
  // An arena without a short cruise still needs a way on: its first island.
  if (chosen < 0 && !islands.empty()) chosen = 0;
  // These three limits on the map last until the start button is tapped. LiftRestrictions resets
  // the same three for a skip made in between, so a new limit here needs a line there too.
  map.OnlyIsland = chosen;
  map.PagingHeld = true;
  map.CloseShown = false;
  co_await HintAndWait({HintKind::Island, 0, chosen}, HintCamera::Interface, 90);
  co_await WaitForSecondsRealtime(0.5);
  co_await HintAndWait({HintKind::StartButton}, HintCamera::Interface, 0);
  Tabs(true, false, false, false);
  map.OnlyIsland = -1;
  map.PagingHeld = false;
  map.CloseShown = true;
  Save(&TutorialProgress::DidCruiseStart);
  StartStage(TutorialStage::Happiness);
}

// --- Stage 4: the first happiness event ---

brindle::Routine TutorialManager::FirstHappiness() {
  Tabs(true, false, false, false);
  co_await WaitForSecondsRealtime(2.0);
  while (!Quiet()) co_await WaitForSecondsRealtime(1.0);
  co_await WaitForSecondsRealtime(1.0);
  presenter_.PresentWithText(FillBarText);
  backFade_.ShowHappinessFade();
  // Cleared before listening begins, so that only a tap made on this fade ends the wait.
  backFadeTapped_ = false;
  backFadeListening_ = true;
  co_await WaitUntil([this] { return backFadeTapped_; });
  // Replaces the first text without a Hide, so a head that already shows stays while the panel and
  // the reveal start over.
  presenter_.PresentWithText(TapDeckText);
  backFadeListening_ = false;
  backFade_.HideHappinessFade();
  Room* deck = HappinessRoom();
  p_.Camera.OnRoomClicked(deck);
  // The scroll lock and the profile limit stay until the event button is tapped; both are undone
  // at the end of the stage, or by LiftRestrictions on a skip.
  p_.Camera.SetScrollLock(true);
  p_.Profile.SetOpenOnlyForUpgradable(deck);
  roomClicked_ = false;
  roomClicks_ = p_.Events.RoomClicked.Subscribe(
      [this](Room* room) {
        if (room != nullptr && room->Category() == RoomCategory::Happiness) roomClicked_ = true;
      },
      "TutorialManager", "OnRoomClicked");
  // Floor 0 is used when there is no happiness room. The hint has no callback, so the click
  // listener above ends the wait.
  hand_.HintClickOnTransform({HintKind::FloorOverlay, deck != nullptr ? deck->Floor() : 0}, HintCamera::Main, 0);
  co_await WaitUntil([this] { return roomClicked_; });
  presenter_.Hide();
  hand_.StopHand();
  roomClicks_ = {};

  co_await WaitForSecondsRealtime(1.0);
  int bar = -1;
  // Reads the bars again each second until one has an event priced in coins, and keeps the first
  // such index. The hint holds that index, so a tap on another bar's button does not match.
  for (;;) {
    const auto& bars = p_.Happiness.Bars();
    for (std::size_t i = 0; i < bars.size() && bar < 0; ++i)
      if (bars[i].Event().Currency == CurrencyTypes::Coins) bar = static_cast<int>(i);
    if (bar >= 0) break;
    co_await WaitForSecondsRealtime(1.0);
  }
  co_await HintAndWait({HintKind::EventButton, 0, bar}, HintCamera::Interface, 0);
  Save(&TutorialProgress::DidHappiness);
  Tabs(true, true, true, true);
  p_.Camera.SetScrollLock(false);
  p_.Profile.SetOpenOnlyForUpgradable(nullptr);
  StartStage(TutorialStage::Experts);
}

// --- Stage 5: the first expert ---

brindle::Routine TutorialManager::FirstExpert() {
  while (p_.Progress.Inventory->Experts.size() == 0) co_await WaitForSecondsRealtime(5.0);
  while (!Quiet()) co_await WaitForSecondsRealtime(1.0);
  // Keeps the player inside the expert screens until the last hint is done; the close buttons
  // return after the selection tap.
  p_.TutorialScreens.SetExpertScreensCloseShown(false);
  Tabs(true, false, false, false);
  co_await WaitForSecondsRealtime(2.0);
  presenter_.PresentWithText(ExpertsText);
  backFade_.ShowExpertsFade();
  backFadeTapped_ = false;
  backFadeListening_ = true;
  co_await WaitUntil([this] { return backFadeTapped_; });
  presenter_.Hide();
  backFadeListening_ = false;
  backFade_.HideExpertsFade();
  Room* room = p_.Ship.GetRoomWithPlayerExperts(p_.Progress.Inventory->Experts);
  // Asks again each second until the ship returns a room, because the hint below dereferences it
  // for the floor.
  while (room == nullptr) {
    co_await WaitForSecondsRealtime(1.0);
    room = p_.Ship.GetRoomWithPlayerExperts(p_.Progress.Inventory->Experts);
  }
  // Scrolls before locking, so the room is brought into view while scrolling is still free.
  p_.Camera.ScrollToRoom(room);
  p_.Camera.SetScrollLock(true);
  co_await HintAndWait({HintKind::ExpertButton, room->Floor()}, HintCamera::Main, 0);
  co_await WaitForSecondsRealtime(1.0);
  co_await HintAndWait({HintKind::AssignmentAdd}, HintCamera::Interface, 0);
  co_await WaitForSecondsRealtime(1.0);
  co_await HintAndWait({HintKind::SelectionItem}, HintCamera::Interface, 0);
  p_.TutorialScreens.SetExpertScreensCloseShown(true);
  p_.Camera.SetScrollLock(false);
  Save(&TutorialProgress::DidExperts);
  Tabs(true, true, true, true);
  // Set directly, since StartStage would only restore the tabs, which the line above has just
  // done.
  stage_ = TutorialStage::Done;
}

// --- Skip ---

void TutorialManager::LiftRestrictions() {
  // Undoes the limits of all stages without asking which one was running, since a skip can come in
  // the middle of any of them.
  hand_.StopHand();
  presenter_.Hide();
  // Covers the experts fade as well: it clears everything HideExpertsFade does, and the cruise
  // information order besides.
  backFade_.HideHappinessFade();
  backFadeListening_ = false;
  roomClicks_ = {};
  profileCloses_ = {};
  coinChanges_ = {};
  if (ElevatorUI* e = p_.Overlays.ElevatorOverlay(); e != nullptr && e->BlockerShown()) e->SetBlocker(false);
  if (RoomUI* b = p_.Overlays.OverlayOfFloor(1); b != nullptr && b->BlockerShown()) b->SetBlocker(false);
  for (Room* room : p_.Ship.Rooms())
    if (RoomUI* overlay = p_.Overlays.OverlayOfFloor(room->Floor())) {
      overlay->GetGemsPurchaseButton().Shown = true;
      // A floor in the middle of a purchase keeps its coin button as it is.
      if (!overlay->IsPurchasing()) overlay->GetCoinPurchaseButton().Interactable = true;
    }
  ShowBasicInterface(true);
  Tabs(true, true, true, true);
  p_.Port.CruiseButtonsHeld = false;
  p_.Screens.Map.OnlyIsland = -1;
  p_.Screens.Map.PagingHeld = false;
  p_.Screens.Map.CloseShown = true;
  p_.Camera.SetScrollLock(false);
  p_.Profile.SetOpenOnlyForUpgradable(nullptr);
  p_.TutorialScreens.SetExpertScreensCloseShown(true);
}

void TutorialManager::SkipTutorial() {
  // Comes first so that no stage can resume and restrict the interface again after the lift.
  host_.StopAll();
  // Restrictions first: ending the opening cruise then takes the ship tab's button away as usual.
  LiftRestrictions();
  // The qualifier selects the free function; the bare name would find this method.
  lido::SkipTutorial(p_.Progress, p_.Ship, p_.Cruises);
  stage_ = TutorialStage::Done;
}

}  // namespace lido
