/*
 * Decides from a stored flag whether the popup shows at creation, and opens its two links through
 * an opener that may be absent.
 */
#include "game/ui/pp_popup.h"

#include "core/brindle/console.h"
#include "core/brindle/preference_store.h"
#include "platform/url_opener.h"

namespace lido {

PPPopup::PPPopup(brindle::IPreferenceStore& store, platform::IUrlOpener* urlOpener)
    : store_(store), urlOpener_(urlOpener) {}

void PPPopup::Awake() {
  // A missing key counts as 0, so a new store shows the popup.
  const bool closedBefore = store_.GetInt(FirstInitKey).value_or(0) == 1;
  if (closedBefore)
    Close();
  else
    Show();
}

void PPPopup::OnClickTerms() { Open(TermsUrl); }

void PPPopup::OnClickPolicy() { Open(PolicyUrl); }

void PPPopup::Close() {
  store_.SetInt(FirstInitKey, 1);
  store_.Flush();
  SetActive(false);
}

void PPPopup::Open(const std::string& url) {
  if (urlOpener_ == nullptr) {
    brindle::Debug::LogWarning("PPPopup: no link opener for " + url);
    return;
  }
  urlOpener_->OpenUrl(url);
}

}  // namespace lido
