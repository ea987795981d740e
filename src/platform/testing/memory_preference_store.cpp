/*
 * Values of three kinds share one map: an owned string, a shared string and an integer. Reads and
 * writes are tallied per key in separate maps, so deleting a value leaves its counts alone.
 */
#include "platform/testing/memory_preference_store.h"

#include <stdexcept>
#include <utility>

namespace lido::platform {

bool MemoryPreferenceStore::HasKey(const std::string& key) const {
  // Counted before the lookup, so asking for an absent key is a read too; reads_ is mutable to
  // allow this in a const method.
  ++reads_[key];
  return values_.contains(key);
}

std::optional<std::string> MemoryPreferenceStore::GetString(const std::string& key) const {
  ++reads_[key];
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* text = std::get_if<std::string>(&it->second)) return *text;
  // Shared text is copied out here, so callers cannot tell which setter stored it.
  if (const auto* kept = std::get_if<std::shared_ptr<const std::string>>(&it->second)) return **kept;
  return std::nullopt;
}

void MemoryPreferenceStore::SetString(const std::string& key, const std::string& value) {
  ++writes_[key];
  values_[key] = value;
}

void MemoryPreferenceStore::SetSharedString(const std::string& key, std::shared_ptr<const std::string> value) {
  // Checked before the tally, so a refused null neither counts as a write nor replaces the old
  // value.
  if (!value) throw std::invalid_argument("no text to store under '" + key + "'");
  ++writes_[key];
  values_[key] = std::move(value);
}

std::optional<int> MemoryPreferenceStore::GetInt(const std::string& key) const {
  ++reads_[key];
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  if (const auto* number = std::get_if<int>(&it->second)) return *number;
  return std::nullopt;
}

void MemoryPreferenceStore::SetInt(const std::string& key, int value) {
  ++writes_[key];
  // Replaces whatever kind was there: after SetString then SetInt on one key, GetString finds
  // nothing.
  values_[key] = value;
}

void MemoryPreferenceStore::DeleteKey(const std::string& key) { values_.erase(key); }

void MemoryPreferenceStore::DeleteAll() { values_.clear(); }

std::size_t MemoryPreferenceStore::ReadCount(const std::string& key) const {
  auto it = reads_.find(key);
  // Uses find, as operator[] would insert an entry and is not available on a const map.
  return it == reads_.end() ? 0 : it->second;
}

std::size_t MemoryPreferenceStore::WriteCount(const std::string& key) const {
  auto it = writes_.find(key);
  return it == writes_.end() ? 0 : it->second;
}

void MemoryPreferenceStore::ResetCounts() {
  reads_.clear();
  writes_.clear();
  flushes_ = 0;
}

}  // namespace lido::platform
