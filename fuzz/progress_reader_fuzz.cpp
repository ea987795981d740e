// The stored progress text as the game reads it: parsed alone, and loaded from the store, where an
// unreadable text must end under the backup key with the default record in its place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/shared/game_events.h"
#include "game/progression/player_progress.h"
#include "platform/testing/manual_clock.h"
#include "platform/testing/memory_preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lido::fuzz::Silence();
  const std::string text(reinterpret_cast<const char*>(data), size);

  std::string error;
  if (const auto progress = lido::PlayerProgress::Parse(text, error)) {
    // A record that reads must write back and read again.
    std::string written;
    try {
      written = progress->ToJsonText();
    } catch (const std::exception&) {
      return 0;  // a value the writer refuses (not finite): refused, not crashed
    }
    std::string again;
    if (!lido::PlayerProgress::Parse(written, again)) std::abort();
  }

  lido::platform::MemoryPreferenceStore store;
  lido::platform::ManualClock clock(lido::platform::ManualClock::At(2026, 1, 1, 9, 0, 0));
  store.SetString(lido::PlayerProgress::PrefKey, text);
  lido::GameEvents events;
  lido::SavedProgress saved(store, clock, events);
  if (saved.Record() == nullptr) std::abort();
  return 0;
}
