/*
 * Reads and writes flags as integers; on reading, a stored 2 counts as false even when the default
 * is true.
 */
#include "core/brindle/player_pref_util.h"

namespace brindle {

bool PlayerPrefUtil::GetBoolean(const IPreferenceStore& store, const std::string& key, bool defaultValue) {
  return store.GetInt(key).value_or(defaultValue ? 1 : 0) == 1;
}

void PlayerPrefUtil::SetBoolean(IPreferenceStore& store, const std::string& key, bool value) {
  store.SetInt(key, value ? 1 : 0);
  store.Flush();
}

}  // namespace brindle
