// Values that live under one preference key: loaded on first use, cached, written through on change.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/brindle/json_util.h"
#include "core/brindle/preference_store.h"

namespace brindle {

template <class T>
class BasePlayerPrefField {
 public:
  // The store is not owned and must outlive the field.
  BasePlayerPrefField(IPreferenceStore& store, std::string playerPrefKey, T defaultValue)
      : store_(store), playerPrefKey_(std::move(playerPrefKey)), defaultValue_(std::move(defaultValue)) {
    if (playerPrefKey_.empty()) throw std::invalid_argument("Player pref key must not be null or empty");
  }
  virtual ~BasePlayerPrefField() = default;
  BasePlayerPrefField(const BasePlayerPrefField&) = delete;
  BasePlayerPrefField& operator=(const BasePlayerPrefField&) = delete;

  const std::string& PlayerPrefKey() const { return playerPrefKey_; }
  const T& DefaultValue() const { return defaultValue_; }
  bool HasValue() const { return hasValue; }

  // The first read loads from the store; later reads return the cache.
  const T& Value() const {
    if (!hasValue) {
      cache = GetPlayerPrefData();
      hasValue = true;
    }
    return cache;
  }
  // Writes through first, so the cache never holds a value the store was not asked to keep.
  void Value(T value) {
    SetPlayerPrefData(value);
    cache = std::move(value);
    hasValue = true;
  }

 protected:
  // Reading is logically const: it may only write back a fallback the store lost.
  virtual T GetPlayerPrefData() const = 0;
  virtual void SetPlayerPrefData(const T& value) = 0;

  IPreferenceStore& Store() const { return store_; }

  mutable T cache{};
  mutable bool hasValue = false;

 private:
  IPreferenceStore& store_;
  std::string playerPrefKey_;
  T defaultValue_;
};

namespace detail {

// Shared writing of the JSON-backed fields. A value that cannot be written leaves the stored text
// as it was: replacing good saved data with nothing would lose it.
template <class T>
void WriteJson(IPreferenceStore& store, const std::string& key, const std::shared_ptr<T>& value) {
  if (!value) {
    store.DeleteKey(key);
    store.Flush();
    return;
  }
  auto text = JsonUtil::Serialize(*value);
  if (!text) return;
  store.SetString(key, *text);
  store.Flush();
}

}  // namespace detail

// A record stored as JSON text. The value is shared: when nothing usable is stored the field hands
// out the very default object it was given.
template <class T>
class ClassPlayerPrefField : public BasePlayerPrefField<std::shared_ptr<T>> {
 public:
  ClassPlayerPrefField(IPreferenceStore& store, std::string playerPrefKey, std::shared_ptr<T> defaultValue)
      : BasePlayerPrefField<std::shared_ptr<T>>(store, std::move(playerPrefKey), std::move(defaultValue)) {}

  // Persists a value changed in place.
  void SaveChanges() { this->Value(this->Value()); }

 protected:
  std::shared_ptr<T> GetPlayerPrefData() const override {
    auto text = this->Store().GetString(this->PlayerPrefKey());
    if (text && !text->empty()) {
      if (auto value = JsonUtil::Deserialize<T>(*text)) return std::make_shared<T>(std::move(*value));
      OnUnreadableText(*text);
    }
    detail::WriteJson(this->Store(), this->PlayerPrefKey(), this->DefaultValue());
    return this->DefaultValue();
  }
  void SetPlayerPrefData(const std::shared_ptr<T>& value) override {
    detail::WriteJson(this->Store(), this->PlayerPrefKey(), value);
  }
  // Called with stored text that could not be read, just before the default overwrites it.
  virtual void OnUnreadableText(const std::string& /*storedText*/) const {}
};

// A configuration asset stored as JSON text: a stored text fills a fresh default-constructed instance.
template <class T>
class ScriptableObjectPlayerPrefField : public BasePlayerPrefField<std::shared_ptr<T>> {
 public:
  ScriptableObjectPlayerPrefField(IPreferenceStore& store, std::string playerPrefKey, std::shared_ptr<T> defaultValue)
      : BasePlayerPrefField<std::shared_ptr<T>>(store, std::move(playerPrefKey), std::move(defaultValue)) {}

  void SaveChanges() { this->Value(this->Value()); }

 protected:
  std::shared_ptr<T> GetPlayerPrefData() const override {
    auto text = this->Store().GetString(this->PlayerPrefKey());
    if (text && !text->empty()) {
      auto value = std::make_shared<T>();
      try {
        JsonUtil::PopulateObject(*text, *value);
        return value;
      } catch (const std::exception& e) {
        // An unreadable stored value falls back to the default instead of failing every read.
        Debug::LogError(JsonUtil::DeserializeErrorLine(*text, e.what()));
      }
    }
    detail::WriteJson(this->Store(), this->PlayerPrefKey(), this->DefaultValue());
    return this->DefaultValue();
  }
  void SetPlayerPrefData(const std::shared_ptr<T>& value) override {
    detail::WriteJson(this->Store(), this->PlayerPrefKey(), value);
  }
};

// A flag stored as the integer 1 or 0.
class BooleanPlayerPrefField : public BasePlayerPrefField<bool> {
 public:
  BooleanPlayerPrefField(IPreferenceStore& store, std::string playerPrefKey, bool defaultValue)
      : BasePlayerPrefField<bool>(store, std::move(playerPrefKey), defaultValue) {}

  operator bool() const { return Value(); }
  bool operator!() const { return !Value(); }
  friend bool operator==(const BooleanPlayerPrefField& field, bool value) { return field.Value() == value; }
  // Two fields are equal only when they are the same field.
  friend bool operator==(const BooleanPlayerPrefField& a, const BooleanPlayerPrefField& b) { return &a == &b; }

 protected:
  bool GetPlayerPrefData() const override;
  void SetPlayerPrefData(const bool& value) override;
};

class StringPlayerPrefField : public BasePlayerPrefField<std::string> {
 public:
  StringPlayerPrefField(IPreferenceStore& store, std::string playerPrefKey, std::string defaultValue)
      : BasePlayerPrefField<std::string>(store, std::move(playerPrefKey), std::move(defaultValue)) {}

 protected:
  std::string GetPlayerPrefData() const override;
  void SetPlayerPrefData(const std::string& value) override;
};

}  // namespace brindle
