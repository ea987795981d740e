// The key-value preference store (strings and integers by key).
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace brindle {

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  // SetString for a text that nobody changes any more, which the store may keep instead of copying.
  // What is stored and what a failure throws are SetString's. Named apart so that stores which
  // only override SetString hide nothing.
  virtual void SetSharedString(const std::string& key, std::shared_ptr<const std::string> value) {
    if (!value) throw std::invalid_argument("no text to store under '" + key + "'");
    SetString(key, *value);
  }
  virtual std::optional<int> GetInt(const std::string& key) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every write so far durable.
  virtual void Flush() = 0;
};

}  // namespace brindle
