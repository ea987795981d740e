// The shell's own windows on the desktop: the terms consent, the rating prompt and the settings panel.
#pragma once

namespace lido::app {

class DesktopSession;

// Draws whichever of them is up, over the game; call once per frame inside the interface frame.
void DrawShellPanels(DesktopSession& session, float width, float height);

}  // namespace lido::app
