/*
 * Connects the bool and string fields to the store: the base class calls the getters on the first
 * read and the setters on each assignment. An absent key yields the default without writing it
 * back.
 */
#include "core/brindle/player_pref_field.h"

#include "core/brindle/player_pref_util.h"

namespace brindle {

bool BooleanPlayerPrefField::GetPlayerPrefData() const { return PlayerPrefUtil::GetBoolean(Store(), PlayerPrefKey(), DefaultValue()); }

void BooleanPlayerPrefField::SetPlayerPrefData(const bool& value) { PlayerPrefUtil::SetBoolean(Store(), PlayerPrefKey(), value); }

std::string StringPlayerPrefField::GetPlayerPrefData() const {
  return Store().GetString(PlayerPrefKey()).value_or(DefaultValue());
}

void StringPlayerPrefField::SetPlayerPrefData(const std::string& value) {
  Store().SetString(PlayerPrefKey(), value);
  Store().Flush();
}

}  // namespace brindle
