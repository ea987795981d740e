#include "core/brindle/player_pref_util.h"

#include "core/brindle/preference_store.h"

namespace brindle {

bool PlayerPrefUtil::GetBoolean(const std::string& key, bool defaultValue) {
  return PlayerPrefs::Store().GetInt(key).value_or(defaultValue ? 1 : 0) == 1;
}

void PlayerPrefUtil::SetBoolean(const std::string& key, bool value) {
  auto& store = PlayerPrefs::Store();
  store.SetInt(key, value ? 1 : 0);
  store.Flush();
}

}  // namespace brindle
