/*
 * Answers the tutorial's questions about which popup is on screen by asking the live objects at
 * each call, and turns three expert-screen taps into events without arguments. The constructor
 * wires the taps once, and no shown state is cached here.
 */
#include "game/scene/tutorial_views.h"

#include "game/production/offline_manager.h"
#include "game/ui/cruise_completed_popup.h"
#include "game/ui/reward_opening.h"
#include "game/ui/room_expert_screens.h"

namespace lido {

SceneTutorialScreens::SceneTutorialScreens(const CruiseCompletedPopup& popup, const OfflineManager& offline,
                                           ExpertScreens& experts, const RewardOpening& crateOpening)
    : popup_(popup), offline_(offline), experts_(experts), crateOpening_(crateOpening) {
  // The lambda captures this, so the subscription is kept in taps_ rather than dropped. The tapped
  // room is discarded: the tutorial's event says only that a tap happened.
  taps_.push_back(experts_.ExpertButtonTapped.Subscribe([this](Room*) { expertButton_.Invoke(); }, "Tutorial",
                                                        "ExpertButton"));
  taps_.push_back(experts_.Assignment.AddTapped.Subscribe([this](int) { assignmentAdd_.Invoke(); }, "Tutorial",
                                                          "AssignmentAdd"));
  taps_.push_back(experts_.Selection.ItemTapped.Subscribe([this](const std::string&) { selectionItem_.Invoke(); },
                                                          "Tutorial", "SelectionItem"));
}

void SceneTutorialScreens::SetExpertScreensCloseShown(bool shown) {
  // Writes straight to the panels' own close buttons; hiding lasts until a call with true.
  experts_.Assignment.CloseButtonOf().Shown = shown;
  experts_.Selection.CloseButtonOf().Shown = shown;
}

bool SceneTutorialScreens::CrateOpeningShown() const { return crateOpening_.IsShowing(); }
bool SceneTutorialScreens::OfflinePopupShown() const { return offline_.IsPopupShown(); }
bool SceneTutorialScreens::CompletionPopupShown() const { return popup_.IsShown(); }

}  // namespace lido
