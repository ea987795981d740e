// An in-memory preference store that counts its reads, writes and flushes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "core/brindle/preference_store.h"

namespace lido::testing {

// Strings and ints share one map, so a key holds one type at a time: after SetInt on a key that
// held text, GetString returns nullopt although HasKey is true. Tests can also fill or inspect the
// map directly, which changes no counter.
class CountingStore : public brindle::IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override { return values.count(key) != 0; }
  std::optional<std::string> GetString(const std::string& key) const override {
    // Counted before the lookup, so a missing key or a value of the other type is a read too.
    ++reads;
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<std::string>(it->second)) return std::nullopt;
    return std::get<std::string>(it->second);
  }
  void SetString(const std::string& key, const std::string& value) override {
    ++writes;
    values[key] = value;
  }
  std::optional<int> GetInt(const std::string& key) const override {
    ++reads;
    auto it = values.find(key);
    if (it == values.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
  }
  void SetInt(const std::string& key, int value) override {
    ++writes;
    values[key] = value;
  }
  void DeleteKey(const std::string& key) override {
    ++writes;
    values.erase(key);
  }
  // Leaves the counters alone, while DeleteKey counts a write even for an absent key.
  void DeleteAll() override { values.clear(); }
  void Flush() override { ++flushes; }

  std::map<std::string, std::variant<std::string, int>> values;
  mutable int reads = 0;
  int writes = 0;
  int flushes = 0;
};

}  // namespace lido::testing
