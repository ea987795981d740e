// The key-value preference store the game saves into (strings and integers by key).
#pragma once

#include "core/brindle/preference_store.h"

namespace lido::platform {

using IPreferenceStore = brindle::IPreferenceStore;

}  // namespace lido::platform
