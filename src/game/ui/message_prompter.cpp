/*
 * Keeps a single banner whose text and tint come from the message type. Showing a message replaces
 * the current one at once, queues a slide-in, starts a routine that hides the banner later, and
 * then tells listeners. The call and the hide routine share shown_ and hide_, so an earlier hide
 * has to be stopped before a new one starts.
 */
#include "game/ui/message_prompter.h"

#include <stdexcept>

#include "game/shared/game_events.h"
#include "game/shared/presentation_queue.h"

namespace lido {

MessagePrompter::MessagePrompter(brindle::FrameLoop& frames, GameEvents& events, PresentationQueue& presentation)
    : MonoSingleton(frames), events_(events), presentation_(presentation), routines_(frames) {}

const std::string& MessagePrompter::TextFor(PrompterType type) const {
  // Static, so the reference returned for an unlisted type stays valid after the call.
  static const std::string empty;
  switch (type) {
    case PrompterType::NoCoins: return NoCoinsMessage;
    case PrompterType::NoGems: return NoGemsMessage;
    case PrompterType::NoSlots: return NoSlotMessage;
    case PrompterType::NoVideos: return NoVideosMessage;
    case PrompterType::NoInternet: return NoInternetMessage;
    case PrompterType::LargerShip: return LargerShipMessage;
    case PrompterType::NoCards: return NoCardsMessage;
    case PrompterType::NoExpertPoints: return NoExpertPointsMessage;
    case PrompterType::MaxFloorReached: return MaxFloorReachedMessage;
    case PrompterType::NoCrates: return NoCratesMessage;
    case PrompterType::SaveFailed: return SaveFailedMessage;
  }
  return empty;
}

void MessagePrompter::ShowMessage(PrompterType messageType, float duration) {
  // Left running, the hide of a 2.6 second notice would cut off one shown 2 seconds later after
  // only 0.6 seconds.
  if (hide_.IsRunning()) routines_.Stop(hide_);
  hide_ = {};

  const bool good = messageType == PrompterType::MaxFloorReached;
  shownType_ = messageType;
  shownText_ = TextFor(messageType);
  shownColor_ = good ? GoodColor : BadColor;
  if (good) routines_.Start(CelebrateAfterDelay());

  // The banner slides in from off screen each time, so a new notice restarts the appearance.
  shown_ = true;
  presentation_.Push({"slide_in", "MessagePrompter", 0.0});
  hide_ = routines_.Start(HideAfter(duration));
  events_.MessageShown.Invoke(messageType);
}

void MessagePrompter::OnDevelopmentKey() { ShowMessage(PrompterType::NoSlots, DefaultDuration); }

brindle::Routine MessagePrompter::HideAfter(float duration) {
  co_await brindle::WaitForSecondsRealtime(duration);
  shown_ = false;
  presentation_.Push({"slide_out", "MessagePrompter", 0.0});
}

brindle::Routine MessagePrompter::CelebrateAfterDelay() {
  co_await brindle::WaitForSecondsRealtime(CelebrationDelay);
  // Read after the wait, so a change made during the delay still counts.
  if (!HasCelebrationParticles) co_return;
  ++celebrations_;
  presentation_.Push({"particles", "MessagePrompter.Celebration", 0.0});
}

}  // namespace lido
