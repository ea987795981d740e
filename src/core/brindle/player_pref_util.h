// Flags in the preference store, kept as the integers 1 and 0.
#pragma once

#include <string>

namespace brindle {

class PlayerPrefUtil {
 public:
  // True when the stored integer is 1; the default when the key is absent.
  static bool GetBoolean(const std::string& key, bool defaultValue);
  // Stores 1 or 0 and flushes.
  static void SetBoolean(const std::string& key, bool value);
};

}  // namespace brindle
