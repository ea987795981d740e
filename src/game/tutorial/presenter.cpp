/*
 * Plays one text as a timed sequence on the frame loop: first the head, then the panel, then a
 * reveal that takes the same time for any length.
 */
#include "game/tutorial/presenter.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/brindle/frame_loop.h"

namespace lido {

Presenter::Presenter(brindle::FrameLoop& frames) : frames_(frames), host_(frames) {}

void Presenter::PresentWithText(std::string text) {
  // Ends the previous run first, since two routines would both write visible_. headShown_ is left
  // alone, so a head already showing stays between texts.
  host_.Stop(routine_);
  text_ = std::move(text);
  visible_ = 0;
  panelShown_ = false;
  routine_ = host_.Start(Present());
}

void Presenter::Hide() {
  host_.Stop(routine_);
  headShown_ = false;
  panelShown_ = false;
  text_.clear();
  visible_ = 0;
}

brindle::Routine Presenter::Present() {
  co_await brindle::WaitForSecondsRealtime(HeadDelay);
  headShown_ = true;
  co_await brindle::WaitForSeconds(PanelDelay);
  panelShown_ = true;
  const double length = static_cast<double>(text_.size());
  const double start = frames_.RealtimeSinceStartup();
  for (;;) {
    // With 70 characters, 0.7 s in gives t = 0.5 and 35 visible; the cap keeps a late frame from
    // passing the full length.
    const double t = std::min(1.0, (frames_.RealtimeSinceStartup() - start) / RevealSeconds);
    visible_ = static_cast<int>(std::lround(length * t));
    if (t >= 1.0) break;
    co_await brindle::NextFrame{};
  }
}

}  // namespace lido
