// The interface driven by pointer input as a player would, on a real session without a window.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/canvas.h"
#include "app/sim/sim_process.h"
#include "app/desktop/desktop_session.h"
#include "app/desktop/desktop_ui.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/temp_dir.h"
#include "game/commands/player_commands.h"
#include "game/cruises/happiness_events.h"
#include "game/cruises/ships_catalog.h"
#include "game/progression/cruise_progression.h"
#include "game/cruises/cruise_controller.h"
#include "game/progression/player_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/i_upgradeable.h"
#include "game/structures/room.h"
#include "game/ui/pp_popup.h"
#include "game/ui/room_profile.h"
#include "game/ui/room_ui.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/camera_controller.h"
#include "game/ui/elevator_ui.h"
#include "shell/terms_popup.h"
#include "game/ui/scene_screens.h"
#include "game/ui/room_expert_screens.h"
#include "game/progression/player_inventory.h"
#include "game/ui/crate_screens.h"
#include "game/ui/scene_currency.h"
#include "game/entities/coins_container.h"
#include "platform/local_ad_mediation.h"

namespace lido::app {
namespace {

constexpr float Width = 450.0f;
constexpr float Height = 800.0f;

class Driver {
 public:
  explicit Driver(const TempDir& dir, const std::filesystem::path& recordFile = {}) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(Width, Height);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
    DesktopSettings settings;
    settings.dataDir = dir / "data";
    settings.recordFile = recordFile;
    session_ = std::make_unique<DesktopSession>(settings);
    ui_ = std::make_unique<DesktopUi>(*session_);
  }
  ~Driver() {
    ui_.reset();
    session_.reset();
    ImGui::DestroyContext();
  }

  DesktopSession& Session() { return *session_; }
  const DesktopUi& Ui() { return *ui_; }

  void Frame(double seconds = 1.0 / 60.0) {
    session_->Step(seconds);
    ImGui::GetIO().DeltaTime = static_cast<float>(seconds > 0.0 ? seconds : 1.0 / 60.0);
    ImGui::NewFrame();
    canvas_.Clear();
    ui_->Draw(Width, Height, canvas_);
    ImGui::Render();
  }

  // Pointer over the spot, pressed, released: a tap as the interface sees it.
  void Tap(float x, float y) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = false;
    Frame();
    io.MouseDown[0] = true;
    Frame();
    io.MouseDown[0] = false;
    Frame();
  }
  void TapCentre(Box box) { Tap(box.x + box.w / 2.0f, box.y + box.h / 2.0f); }

  // Pressed at (x, y), moved by dy pixels a step at a time, held still a frame and released.
  void Drag(float x, float y, float dy, int steps = 8) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseDown[0] = false;
    Frame();
    io.MouseDown[0] = true;
    Frame();
    for (int i = 1; i <= steps; ++i) {
      io.MousePos = ImVec2(x, y + dy * static_cast<float>(i) / static_cast<float>(steps));
      Frame();
    }
    Frame();
    io.MouseDown[0] = false;
    Frame();
  }
  // One notch of the wheel at (x, y): positive turns it away from the player.
  void Wheel(float x, float y, float notches) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(x, y);
    io.MouseWheel = notches;
    Frame();
    io.MouseWheel = 0.0f;
    Frame();
  }

  // Runs the start scene's wait and hand-over.
  void PlayUntilInGame() {
    for (int i = 0; i < 20 && !session_->InGame(); ++i) Frame(0.5);
    Frame();
  }

 private:
  std::unique_ptr<DesktopSession> session_;
  std::unique_ptr<DesktopUi> ui_;
  Canvas canvas_;
};

// Skipping the tutorial ends the opening cruise and leaves the player in the port, where the ship is
// not drawn: the popup is collected and the ship sails again, which brings the ship screen back.
// The blockers the tutorial put on the bank and the elevator lift meanwhile.
void SkipTutorialAndSail(Driver& d) {
  PlayerCommands& commands = *d.Session().Commands();
  ASSERT_TRUE(commands.Execute(SkipTutorialAction{}).ok);
  for (int i = 0; i < 12; ++i) d.Frame(0.25);
  ASSERT_TRUE(commands.Execute(CollectCruiseRewardAction{}).ok);
  ASSERT_TRUE(commands.Execute(StartCruiseAction{"Pebble Cove"}).ok);
  for (int i = 0; i < 3; ++i) d.Frame(0.25);
}

void MarkPrivacyAccepted(const TempDir& dir) {
  std::filesystem::create_directories(dir / "data");
  SqlitePreferenceStore store(dir / "data" / "preferences.sqlite3");
  store.SetInt(PPPopup::FirstInitKey, 1);
  store.SetInt(orbis::TermsPopup::TermsAgreementKey, 1);
}

TEST(DesktopUi, AcceptOnThePrivacyPopupLetsTheGameStart) {
  TempDir dir;
  Driver d(dir);
  d.Frame();
  ASSERT_NE(d.Session().Popup(), nullptr);
  ASSERT_TRUE(d.Session().Popup()->IsActive());
  // The game waits for the popup however long the player takes.
  for (int i = 0; i < 8; ++i) d.Frame(0.5);
  EXPECT_FALSE(d.Session().InGame());

  const ImGuiWindow* popup = ImGui::FindWindowByName("Before you sail");
  ASSERT_NE(popup, nullptr);
  const ImGuiStyle& style = ImGui::GetStyle();
  // The accept button fills the bottom of the popup.
  d.Tap(popup->Pos.x + popup->Size.x / 2.0f, popup->Pos.y + popup->Size.y - style.WindowPadding.y - 12.0f);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());

  SqlitePreferenceStore store(dir / "data" / "preferences.sqlite3");
  EXPECT_EQ(store.GetInt(PPPopup::FirstInitKey), 1);
}

TEST(DesktopUi, TapsOnAFloorAndOnTheShaftOpenTheRoomPanelOnThem) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  SkipTutorialAndSail(d);

  const auto bank = d.Ui().Ship().TapArea(1);
  ASSERT_TRUE(bank.has_value());
  d.TapCentre(*bank);
  RoomProfile& panel = scene.Profile();
  ASSERT_TRUE(panel.IsShown());
  ASSERT_NE(panel.TargetRoom(), nullptr);
  EXPECT_EQ(panel.TargetRoom()->Floor(), 1);

  // The title bar's close button, then the shaft.
  const ImGuiWindow* window = ImGui::FindWindowByName("###roompanel");
  ASSERT_NE(window, nullptr);
  const ImGuiStyle& style = ImGui::GetStyle();
  const float button = ImGui::GetFontSize();
  d.Tap(window->Pos.x + window->Size.x - style.FramePadding.x - button / 2.0f,
        window->Pos.y + style.FramePadding.y + button / 2.0f);
  for (int i = 0; i < 3; ++i) d.Frame(0.25);
  ASSERT_FALSE(panel.IsShown());

  const auto shaft = d.Ui().Ship().TapArea(0);
  ASSERT_TRUE(shaft.has_value());
  d.TapCentre(*shaft);
  ASSERT_TRUE(panel.IsShown());
  ASSERT_NE(panel.Target(), nullptr);
  EXPECT_EQ(panel.Target()->GetRoomCategory(), RoomCategory::Elevator);
}

TEST(DesktopUi, TheEmptyFloorsCoinButtonBuysIt) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  PlayerCommands& commands = *d.Session().Commands();
  SkipTutorialAndSail(d);
  for (int i = 0; i < 12; ++i) commands.Execute(CheatAction{"double_coins"});
  d.Frame();

  Room* empty = nullptr;
  for (Room* room : scene.Ship().Rooms())
    if (room->IsEmptyFloor()) empty = room;
  ASSERT_NE(empty, nullptr);
  const int floor = empty->Floor();
  const double coinsBefore = scene.Progress().Coins;
  const auto area = d.Ui().Ship().TapArea(floor);
  ASSERT_TRUE(area.has_value());
  // The coin button is the left one of the pair along the floor's bottom edge.
  d.Tap(area->x + area->w / 4.0f, area->y + area->h - 18.0f);
  // The purchase flashes the floor for a dozen frames before the deck takes its type.
  for (int i = 0; i < 30; ++i) d.Frame(0.1);

  const Room* bought = scene.Ship().GetRoomInFloor(floor);
  ASSERT_NE(bought, nullptr);
  EXPECT_FALSE(bought->IsEmptyFloor());
  EXPECT_LT(scene.Progress().Coins, coinsBefore);
}

// The last full-width button of a window sits along its bottom edge.
void TapBottomButton(Driver& d, const char* window) {
  const ImGuiWindow* w = ImGui::FindWindowByName(window);
  ASSERT_NE(w, nullptr) << window;
  const ImGuiStyle& style = ImGui::GetStyle();
  d.Tap(w->Pos.x + w->Size.x / 2.0f, w->Pos.y + w->Size.y - style.WindowPadding.y - 16.0f);
}

TEST(DesktopUi, TheMouseCollectsTheCompletionAndSailsFromAnIsland) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  SceneScreens& screens = scene.Screens();
  ASSERT_TRUE(d.Session().Commands()->Execute(SkipTutorialAction{}).ok);
  d.Frame();
  ASSERT_TRUE(screens.Popup.IsShown());
  for (int i = 0; i < 3; ++i) d.Frame();  // a window sized by its content settles in a frame or two
  TapBottomButton(d, "###completion");
  for (int i = 0; i < 3; ++i) d.Frame(0.25);
  EXPECT_FALSE(screens.Popup.IsShown());
  EXPECT_EQ(screens.Screens.CurrentState(), ScreenStates::Port);

  ASSERT_TRUE(d.Session().Commands()->Execute(OpenMapAction{0}).ok);
  for (int i = 0; i < 6; ++i) d.Frame(0.25);
  const ImGuiWindow* island = ImGui::FindWindowByName("##island0");
  ASSERT_NE(island, nullptr);
  d.Tap(island->Pos.x + island->Size.x / 2.0f, island->Pos.y + island->Size.y / 2.0f);
  ASSERT_TRUE(screens.Panel.IsShown());
  for (int i = 0; i < 3; ++i) d.Frame();
  TapBottomButton(d, "###destination");
  for (int i = 0; i < 6; ++i) d.Frame(0.25);
  ASSERT_TRUE(scene.Cruises().IsInCruise());
  EXPECT_EQ(scene.Cruises().CurrentCruiseData()->CruiseName, "Pebble Cove") << "the lowest island";
  EXPECT_EQ(screens.Screens.CurrentState(), ScreenStates::Ship);
  EXPECT_FALSE(screens.Map.IsShown());
}

}  // namespace
}  // namespace lido::app

namespace lido::app {
namespace {


// During a cruise the happiness deck's panel lists the events; a tap on a bar's button buys it.
TEST(DesktopUi, AnEventBarsButtonRaisesTheCruisesHappiness) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  PlayerCommands& commands = *d.Session().Commands();
  for (int i = 0; i < 12; ++i) commands.Execute(CheatAction{"double_coins"});
  SkipTutorialAndSail(d);
  const int deck = scene.Ship().HappinessRoom()->Floor();
  const auto area = d.Ui().Ship().TapArea(deck);
  ASSERT_TRUE(area.has_value());
  d.TapCentre(*area);
  ASSERT_TRUE(scene.Profile().IsShown());
  for (int i = 0; i < 3; ++i) d.Frame();  // the table settles its columns
  ASSERT_EQ(d.Ui().Sailing().eventButtons.count(0), 1u);

  const auto cruise = scene.Happiness().Cruise();
  const float before = cruise->HappinessGathered;
  const double coins = scene.Progress().Coins;
  d.TapCentre(d.Ui().Sailing().eventButtons.at(0));
  EXPECT_GT(cruise->HappinessGathered, before);
  EXPECT_EQ(cruise->EventsMade, 1);
  EXPECT_LT(scene.Progress().Coins, coins);
  for (int i = 0; i < 3; ++i) d.Frame(0.25);
  EXPECT_FALSE(scene.Profile().IsShown()) << "a started event closes the panel";
}

// The bank's panel shows the experts button once a bank expert is owned; its slots, the selection
// and the close button are clicked through.
TEST(DesktopUi, TheMousePlacesAnExpertOnAFloor) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  SkipTutorialAndSail(d);
  const std::string banker = "Hugo the Banker";
  scene.Progress().Inventory->AddExpert(banker, 0, static_cast<int>(BoostableUpgradeTypes::TotalShipIncome));
  const auto bank = d.Ui().Ship().TapArea(1);
  ASSERT_TRUE(bank.has_value());
  d.TapCentre(*bank);
  ASSERT_TRUE(scene.Profile().IsShown());
  d.Frame();
  ASSERT_TRUE(d.Ui().Experts().expertButton.has_value());
  d.TapCentre(*d.Ui().Experts().expertButton);
  ExpertScreens& screens = scene.Experts();
  ASSERT_TRUE(screens.Assignment.IsShowing());
  d.Frame();
  ASSERT_EQ(d.Ui().Experts().addButtons.count(0), 1u);
  d.TapCentre(d.Ui().Experts().addButtons.at(0));
  ASSERT_TRUE(screens.Selection.IsShowing());
  d.Frame();
  ASSERT_EQ(d.Ui().Experts().pickButtons.count(banker), 1u);
  d.TapCentre(d.Ui().Experts().pickButtons.at(banker));
  EXPECT_FALSE(screens.Selection.IsShowing());
  EXPECT_EQ(screens.Assignment.Slots()[0].Expert, banker);
  EXPECT_GT(scene.Ship().BankRoom()->GetExpertMultiplier(BoostableUpgradeTypes::TotalShipIncome), 1.0f);
  d.Frame();
  ASSERT_TRUE(d.Ui().Experts().closeButton.has_value());
  d.TapCentre(*d.Ui().Experts().closeButton);
  EXPECT_FALSE(screens.Assignment.IsShowing());
}

// The port's plus button opens the catalogue, whose buy button buys the next ship; the new slot's
// cruise button brings that ship on screen.
TEST(DesktopUi, TheCatalogueBuysAShipThatThePortSends) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  GameScene& scene = *d.Session().Scene();
  PlayerCommands& commands = *d.Session().Commands();
  for (int i = 0; i < 22; ++i) commands.Execute(CheatAction{"double_coins"});
  // The skip ends the opening cruise and leaves the player in the port.
  ASSERT_TRUE(commands.Execute(SkipTutorialAction{}).ok);
  d.Frame();
  ASSERT_TRUE(commands.Execute(CollectCruiseRewardAction{}).ok);
  for (int i = 0; i < 3; ++i) d.Frame(0.25);  // the popup hides; the port's window takes its size
  ASSERT_TRUE(d.Ui().Sailing().plusButton.has_value());

  d.TapCentre(*d.Ui().Sailing().plusButton);
  ASSERT_TRUE(scene.Catalog().IsShown());
  for (int i = 0; i < 3; ++i) d.Frame();
  ASSERT_EQ(d.Ui().Sailing().buyButtons.count(1), 1u);
  d.TapCentre(d.Ui().Sailing().buyButtons.at(1));
  ASSERT_NE(scene.Progress().GetShipProgress(1), nullptr);
  EXPECT_EQ(scene.Progress().SelectedShip, 0);

  for (int i = 0; i < 10; ++i) d.Frame(0.1);
  EXPECT_FALSE(scene.Catalog().IsShown());
  ASSERT_EQ(d.Ui().Sailing().cruiseButtons.count(1), 1u);
  d.TapCentre(d.Ui().Sailing().cruiseButtons.at(1));
  d.Frame();
  EXPECT_EQ(scene.Progress().SelectedShip, 1);
  EXPECT_EQ(scene.Ship().CurrentShip(), 1);
}

// The crates button opens the newest crate; each click on its window reveals one card, then the
// summary, then closes it.
TEST(DesktopUi, ClicksOpenACrateCardByCard) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  GameScene& scene = *d.Session().Scene();
  PlayerCommands& commands = *d.Session().Commands();
  SkipTutorialAndSail(d);
  scene.Progress().Inventory->AddCrate(0, 0);
  ASSERT_TRUE(commands.Execute(CrateAction{CrateAction::Steps::Open}).ok);
  const RewardOpening& opening = scene.CrateUi().Opening;
  const int cards = opening.CardsTotal();
  // The click goes to the button at the foot of the crate's window, once the window fits its content.
  auto clickNext = [&] {
    for (int i = 0; i < 2; ++i) d.Frame();
    ImGuiWindow* window = ImGui::FindWindowByName("Crate###crateopening");
    ASSERT_NE(window, nullptr);
    d.Tap(window->Rect().GetCenter().x, window->Rect().Max.y - ImGui::GetStyle().WindowPadding.y - 17.0f);
  };
  for (int card = 1; card <= cards; ++card) {
    clickNext();
    EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Card);
    EXPECT_EQ(opening.CardsLeft(), cards - card);
  }
  clickNext();
  EXPECT_EQ(opening.Stage(), RewardOpening::Stages::Summary);
  EXPECT_TRUE(scene.Progress().Inventory->Crates.empty());
  clickNext();
  EXPECT_FALSE(opening.IsShowing());
}

// The camera on the desktop: a drag carries the floors with the pointer and its release opens
// nothing, the wheel scrolls, the lock holds both, and a click on a floor flies to it and back.
TEST(DesktopUi, TheMouseScrollsTheCameraAndAFloorsClickFliesToIt) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  SkipTutorialAndSail(d);
  for (int i = 0; i < 12; ++i) d.Frame(0.25);  // the intro ends
  CameraController& camera = scene.Camera();
  EXPECT_FLOAT_EQ(camera.Camera().ScreenHeight,
                  Height - DesktopUi::TopBarHeight - DesktopUi::BottomBarHeight - DesktopUi::TabBarHeight);

  const auto bank = [&] { return *d.Ui().Ship().TapArea(1); };
  // The first drag lifts the camera from its resting height into the drag range.
  d.Drag(bank().x + 20.0f, bank().y + 10.0f, 10.0f);
  ASSERT_GE(camera.Height(), camera.MinHeight());
  for (int i = 0; i < 20; ++i) d.Frame(0.25);  // the glide ends
  const float before = bank().y;
  const float height = camera.Height();
  d.Drag(bank().x + 20.0f, bank().y + 10.0f, 16.0f);
  EXPECT_GT(camera.Height(), height);
  EXPECT_NEAR(bank().y - before, 16.0f, 1.0f) << "the floors follow the pointer";
  EXPECT_FALSE(scene.Profile().IsShown()) << "a drag's release is no tap";

  for (int i = 0; i < 20; ++i) d.Frame(0.25);
  const float top = camera.Height();
  d.Wheel(bank().x, bank().y, -1.0f);
  EXPECT_LT(camera.Height(), top) << "the wheel towards the player scrolls down";
  camera.SetScrollLock(true);
  const float locked = camera.Height();
  d.Wheel(bank().x, bank().y, 1.0f);
  d.Drag(bank().x + 20.0f, bank().y + 10.0f, -30.0f);
  for (int i = 0; i < 4; ++i) d.Frame(0.25);
  EXPECT_FLOAT_EQ(camera.Height(), locked);
  camera.SetScrollLock(false);

  const float rest = camera.Height();
  const float floorHeight = scene.Ship().FloorHeight();
  d.TapCentre(bank());
  ASSERT_TRUE(scene.Profile().IsShown());
  for (int i = 0; i < 4; ++i) d.Frame(0.25);
  EXPECT_FLOAT_EQ(camera.Height(), floorHeight + floorHeight * camera.roomProfileHeightOffset);
  EXPECT_FLOAT_EQ(camera.Camera().OrthographicSize, camera.roomProfileZoom);
  // Flown to, the floor stands above the room panel.
  const ImGuiWindow* panel = ImGui::FindWindowByName("###roompanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_LE(bank().y + bank().h, panel->Pos.y);
  ASSERT_TRUE(d.Session().Commands()->Execute(ClosePanelAction{}).ok);
  for (int i = 0; i < 4; ++i) d.Frame(0.25);
  EXPECT_FLOAT_EQ(camera.Height(), rest);
}

// A new player's hand stands on the target the frame drew, follows it as the camera moves, and a
// click where it points plays the tutorial on.
TEST(DesktopUi, TheHandPointsAtItsTargetAndAClickThereFollowsTheHint) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  const TutorialManager& tutorial = scene.Tutorial();
  for (int i = 0; i < 40 && tutorial.CurrentHint().Describe() != "purchase button 2"; ++i) d.Frame(0.25);
  d.Frame();
  ASSERT_EQ(tutorial.CurrentHint().Describe(), "purchase button 2");
  for (int i = 0; i < 12; ++i) d.Frame(0.25);  // the intro's zoom ends
  ASSERT_TRUE(d.Ui().HandPlaced());
  const auto spot = d.Ui().Spots().Find(tutorial.CurrentHint());
  ASSERT_TRUE(spot.has_value());
  const brindle::Vec2 at = tutorial.Hand().Position();
  EXPECT_FLOAT_EQ(at.x, spot->x + spot->w / 2.0f);
  EXPECT_FLOAT_EQ(at.y, spot->y + spot->h / 2.0f);
  EXPECT_TRUE(d.Ui().Ship().TapArea(2)->Contains(at.x, at.y));

  // The camera moves the floor; the hand goes with it.
  const float floorBefore = d.Ui().Ship().TapArea(2)->y;
  d.Wheel(at.x, at.y, 1.0f);
  for (int i = 0; i < 8; ++i) d.Frame(0.25);
  const float moved = d.Ui().Ship().TapArea(2)->y - floorBefore;
  ASSERT_GT(std::fabs(moved), 1.0f);
  EXPECT_NEAR(tutorial.Hand().Position().y - at.y, moved, 0.5f);

  // Clicks where the hand points, and nowhere else, lead the player on.
  std::vector<std::string> hints;
  for (int i = 0; i < 200 && hints.size() < 6; ++i) {
    const std::string hint = tutorial.CurrentHint().Describe();
    if (!d.Ui().HandPlaced()) {
      d.Frame(0.5);
      continue;
    }
    if (hints.empty() || hints.back() != hint) hints.push_back(hint);
    d.Tap(tutorial.Hand().Position().x, tutorial.Hand().Position().y);
    d.Frame(0.5);
  }
  // The second "floor overlay 2" is the open panel's: a click on the ship beside it closes it.
  EXPECT_EQ(hints, (std::vector<std::string>{"purchase button 2", "floor overlay 2", "upgrade button", "floor overlay 2",
                                             "elevator blocker", "bank blocker"}));
  EXPECT_FALSE(scene.Ship().GetRoomInFloor(2)->IsEmptyFloor());
  for (int i = 0; i < 8; ++i) d.Frame(0.5);
  EXPECT_FALSE(scene.ElevatorOverlay()->BlockerShown());
  EXPECT_FALSE(scene.RoomUIOf(scene.Ship().GetRoomInFloor(1))->BlockerShown());
}

TEST(DesktopUi, ARecordedSessionPlaysBackHeadlessToTheSameHashes) {
  TempDir dir;
  const auto file = dir / "desk.replay";
  {
    // The terms were agreed before: their popup would hold the game.
    std::filesystem::create_directories(dir / "data");
    SqlitePreferenceStore(dir / "data" / "preferences.sqlite3").SetInt(orbis::TermsPopup::TermsAgreementKey, 1);
  }
  {
    Driver d(dir, file);
    for (int i = 0; i < 4; ++i) d.Frame(0.5);  // the popup takes its size
    const ImGuiWindow* popup = ImGui::FindWindowByName("Before you sail");
    ASSERT_NE(popup, nullptr);
    d.Tap(popup->Pos.x + popup->Size.x / 2.0f,
          popup->Pos.y + popup->Size.y - ImGui::GetStyle().WindowPadding.y - 12.0f);
    d.PlayUntilInGame();
    ASSERT_TRUE(d.Session().InGame());
    GameScene& scene = *d.Session().Scene();
    PlayerCommands& commands = *d.Session().Commands();
    commands.Execute(SkipTutorialAction{});
    for (int i = 0; i < 12; ++i) commands.Execute(CheatAction{"double_coins"});
    commands.Execute(UpgradeAction{{false, 9}, UpgradePower::x1});  // refused: no such floor
    // The skip's cruise ends in the port; the ship shows again once it sails.
    d.Frame();
    ASSERT_TRUE(commands.Execute(CollectCruiseRewardAction{}).ok);
    ASSERT_TRUE(commands.Execute(StartCruiseAction{"Pebble Cove"}).ok);
    for (int i = 0; i < 3; ++i) d.Frame(0.25);
    int floor = 0;
    for (Room* room : scene.Ship().Rooms())
      if (room->IsEmptyFloor()) floor = room->Floor();
    const auto area = d.Ui().Ship().TapArea(floor);
    ASSERT_TRUE(area.has_value());
    d.Tap(area->x + area->w / 4.0f, area->y + area->h - 18.0f);
    for (int i = 0; i < 30; ++i) d.Frame(0.1);
    ASSERT_FALSE(scene.Ship().GetRoomInFloor(floor)->IsEmptyFloor());
    d.Session().SetPaused(true);
    d.Frame();  // nothing runs while paused
    d.Session().SetPaused(false);
    for (int i = 0; i < 120; ++i) d.Frame();
    d.Session().Quit();
  }
  ASSERT_TRUE(std::filesystem::exists(file));
  const std::string text = ReadAll(file);
  EXPECT_NE(text.find(R"("act":{"do":"buy_floor","currency":"coins"})"), std::string::npos);
  EXPECT_NE(text.find(R"("act":{"do":"accept_privacy"})"), std::string::npos);

  const SimRun replay = RunSim({"replay", file.string()}, dir);
  EXPECT_EQ(replay.exitCode, 0) << replay.out << replay.err;
  EXPECT_TRUE(replay.out.starts_with("ok ")) << replay.out;
}

}  // namespace
}  // namespace lido::app

namespace lido::app {
namespace {

// The bank's unloads float their amounts over the bank floor, the bar counts to each new balance, and the
// sound button mutes as the stored setting says.
TEST(DesktopUi, TheCurrencyBarCountsFloatsAmountsAndMutes) {
  TempDir dir;
  MarkPrivacyAccepted(dir);
  Driver d(dir);
  d.PlayUntilInGame();
  ASSERT_TRUE(d.Session().InGame());
  GameScene& scene = *d.Session().Scene();
  SkipTutorialAndSail(d);
  EXPECT_TRUE(scene.Presentation().Enabled());
  scene.Ship().GetRoomInFloor(1)->CoinsContainer()->AddCoins(5000.0);
  std::string holder;
  for (int i = 0; i < 600 && holder.empty(); ++i) {
    d.Frame(0.1);
    if (!scene.Currency().Floating.Labels().empty()) holder = scene.Currency().Floating.Labels().front().Holder;
  }
  EXPECT_EQ(holder.rfind("Floor 1", 0), 0u) << holder;
  ASSERT_GT(scene.Progress().Coins, 0.0);
  ASSERT_TRUE(d.Session().Commands()->Execute(CheatAction{"double_coins"}).ok);
  d.Frame(0.05);
  EXPECT_TRUE(scene.Currency().Display.IsCounting());
  EXPECT_LT(scene.Currency().Display.ShownCoins(), scene.Progress().Coins);
  for (int i = 0; i < 40 && scene.Currency().Display.IsCounting(); ++i) d.Frame(0.05);
  EXPECT_EQ(scene.Currency().Display.ShownCoins(), scene.Progress().Coins);
  ASSERT_TRUE(d.Session().Commands()->Execute(MuteAction{true}).ok);
  EXPECT_EQ(scene.Currency().Sounds.GlobalVolume(), 0.0f);
}

struct VideoCase {
  const char* name;
  bool skip;
  std::size_t crates;
};

// The free crate's button asks for a video; the overlay's countdown completes it, Skip fails it.
TEST(DesktopUi, TheFreeCratesVideoPlaysAsACountdownThatSkipFails) {
  for (const VideoCase c : {VideoCase{"WatchedToTheEnd", false, 1}, VideoCase{"Skipped", true, 0}}) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    MarkPrivacyAccepted(dir);
    Driver d(dir, dir / "store.replay");  // a recording runs on a clock the frames move
    d.PlayUntilInGame();
    PlayerCommands& commands = *d.Session().Commands();
    ASSERT_TRUE(commands.Execute(SkipTutorialAction{}).ok);
    ASSERT_TRUE(commands.Execute(CollectCruiseRewardAction{}).ok);
    for (int i = 0; i < 6; ++i) d.Frame(0.5);  // the free crate gets ready
    ASSERT_TRUE(commands.Execute(TabAction{MainTabTypes::Store}).ok);
    for (int i = 0; i < 3; ++i) d.Frame();
    ASSERT_TRUE(d.Ui().Store().freeCrate.has_value());
    d.TapCentre(*d.Ui().Store().freeCrate);
    ASSERT_TRUE(d.Session().Scene()->LocalVideos()->Pending().has_value());
    if (c.skip) {
      d.Frame();
      ASSERT_TRUE(d.Ui().Video().SkipButton().has_value());
      d.TapCentre(*d.Ui().Video().SkipButton());
    } else {
      for (int i = 0; i < 12; ++i) d.Frame(0.5);
    }
    EXPECT_FALSE(d.Session().Scene()->LocalVideos()->Pending().has_value());
    EXPECT_EQ(d.Session().Scene()->Progress().Inventory->Crates.size(), c.crates);
  }
}

}  // namespace
}  // namespace lido::app
