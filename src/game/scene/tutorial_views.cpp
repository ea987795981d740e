#include "game/scene/tutorial_views.h"

#include "game/production/offline_manager.h"
#include "game/ui/cruise_completed_popup.h"

namespace lido {

bool SceneTutorialScreens::OfflinePopupShown() const { return offline_.IsPopupShown(); }
bool SceneTutorialScreens::CompletionPopupShown() const { return popup_.IsShown(); }

}  // namespace lido
