// Shows a refusal notice through the scene's prompter (or the registered one when none was handed over).
#pragma once

#include "game/scene/services.h"
#include "game/ui/message_prompter.h"

namespace lido {

inline void ShowNotice(const Services& services, PrompterType type, float duration = MessagePrompter::DefaultDuration) {
  MessagePrompter* prompter = services.Prompter;
  if (prompter == nullptr && services.Frames != nullptr) prompter = MessagePrompter::Instance(*services.Frames);
  if (prompter != nullptr) prompter->ShowMessage(type, duration);
}

}  // namespace lido
