// Install attribution: the provider interface, its disabled, mock and platform providers, the wrapper
// that caches the conversion data, and the executer that starts it and publishes the data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/brindle/event.h"

namespace brindle {
class IConsole;
}
namespace lido::platform {
class IInstallAttribution;
}

namespace orbis {

using AttributionEventData = std::map<std::string, std::string>;

struct AttributionConversionData {
  std::optional<std::string> RawConversionData;  // the service's answer, a JSON text
  std::optional<std::string> Error;
  bool IsError() const { return Error.has_value(); }
  std::string ToString() const;
};

// The object the service calls back; it turns each callback into an event.
class AttributionTrackerCallbacks {
 public:
  brindle::Event<> TrackerReady;
  brindle::Event<std::string> ConversionDataReceived;
  brindle::Event<std::string> ConversionDataError;
  brindle::Event<std::string> ReceiptValidationFinished;
  brindle::Event<std::string> ReceiptValidationFailed;
  brindle::Event<std::string> AppOpenAttributionSucceeded;
  brindle::Event<std::string> AppOpenAttributionFailed;
  brindle::Event<std::string> InAppBillingSucceeded;
  brindle::Event<std::string> InAppBillingFailed;
};

class IAttributionProvider {
 public:
  virtual ~IAttributionProvider() = default;
  brindle::Event<const AttributionConversionData&> ResponseReceived;
  virtual void Register(AttributionTrackerCallbacks& receiver) = 0;
  virtual void Unregister(AttributionTrackerCallbacks& receiver) = 0;
  virtual std::optional<std::string> GetAttributionId() = 0;
  virtual void RequestConversionData() = 0;
  // An absent map is sent as an empty one.
  virtual void TrackRichEvent(const std::string& eventName, const std::optional<AttributionEventData>& eventData) = 0;
  virtual void TrackEvent(const std::string& eventName, const std::string& eventValue) = 0;
};

// Turns the receiver's conversion callbacks into ResponseReceived.
class BaseAttributionProvider : public IAttributionProvider {
 public:
  void Register(AttributionTrackerCallbacks& receiver) override;
  void Unregister(AttributionTrackerCallbacks& receiver) override;

 private:
  brindle::Subscription data_, error_;
};

struct AttributionSdkSettings {
  std::string DeveloperKey;  // a deployment secret: handed to the service only, never logged
  std::string BundleId;
  bool Debug = false;
};

// The install-attribution service of the platform behind the provider interface.
class PlatformAttributionProvider final : public BaseAttributionProvider {
 public:
  PlatformAttributionProvider(lido::platform::IInstallAttribution& sdk, AttributionSdkSettings settings);
  void Register(AttributionTrackerCallbacks& receiver) override;
  void Unregister(AttributionTrackerCallbacks& receiver) override;
  std::optional<std::string> GetAttributionId() override;
  void RequestConversionData() override;
  void TrackRichEvent(const std::string& eventName, const std::optional<AttributionEventData>& eventData) override;
  void TrackEvent(const std::string& eventName, const std::string& eventValue) override;

 private:
  lido::platform::IInstallAttribution& sdk_;
  AttributionSdkSettings settings_;
  brindle::Subscription sdkData_, sdkError_;
};

class DisabledAttributionProvider final : public IAttributionProvider {
 public:
  void Register(AttributionTrackerCallbacks&) override {}
  void Unregister(AttributionTrackerCallbacks&) override {}
  std::optional<std::string> GetAttributionId() override { return std::nullopt; }
  void RequestConversionData() override {}
  void TrackRichEvent(const std::string&, const std::optional<AttributionEventData>&) override {}
  void TrackEvent(const std::string&, const std::string&) override {}
};

// For playing without the service: a fake id, one of two canned answers at once, logged events.
class MockAttributionProvider final : public IAttributionProvider {
 public:
  static constexpr const char* IdPrefix = "mock-attribution-";
  static const char* const NonOrganicInstall;
  static const char* const OrganicInstall;

  MockAttributionProvider(brindle::IConsole& console, std::uint64_t seed);
  void Register(AttributionTrackerCallbacks&) override {}
  void Unregister(AttributionTrackerCallbacks&) override {}
  std::optional<std::string> GetAttributionId() override;
  void RequestConversionData() override;
  void TrackRichEvent(const std::string& eventName, const std::optional<AttributionEventData>& eventData) override;
  void TrackEvent(const std::string& eventName, const std::string& eventValue) override;

 private:
  brindle::IConsole& console_;
  std::mt19937_64 random_;
};

// The wrapper: caches the id and the conversion data and hands the data to whoever waits for it.
class AttributionManager {
 public:
  using Callback = std::function<void(const AttributionConversionData&)>;

  AttributionManager(std::unique_ptr<IAttributionProvider> provider, brindle::IConsole& console);
  ~AttributionManager();
  AttributionManager(const AttributionManager&) = delete;
  AttributionManager& operator=(const AttributionManager&) = delete;

  // Throws std::invalid_argument "Cannot initialize with a null provider" without a provider; every
  // other operation throws std::logic_error "Not initialized" before this ran.
  void Initialize();
  void ProcessConversionData(Callback callback);
  void SendConversionDataRequest();
  void TrackRichEvent(const std::string& eventName, const std::optional<AttributionEventData>& eventData);
  void TrackEvent(const std::string& eventName, const std::string& eventValue);
  void ClearCachedConversionData();

  bool IsInitialized() const { return provider_ != nullptr && initialized_; }
  std::optional<std::string> AttributionId();
  bool DidReceiveConversionData() const { return conversionData_.has_value(); }

 private:
  void RequireInitialized() const;
  void OnResponse(const AttributionConversionData& data);
  void Log(const std::string& line);

  std::unique_ptr<IAttributionProvider> provider_;
  brindle::IConsole& console_;
  std::unique_ptr<AttributionTrackerCallbacks> receiver_;
  std::optional<std::optional<std::string>> attributionId_;  // asked once, then kept (also when none)
  std::optional<AttributionConversionData> conversionData_;
  std::vector<Callback> waiting_;
  brindle::Subscription response_;
  bool initialized_ = false;
};

struct AttributionSettings {
  bool Disabled = true;
  bool Mock = false;
  bool Debug = false;
  std::string DeveloperKey;  // secret; never logged
  std::string BundleId;
  std::string AppleId;  // not used here
};

// Chooses the provider, starts the wrapper, requests the conversion data once and publishes it.
class AttributionExecuter {
 public:
  // sdk may be none; then only the disabled and mock providers can be had.
  AttributionExecuter(AttributionSettings settings, lido::platform::IInstallAttribution* sdk,
                      brindle::IConsole& console, std::uint64_t seed);

  // Does nothing when disabled. Throws what the wrapper throws.
  void Initialize();
  std::optional<std::string> GetAttributionID();
  void SendEvent(const std::string& eventName, const AttributionEventData& eventData);
  bool HasWrapper() const { return manager_ != nullptr; }
  AttributionManager* Manager() const { return manager_.get(); }

  // The raw conversion data of an answer without error.
  brindle::Event<std::optional<std::string>> GotAttributionData;

 private:
  AttributionSettings settings_;
  lido::platform::IInstallAttribution* sdk_;
  brindle::IConsole& console_;
  std::uint64_t seed_;
  std::unique_ptr<AttributionManager> manager_;
};

}  // namespace orbis
