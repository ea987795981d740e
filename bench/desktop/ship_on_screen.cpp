/*
 * Saves a ready-made player into a temporary directory, opens a desktop session on it and draws
 * its frames into an SDL surface in memory. The constructor works in a fixed order (save, surface,
 * renderer, ImGui, session, warm-up frames) and throws at the first step that fails. Frame steps
 * the game and lays out a new picture in the canvas and in ImGui's draw data. Paint and Repaint
 * draw that stored layout again without stepping the game, so they need an earlier Frame, which
 * the constructor's warm-up supplies.
 */
#include "ship_on_screen.h"

#include <SDL.h>
#include <backends/imgui_impl_sdlrenderer.h>
#include <imgui.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>
#include <string>

#include "app/desktop/desktop_session.h"
#include "app/desktop/desktop_ui.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/system_clock.h"
#include "core/brindle/date_time.h"
#include "game/commands/player_commands.h"
#include "game/config/config_loader.h"
#include "game/data/meta_model.h"
#include "game/progression/floor_progression.h"
#include "game/progression/player_progress.h"
#include "game/progression/tutorial_progress.h"
#include "game/scene/game_scene.h"
#include "game/structures/cruise_ship.h"
#include "game/ui/pp_popup.h"
#include "shell/terms_popup.h"

namespace lido::bench {

namespace {

constexpr int BiggestShip = 4;
constexpr const char* LongCruise = "Palm Key";  // three hours: it never ends during a bench
constexpr double FrameSeconds = 1.0 / 60.0;

// A returning player past the tutorial, with every floor of the biggest ship built at mixed levels.
void StoreThePlayer(const std::filesystem::path& dataDir) {
  const auto loaded = LoadConfiguration({});
  if (!loaded.Ok()) throw std::runtime_error(loaded.Error);
  const MetaModel& meta = *loaded.Model;
  auto progress = PlayerProgress::CreateDefault(app::SystemClock().Now());
  progress->Coins = 1e12;
  auto& t = *progress->TutorialProgress;
  t.DidBasicLoop = t.DidElevatorUpgrade = t.DidBankUpgrade = t.DidSecondCommecialFloor = t.DidCruiseStart =
      t.DidHappiness = t.DidExperts = true;
  progress->SelectedShip = BiggestShip;
  auto ship = progress->CreateNewShipProgress(BiggestShip);
  ship->Elevator->Level = 60;
  const auto commercial = meta.RoomsMeta.CommercialRooms();
  // Writes one floor record under its number; a second call with the same number replaces the
  // first. The room is dereferenced at once, so it must not be null.
  const auto add = [&](int floor, const RoomData* room, const char* category, int level) {
    auto record = std::make_shared<FloorProgression>();
    record->RoomName = room->Name;
    record->RoomCategory = category;
    record->Level = level;
    ship->Floors[floor] = record;
  };
  add(1, meta.RoomsMeta.FirstRoomOf(RoomCategory::Bank), "Bank", 60);
  add(2, meta.RoomsMeta.FirstRoomOf(RoomCategory::Happiness), "Happiness", 5);
  add(3, meta.RoomsMeta.FirstRoomOf(RoomCategory::Residential), "Residential", 10);
  // Rooms are dealt out in turn by remainder, so the commercial list must not be empty. Levels
  // stay within 1 to 60: floor 4 gives 1 + 28 = 29, floor 9 gives 1 + 63 % 60 = 4.
  for (int floor = 4; floor <= ShipOnScreen::Floors; ++floor)
    add(floor, commercial[static_cast<std::size_t>(floor) % commercial.size()], "Commercial", 1 + (floor * 7) % 60);

  std::filesystem::create_directories(dataDir);
  // The store is local, so it is closed again before the session opens the same data directory.
  app::SqlitePreferenceStore store(dataDir / "preferences.sqlite3");
  store.SetInt(PPPopup::FirstInitKey, 1);
  // Agreed before, so the game runs (the terms popup holds time still) and the guests come aboard.
  store.SetInt(orbis::TermsPopup::TermsAgreementKey, 1);
  store.SetString(PlayerProgress::PrefKey, progress->ToJsonText());
  store.Flush();
}

}  // namespace

ShipOnScreen::ShipOnScreen() {
  StoreThePlayer(dir_ / "data");
  // The window's own format, without a window.
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGB888);
  if (surface_ == nullptr) throw std::runtime_error(std::string("no surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (renderer_ == nullptr) throw std::runtime_error(std::string("no software renderer: ") + SDL_GetError());

  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a file name ImGui neither reads nor writes its window settings, so no run inherits a
  // layout from an earlier one.
  io.IniFilename = nullptr;
  io.DisplaySize = ImVec2(Width, Height);
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);  // nothing hovered
  ImGui::StyleColorsDark();
  ImGui_ImplSDLRenderer_Init(renderer_);

  app::DesktopSettings settings;
  settings.dataDir = dir_ / "data";
  session_ = std::make_unique<app::DesktopSession>(settings);
  ui_ = std::make_unique<app::DesktopUi>(*session_);
  // At most 600 frames, ten seconds of game time, so a scene that fails to load ends in an
  // exception instead of an endless loop.
  for (int i = 0; i < 600 && !session_->InGame(); ++i) Frame(Painter::Batched);
  if (!session_->InGame()) throw std::runtime_error("the game scene never came up");
  const CommandResult cruise = session_->Commands()->Execute(StartCruiseAction{std::string(LongCruise)});
  if (!cruise.ok) throw std::runtime_error("no cruise: " + cruise.message);
  // Long enough for every worker to be on its way and the first coins to ride the elevator.
  for (int i = 0; i < 300; ++i) Frame(Painter::Batched);
}

// Tears down in reverse: the interface refers to the session, the ImGui backend must release its
// textures while its context and renderer exist, and the renderer draws into the surface, which
// therefore goes last.
ShipOnScreen::~ShipOnScreen() {
  ui_.reset();
  if (session_ != nullptr) session_->Quit();
  session_.reset();
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui::DestroyContext();
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (surface_ != nullptr) SDL_FreeSurface(surface_);
}

void ShipOnScreen::Frame(Painter painter) {
  session_->Step(FrameSeconds);
  // ImGui gets the same fixed step as the game, so its timing does not depend on how long a frame
  // takes to draw.
  ImGui::GetIO().DeltaTime = static_cast<float>(FrameSeconds);
  // The backend goes first because it creates the font texture that ImGui's own new frame relies
  // on.
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui::NewFrame();
  canvas_.Clear();
  ui_->Draw(Width, Height, canvas_);
  // Closes the ImGui frame. The draw data stays valid until the next NewFrame, which is what lets
  // Paint and Repaint use it again.
  ImGui::Render();
  Paint(painter);
}

void ShipOnScreen::Paint(Painter painter) {
  PaintLayout(painter);
  // Presenting also flushes SDL's queued commands, so the time measured includes the actual
  // drawing.
  SDL_RenderPresent(renderer_);
}

void ShipOnScreen::PaintLayout(Painter painter) {
  SDL_SetRenderDrawColor(renderer_, 20, 48, 84, 255);
  // Clearing the whole target first keeps the pixels independent of the previous paint, so two
  // Repaint results can be compared.
  SDL_RenderClear(renderer_);
  if (painter == Painter::Batched) {
    canvas_.Paint(renderer_);
  } else {
    canvas_.PaintOneCallPerShape(renderer_);  // the plain reference
  }
  // ImGui comes after the canvas, so the interface lies on top of the shapes.
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
}

std::vector<std::uint32_t> ShipOnScreen::Repaint(Painter painter) {
  PaintLayout(painter);
  // SDL may hold draw commands back in a queue; without the flush the surface could still show the
  // previous picture.
  SDL_RenderFlush(renderer_);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Width * Height));
  // The pitch is in bytes and may include padding, so it is divided by 4 to step in pixels. The
  // copy has no padding: x = 3 in row 2 lands at 2 * 450 + 3 = 903.
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x)
      pixels[static_cast<std::size_t>(y * Width + x)] =
          static_cast<const std::uint32_t*>(surface_->pixels)[y * surface_->pitch / 4 + x];
  return pixels;
}

int ShipOnScreen::InterfaceVertices() const {
  const ImDrawData* data = ImGui::GetDrawData();
  return data != nullptr ? data->TotalVtxCount : 0;
}

int ShipOnScreen::Rooms() const {
  return session_->Scene() != nullptr ? static_cast<int>(session_->Scene()->Ship().Rooms().size()) : 0;
}

}  // namespace lido::bench
