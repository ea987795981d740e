// The one banner of short notices: which message is shown, in which colour, and when it hides.
#pragma once

#include <string>
#include <string_view>

#include "core/brindle/event.h"
#include "core/brindle/mono_singleton.h"
#include "core/brindle/routine.h"
#include "game/shared/notices.h"

namespace lido {

struct GameEvents;
class PresentationQueue;

// The banner body's tint, channels from 0 to 1.
struct PrompterColor {
  float R = 1.0f;
  float G = 1.0f;
  float B = 1.0f;
  float A = 1.0f;
  friend bool operator==(const PrompterColor&, const PrompterColor&) = default;
};

class MessagePrompter : public brindle::MonoSingleton<MessagePrompter>, public INotices {
 public:
  static constexpr std::string_view SingletonTypeName = "MessagePrompter";
  // The usual time a refusal stays on screen; the finished-ship notice stays longer.
  static constexpr float DefaultDuration = 2.6f;
  static constexpr float MaxFloorReachedDuration = 5.0f;
  static constexpr double CelebrationDelay = 0.26;

  MessagePrompter(brindle::FrameLoop& frames, GameEvents& events, PresentationQueue& presentation);
  MessagePrompter(const MessagePrompter&) = delete;
  MessagePrompter& operator=(const MessagePrompter&) = delete;

  // Replaces whatever is on screen at once; the banner hides after duration seconds of real time.
  void ShowMessage(PrompterType messageType, float duration) override;
  // The development key: the M key shows NoSlots.
  void OnDevelopmentKey();

  // The text of a type; a type outside the list gives the empty text.
  const std::string& TextFor(PrompterType type) const;

  bool IsShown() const { return shown_; }
  const std::string& ShownText() const { return shownText_; }
  PrompterColor ShownColor() const { return shownColor_; }
  PrompterType ShownType() const { return shownType_; }
  bool HidePending() const { return hide_.IsRunning(); }
  int CelebrationsPlayed() const { return celebrations_; }

  // Scene settings; the texts can be overridden.
  std::string NoCoinsMessage = "not enough coins";
  std::string NoGemsMessage = "not enough gems";
  std::string NoSlotMessage = "no slot available";
  std::string NoVideosMessage = "no videos available";
  std::string NoInternetMessage = "No internet connection";
  std::string LargerShipMessage = "Requires a larger ship";
  std::string NoCardsMessage = "Not enough cards collected";
  std::string NoExpertPointsMessage = "Not enough experts' juice";
  std::string MaxFloorReachedMessage = "Cruise ship completed!";
  std::string NoCratesMessage = "No crates to open";
  std::string SaveFailedMessage = "Progress could not be saved";
  PrompterColor GoodColor{0.30f, 0.80f, 0.35f, 1.0f};
  PrompterColor BadColor{0.90f, 0.25f, 0.25f, 1.0f};
  bool HasCelebrationParticles = true;

 private:
  brindle::Routine HideAfter(float duration);
  brindle::Routine CelebrateAfterDelay();

  GameEvents& events_;
  PresentationQueue& presentation_;
  brindle::RoutineHost routines_;
  brindle::RoutineHandle hide_;
  bool shown_ = false;
  std::string shownText_;
  PrompterColor shownColor_;
  PrompterType shownType_ = PrompterType::NoCoins;
  int celebrations_ = 0;
};

}  // namespace lido
