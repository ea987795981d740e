/*
 * Holds game time at zero from Start until Agree, and stores the agreement so that a popup
 * constructed later counts as gone from the beginning.
 */
#include "shell/terms_popup.h"

#include <utility>

#include "core/brindle/frame_loop.h"
#include "core/brindle/preference_store.h"
#include "platform/url_opener.h"
#include "shell/analytics_manager.h"

namespace orbis {

TermsPopup::TermsPopup(TermsSettings settings, brindle::IPreferenceStore& store, brindle::FrameLoop& frames,
                       lido::platform::IUrlOpener& urls, AnalyticsManager* analytics)
    : settings_(std::move(settings)), store_(store), frames_(frames), urls_(urls), analytics_(analytics) {
  // Only a stored 1 counts as agreement; a missing key or another number leaves the popup up.
  destroyed_ = store_.GetInt(TermsAgreementKey).value_or(0) == 1;
}

void TermsPopup::Start() {
  if (!destroyed_) frames_.SetTimeScale(0.0);
}

void TermsPopup::OpenTermsOfService() {
  if (!settings_.TermsOfServiceURL.empty()) urls_.OpenUrl(settings_.TermsOfServiceURL);
}

void TermsPopup::OpenPrivacyPolicy() {
  if (!settings_.PrivacyPolicyURL.empty()) urls_.OpenUrl(settings_.PrivacyPolicyURL);
}

void TermsPopup::Agree() {
  // A second call would report the agreement again and force the time scale back to 1.
  if (destroyed_) return;
  store_.SetInt(TermsAgreementKey, 1);
  store_.Flush();
  frames_.SetTimeScale(1.0);
  if (analytics_ != nullptr) analytics_->GDPRAgreed(settings_.PrivacyPolicyURL, settings_.TermsOfServiceURL, "1");
  destroyed_ = true;
}

}  // namespace orbis
