// In-memory preference store for tests and headless runs; counts reads and writes per key.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/preference_store.h"

namespace lido::platform {

class MemoryPreferenceStore final : public IPreferenceStore {
 public:
  bool HasKey(const std::string& key) const override;
  std::optional<std::string> GetString(const std::string& key) const override;
  void SetString(const std::string& key, const std::string& value) override;
  // Keeps the text itself, not a copy.
  void SetSharedString(const std::string& key, std::shared_ptr<const std::string> value) override;
  // A key holding a string reads as absent, as in the durable store.
  std::optional<int> GetInt(const std::string& key) const override;
  void SetInt(const std::string& key, int value) override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  void Flush() override { ++flushes_; }

  // HasKey, GetString and GetInt calls for the key since the last ResetCounts.
  std::size_t ReadCount(const std::string& key) const;
  // SetString and SetInt calls for the key since the last ResetCounts.
  std::size_t WriteCount(const std::string& key) const;
  std::size_t FlushCount() const { return flushes_; }
  void ResetCounts();
  std::size_t Size() const { return values_.size(); }

 private:
  std::map<std::string, std::variant<std::string, std::shared_ptr<const std::string>, int>> values_;
  mutable std::map<std::string, std::size_t> reads_;
  std::map<std::string, std::size_t> writes_;
  std::size_t flushes_ = 0;
};

}  // namespace lido::platform
