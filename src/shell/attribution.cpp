/*
 * Carries install-attribution answers from a provider to the callbacks that wait for them, and
 * passes tracked events the other way. AttributionExecuter picks a provider and wraps it in an
 * AttributionManager. With the platform provider, an answer travels from the SDK's event to the
 * receiver's event, then through ResponseReceived to OnResponse, which caches it and runs the
 * waiting callbacks; the mock provider raises ResponseReceived directly. The manager owns both
 * provider and receiver, and its Initialize must run before requests, tracking or id lookups.
 */
#include "shell/attribution.h"

#include <stdexcept>
#include <utility>

#include "core/brindle/console.h"
#include "platform/install_attribution.h"
#include "shell/analytics_manager.h"

namespace orbis {

// An error takes precedence over data, and an answer with neither prints null as its data.
std::string AttributionConversionData::ToString() const {
  if (Error) return "[AttributionConversionData Error=" + *Error + "]";
  return "[AttributionConversionData RawConversionData=" + RawConversionData.value_or("null") + "]";
}

// Each answer fills exactly one of the two fields, so IsError can tell them apart. The lambdas
// capture this, so the provider has to outlive the subscriptions it keeps here.
void BaseAttributionProvider::Register(AttributionTrackerCallbacks& receiver) {
  data_ = receiver.ConversionDataReceived.Subscribe(
      [this](const std::string& text) { ResponseReceived.Invoke(AttributionConversionData{text, std::nullopt}); },
      "BaseAttributionProvider", "OnConversionDataReceived");
  error_ = receiver.ConversionDataError.Subscribe(
      [this](const std::string& text) { ResponseReceived.Invoke(AttributionConversionData{std::nullopt, text}); },
      "BaseAttributionProvider", "OnConversionDataError");
}

void BaseAttributionProvider::Unregister(AttributionTrackerCallbacks&) {
  data_ = {};
  error_ = {};
}

PlatformAttributionProvider::PlatformAttributionProvider(lido::platform::IInstallAttribution& sdk,
                                                         AttributionSdkSettings settings)
    : sdk_(sdk), settings_(std::move(settings)) {}

void PlatformAttributionProvider::Register(AttributionTrackerCallbacks& receiver) {
  // The base is hooked up first, so the receiver's events already have their listener when the
  // SDK's events are connected to them.
  BaseAttributionProvider::Register(receiver);
  // The service calls the receiver; here its answers arrive as the platform's events.
  AttributionTrackerCallbacks* r = &receiver;
  sdkData_ = sdk_.ConversionDataReceived.Subscribe([r](std::string text) { r->ConversionDataReceived.Invoke(text); },
                                                   "AttributionTrackerCallbacks", "onConversionDataSuccess");
  sdkError_ = sdk_.ConversionDataFailed.Subscribe([r](std::string text) { r->ConversionDataError.Invoke(text); },
                                                  "AttributionTrackerCallbacks", "onConversionDataFail");
}

// The SDK lambdas hold a bare pointer to the receiver, so this has to run while the receiver still
// exists.
void PlatformAttributionProvider::Unregister(AttributionTrackerCallbacks& receiver) {
  sdkData_ = {};
  sdkError_ = {};
  BaseAttributionProvider::Unregister(receiver);
}

std::optional<std::string> PlatformAttributionProvider::GetAttributionId() {
  std::string id = sdk_.AttributionId();
  // An empty id from the SDK counts as no id.
  if (id.empty()) return std::nullopt;
  return id;
}

// Returns no data itself: the answer arrives through the events subscribed in Register, which
// therefore has to come first.
void PlatformAttributionProvider::RequestConversionData() {
  lido::platform::AttributionSettings s;
  s.DeveloperKey = settings_.DeveloperKey;
  s.AppId = settings_.BundleId;
  s.Debug = settings_.Debug;
  sdk_.Start(s);
}

void PlatformAttributionProvider::TrackRichEvent(const std::string& eventName,
                                                 const std::optional<AttributionEventData>& eventData) {
  sdk_.TrackRichEvent(eventName, eventData.value_or(AttributionEventData{}));
}

void PlatformAttributionProvider::TrackEvent(const std::string& eventName, const std::string& eventValue) {
  sdk_.TrackEvent(eventName, eventValue);
}

const char* const MockAttributionProvider::NonOrganicInstall =
    R"({"af_status":"Non-organic","media_source":"mock_network","campaign":"mock_campaign","af_adset":"mock_adset","is_first_launch":true})";
const char* const MockAttributionProvider::OrganicInstall = R"({"af_status":"Organic","is_first_launch":true})";

MockAttributionProvider::MockAttributionProvider(brindle::IConsole& console, std::uint64_t seed)
    : console_(console), random_(seed) {}

std::optional<std::string> MockAttributionProvider::GetAttributionId() {
  return std::string(IdPrefix) + NewGuid(random_);
}

// Answers before it returns, so the caller's listener and state must be ready beforehand. The draw
// is 0 or 1, and 1 selects the organic answer.
void MockAttributionProvider::RequestConversionData() {
  const bool organic = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
  ResponseReceived.Invoke(AttributionConversionData{std::string(organic ? OrganicInstall : NonOrganicInstall),
                                                    std::nullopt});
}

void MockAttributionProvider::TrackRichEvent(const std::string& eventName,
                                             const std::optional<AttributionEventData>& eventData) {
  // Pairs are logged in key order: event buy with b=2 and a=1 ends in "buy {a=1, b=2}", and an
  // absent map ends in "{}".
  std::string line = "[MockAttributionProvider] TrackRichEvent " + eventName + " {";
  if (eventData) {
    bool first = true;
    for (const auto& [k, v] : *eventData) {
      line += (first ? "" : ", ") + k + "=" + v;
      first = false;
    }
  }
  console_.Info(line + "}");
}

void MockAttributionProvider::TrackEvent(const std::string& eventName, const std::string& eventValue) {
  console_.Info("[MockAttributionProvider] TrackEvent " + eventName + " " + eventValue);
}

AttributionManager::AttributionManager(std::unique_ptr<IAttributionProvider> provider, brindle::IConsole& console)
    : provider_(std::move(provider)), console_(console) {}

// The provider may still hold links to the receiver, so they are undone while both are alive.
// There is no receiver if Initialize never got as far as creating one.
AttributionManager::~AttributionManager() {
  if (provider_ && receiver_) provider_->Unregister(*receiver_);
}

void AttributionManager::Log(const std::string& line) { console_.Info("[AttributionManager] " + line); }

// Passing this check also guarantees that provider_ is not null, which the callers rely on when
// they dereference it.
void AttributionManager::RequireInitialized() const {
  if (!IsInitialized()) throw std::logic_error("Not initialized");
}

void AttributionManager::Initialize() {
  if (!provider_) throw std::invalid_argument("Cannot initialize with a null provider");
  // Initializing again discards callbacks still waiting, but keeps the cached id and conversion
  // data. The old receiver is unregistered before the next line destroys it.
  waiting_.clear();
  if (receiver_) provider_->Unregister(*receiver_);
  receiver_ = std::make_unique<AttributionTrackerCallbacks>();
  // Subscribed before Register so that no answer raised from there on is missed.
  response_ = provider_->ResponseReceived.Subscribe([this](const AttributionConversionData& d) { OnResponse(d); },
                                                    "AttributionManager", "OnResponse");
  provider_->Register(*receiver_);
  initialized_ = true;
}

void AttributionManager::OnResponse(const AttributionConversionData& data) {
  Log("Conversion data received: " + data.ToString());
  // Errors are cached like data. The cache is filled before the callbacks run, so one that calls
  // ProcessConversionData again is answered at once.
  conversionData_ = data;
  // The list is moved out because a callback may add to waiting_, which would invalidate the
  // loop's iterators. It also means each callback hears one answer only.
  std::vector<Callback> waiting = std::move(waiting_);
  waiting_.clear();
  for (const Callback& callback : waiting)
    if (callback) callback(data);
}

// With a cached answer, even an error, the callback runs before this returns; otherwise it waits
// for the next response. An empty callback is accepted and skipped.
void AttributionManager::ProcessConversionData(Callback callback) {
  RequireInitialized();
  if (conversionData_) {
    if (callback) callback(*conversionData_);
    return;
  }
  waiting_.push_back(std::move(callback));
}

void AttributionManager::SendConversionDataRequest() {
  RequireInitialized();
  Log("Requesting conversion data");
  // Cleared before the request because a provider may answer inside the call, as the mock does;
  // clearing afterwards would erase that fresh answer.
  conversionData_.reset();
  provider_->RequestConversionData();
}

void AttributionManager::TrackRichEvent(const std::string& eventName,
                                        const std::optional<AttributionEventData>& eventData) {
  RequireInitialized();
  provider_->TrackRichEvent(eventName, eventData);
}

void AttributionManager::TrackEvent(const std::string& eventName, const std::string& eventValue) {
  RequireInitialized();
  provider_->TrackEvent(eventName, eventValue);
}

// Sends no request: later callbacks wait until another response arrives.
void AttributionManager::ClearCachedConversionData() {
  RequireInitialized();
  conversionData_.reset();
}

std::optional<std::string> AttributionManager::AttributionId() {
  RequireInitialized();
  // The outer optional records that the provider was asked, the inner one its reply. The mock
  // builds an id on each call, so this cache is what keeps its id stable.
  if (!attributionId_) attributionId_ = provider_->GetAttributionId();
  return *attributionId_;
}

AttributionExecuter::AttributionExecuter(AttributionSettings settings, lido::platform::IInstallAttribution* sdk,
                                         brindle::IConsole& console, std::uint64_t seed)
    : settings_(std::move(settings)), sdk_(sdk), console_(console), seed_(seed) {}

void AttributionExecuter::Initialize() {
  if (settings_.Disabled) return;
  std::unique_ptr<IAttributionProvider> provider;
  // Mock wins even when an SDK is present. With neither, the provider stays null and the manager's
  // Initialize throws, leaving a manager that exists but is not initialized.
  if (settings_.Mock)
    provider = std::make_unique<MockAttributionProvider>(console_, seed_);
  else if (sdk_ != nullptr)
    provider = std::make_unique<PlatformAttributionProvider>(
        *sdk_, AttributionSdkSettings{settings_.DeveloperKey, settings_.BundleId, settings_.Debug});
  manager_ = std::make_unique<AttributionManager>(std::move(provider), console_);
  manager_->Initialize();
  // Runs for the first answer only, and an error publishes nothing. With the mock,
  // GotAttributionData is raised before Initialize returns, so listeners should subscribe earlier.
  manager_->ProcessConversionData([this](const AttributionConversionData& data) {
    if (!data.IsError()) GotAttributionData.Invoke(data.RawConversionData);
  });
  manager_->SendConversionDataRequest();
}

std::optional<std::string> AttributionExecuter::GetAttributionID() {
  if (!manager_ || !manager_->IsInitialized()) return std::nullopt;
  return manager_->AttributionId();
}

void AttributionExecuter::SendEvent(const std::string& eventName, const AttributionEventData& eventData) {
  // Events sent while disabled or before initialization are dropped silently.
  if (manager_ && manager_->IsInitialized()) manager_->TrackRichEvent(eventName, eventData);
}

}  // namespace orbis
