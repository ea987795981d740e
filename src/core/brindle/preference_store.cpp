/*
 * Holds one process-wide pointer to a store it does not own; Store() throws until SetStore has
 * installed one.
 */
#include "core/brindle/preference_store.h"

#include <stdexcept>

namespace brindle {
namespace {
IPreferenceStore* current = nullptr;
}

void PlayerPrefs::SetStore(IPreferenceStore* store) { current = store; }
bool PlayerPrefs::HasStore() { return current != nullptr; }
IPreferenceStore& PlayerPrefs::Store() {
  if (!current) throw std::logic_error("no preference store installed");
  return *current;
}

}  // namespace brindle
