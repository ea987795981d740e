/*
 * Connects player actions held in a variant with the typed Query and Execute templates of the
 * header, and supplies the scene-dependent steps those templates call: hint checks, tap notes and
 * refusal notices. Two free functions cover the privacy popup and the wiping of stored progress,
 * which need no game scene.
 */
#include "game/commands/player_commands.h"

#include "core/brindle/preference_store.h"
#include "game/scene/game_scene.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/message_prompter.h"
#include "game/ui/pp_popup.h"
#include "game/ui/screen_router.h"

namespace lido {

PlayerCommands::PlayerCommands(GameScene& scene)
    : scene_(scene), router_(std::make_unique<ScreenRouter>(scene.Events(), scene.Profile(), scene.Ship())) {}

// Defined here because the header only declares ScreenRouter, and unique_ptr needs the complete
// type to delete it.
PlayerCommands::~PlayerCommands() = default;

CommandResult PlayerCommands::Query(const PlayerAction& action) const {
  // The visitor receives the concrete action type, so the call picks the template and does not
  // come back to this overload.
  return std::visit([this](const auto& a) { return Query(a); }, action);
}

CommandResult PlayerCommands::Execute(const PlayerAction& action) {
  return std::visit([this](const auto& a) { return Execute(a); }, action);
}

bool PlayerCommands::HintShown() const { return scene_.Tutorial().Hand().WaitsForTap(); }

void PlayerCommands::NoteTap(const HintTarget& target) { scene_.Tutorial().OnTapped(target); }

void PlayerCommands::ShowRefusal(const CommandResult& refusal) {
  // Refusals without a notice stay silent on screen and reach only the caller.
  if (refusal.Notice) scene_.Prompter().ShowMessage(*refusal.Notice, MessagePrompter::DefaultDuration);
}

CommandResult AcceptPrivacy(PPPopup& popup) {
  if (!popup.IsActive()) return CommandResult::Refused("the privacy popup is not shown");
  popup.TapClose(0);
  if (popup.IsActive()) return CommandResult::Refused("the privacy popup did not close");
  return CommandResult::Done();
}

CommandResult DeleteProgress(brindle::IPreferenceStore& store) {
  store.DeleteAll();
  store.Flush();
  return CommandResult::Done();
}

}  // namespace lido
