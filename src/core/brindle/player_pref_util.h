// Flags in the preference store, kept as the integers 1 and 0.
#pragma once

#include <string>

#include "core/brindle/preference_store.h"

namespace brindle {

class PlayerPrefUtil {
 public:
  // True when the stored integer is 1; the default when the key is absent.
  static bool GetBoolean(const IPreferenceStore& store, const std::string& key, bool defaultValue);
  // Stores 1 or 0 and flushes.
  static void SetBoolean(IPreferenceStore& store, const std::string& key, bool value);
};

}  // namespace brindle
