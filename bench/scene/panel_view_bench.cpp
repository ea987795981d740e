// The room panel's view is computed from the state each time it is drawn: one frame's reads (four
// power buttons, the upgrade button, price, texts, rows) against the plain reference, one walk of the
// affordable count, which the panel used to do once per coin change.
#include <benchmark/benchmark.h>

#include <memory>

#include "game/economy/upgrade_rules.h"
#include "game/progression/player_progress.h"
#include "game/structures/cruise_ship.h"
#include "game/structures/room.h"
#include "game/ui/room_profile.h"
#include "mid_game_fixture.h"

namespace {

// A rich player on a mid-game floor: MAX walks the full thousand levels.
std::unique_ptr<lido::bench::MidGameDevice> OpenPanel() {
  auto device = std::make_unique<lido::bench::MidGameDevice>();
  lido::GameScene& scene = device->Scene();
  scene.Progress().ChangeCoins(1e300);
  lido::Room* room = scene.Ship().GetRoomInFloor(5);
  scene.Profile().ShowOnRoom(room, room);
  scene.Profile().SelectPower(lido::UpgradePower::MAX);
  return device;
}

void BM_PanelAffordableWalk(benchmark::State& state) {
  auto device = OpenPanel();
  lido::RoomProfile& panel = device->Scene().Profile();
  for (auto _ : state) benchmark::DoNotOptimize(panel.AffordableCount());
}

void BM_PanelFrameOfReads(benchmark::State& state) {
  auto device = OpenPanel();
  lido::RoomProfile& panel = device->Scene().Profile();
  for (auto _ : state) {
    for (int i = 0; i < 4; ++i) benchmark::DoNotOptimize(panel.PowerButton(static_cast<lido::UpgradePower>(i)).IsAvailable());
    benchmark::DoNotOptimize(panel.GetUpgradeButton().IsAvailable());
    benchmark::DoNotOptimize(panel.PriceText());
    benchmark::DoNotOptimize(panel.ServiceValueText());
    benchmark::DoNotOptimize(panel.BarMiddleText());
    benchmark::DoNotOptimize(panel.LevelFill());
    benchmark::DoNotOptimize(panel.ParameterRows());
  }
}

}  // namespace

BENCHMARK(BM_PanelAffordableWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelFrameOfReads)->Unit(benchmark::kMicrosecond);
