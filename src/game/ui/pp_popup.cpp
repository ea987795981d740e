#include "game/ui/pp_popup.h"

#include "core/brindle/console.h"
#include "core/brindle/preference_store.h"
#include "platform/url_opener.h"

namespace lido {

PPPopup::PPPopup(platform::IUrlOpener* urlOpener) : urlOpener_(urlOpener) {}

void PPPopup::Awake() {
  const bool closedBefore =
      brindle::PlayerPrefs::HasStore() && brindle::PlayerPrefs::Store().GetInt(FirstInitKey).value_or(0) == 1;
  if (closedBefore)
    Close();
  else
    Show();
}

void PPPopup::OnClickTerms() { Open(TermsUrl); }

void PPPopup::OnClickPolicy() { Open(PolicyUrl); }

void PPPopup::Close() {
  if (brindle::PlayerPrefs::HasStore()) {
    auto& store = brindle::PlayerPrefs::Store();
    store.SetInt(FirstInitKey, 1);
    store.Flush();
  } else {
    brindle::Debug::LogWarning("PPPopup: no preference store, FirstInit not saved");
  }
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
