// The composition root of the game scene; so far only its process-wide application events.
#pragma once

#include "core/brindle/event.h"

namespace lido {

struct InjectionInstaller {
  // Raised from the platform's pause notification: true on pause, false on resume.
  static inline brindle::Event<bool> ApplicationPause;
  static inline brindle::Event<> ApplicationQuit;
};

}  // namespace lido
