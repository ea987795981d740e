// The key-value preference store (strings and integers by key).
#pragma once

#include <optional>
#include <string>

namespace brindle {

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual std::optional<std::string> GetString(const std::string& key) const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual std::optional<int> GetInt(const std::string& key) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Makes every write so far durable.
  virtual void Flush() = 0;
};

}  // namespace brindle
