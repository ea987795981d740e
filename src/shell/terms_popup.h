// The terms-of-service consent popup: the game waits (time scale 0) until the player agrees, once.
#pragma once

#include <string>

namespace brindle {
class FrameLoop;
class IPreferenceStore;
}  // namespace brindle
namespace lido::platform {
class IUrlOpener;
}

namespace orbis {

class AnalyticsManager;

struct TermsSettings {
  std::string TermsOfServiceURL;
  std::string PrivacyPolicyURL;
};

class TermsPopup {
 public:
  static constexpr const char* TermsAgreementKey = "TermsAgreement";

  // analytics may be none. Nothing is owned. Created: gone at once when the player agreed before.
  TermsPopup(TermsSettings settings, brindle::IPreferenceStore& store, brindle::FrameLoop& frames,
             lido::platform::IUrlOpener& urls, AnalyticsManager* analytics);

  // Stops game time while the popup is up.
  void Start();
  void OpenTermsOfService();
  void OpenPrivacyPolicy();
  void Agree();

  bool IsShown() const { return !destroyed_; }
  const TermsSettings& Settings() const { return settings_; }

 private:
  TermsSettings settings_;
  brindle::IPreferenceStore& store_;
  brindle::FrameLoop& frames_;
  lido::platform::IUrlOpener& urls_;
  AnalyticsManager* analytics_;
  bool destroyed_ = false;
};

}  // namespace orbis
