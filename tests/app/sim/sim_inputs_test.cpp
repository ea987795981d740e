// The plain inputs run an action without its script line; a recording's inputs run every line. Both
// must give the same answers and leave the same game and the same store.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/sim/headless_runner.h"
#include "app/sim/sim_inputs.h"
#include "core/brindle/console.h"
#include "game/config/config_loader.h"
#include "game/progression/player_progress.h"
#include "game/ui/pp_popup.h"
#include "platform/testing/memory_preference_store.h"

namespace lido::app {
namespace {

// Sees every input as its line, as a recording does.
class LineInputs final : public SimInputs {
 public:
  using SimInputs::SimInputs;
  nlohmann::ordered_json Act(const nlohmann::ordered_json& action, int number) override {
    ++lines;
    return SimInputs::Act(action, number);
  }
  int lines = 0;

 private:
  bool SeesLines() const override { return true; }
};

struct Device {
  explicit Device(bool lines) : runner(Meta(), store, 7) {
    if (lines)
      inputs = std::make_unique<LineInputs>(runner);
    else
      inputs = std::make_unique<SimInputs>(runner);
  }
  static std::shared_ptr<const MetaModel> Meta() {
    static const auto loaded = LoadConfiguration({});
    return loaded.Model;
  }
  std::string Hash() const { return HashText(HashMembers(DeviceMembers(runner))); }
  std::string Stored() const { return store.GetString(PlayerProgress::PrefKey).value_or("<none>"); }

  platform::MemoryPreferenceStore store;
  HeadlessRunner runner;
  std::unique_ptr<SimInputs> inputs;
};

// A step of both devices: an action, an advance, or the game quitting.
using Step = std::variant<PlayerAction, double, std::monostate>;

TEST(SimInputs, AnActionRunStraightAnswersAndPlaysAsItsLine) {
  brindle::SilentConsole console;
  brindle::Debug::SetConsole(&console);
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  const std::vector<Step> steps = {
      UpgradeAction{{false, 1}, UpgradePower::x1},  // before the game scene
      3.0,
      SkipTutorialAction{},
      UpgradeAction{{false, 1}, UpgradePower::x1},
      UpgradeAction{{true, 0}, UpgradePower::MAX},
      0.0,  // what the upgrade saves at the frame's end is written by the advance
      UpgradeAction{{false, 99}, UpgradePower::x10},
      BuyFloorAction{CurrencyTypes::Coins},
      BuyFloorAction{CurrencyTypes::Science},  // its line reads back as a coin purchase
      PlusAction{CurrencyTypes::Science},
      CrateAction{CrateAction::Steps::Tap},
      SelectShipAction{7},
      HappinessEventAction{-1},
      StartCruiseAction{"nowhere"},
      AssignExpertAction{"nobody", 1},
      CheatAction{"no such cheat"},
      OpenMapAction{0},
      IslandAction{0},
      PanelStartAction{},
      600.0,
      -1.0,  // refused spans play nothing
      NaN,
      1e9,
      CollectCruiseRewardAction{},
      UpgradeAction{{false, 1}, UpgradePower::x1},
      std::monostate{},
      UpgradeAction{{false, 1}, UpgradePower::x1},  // after the game quit
      5.0,
  };
  Device plain(false), lined(true);
  for (Device* device : {&plain, &lined}) {
    device->runner.Launch();
    if (device->runner.Popup() != nullptr && device->runner.Popup()->IsActive()) device->inputs->AcceptPrivacy();
  }
  int actions = 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    if (const auto* action = std::get_if<PlayerAction>(&steps[i])) {
      const CommandResult a = plain.inputs->Execute(*action);
      const CommandResult b = lined.inputs->Execute(*action);
      EXPECT_EQ(a.ok, b.ok);
      EXPECT_EQ(a.message, b.message);
      ++actions;
    } else if (const auto* seconds = std::get_if<double>(&steps[i])) {
      plain.inputs->Advance(*seconds, true);
      lined.inputs->Advance(*seconds, true);
    } else {
      plain.runner.Quit();
      lined.runner.Quit();
    }
    ASSERT_EQ(plain.Hash(), lined.Hash());
    ASSERT_EQ(plain.Stored(), lined.Stored());
  }
  // The fixture shows something only if the line path was the one taken, and the game moved.
  EXPECT_GE(static_cast<LineInputs&>(*lined.inputs).lines, actions);
  EXPECT_NE(plain.Stored(), "<none>");
  brindle::Debug::SetConsole(nullptr);
}

}  // namespace
}  // namespace lido::app
