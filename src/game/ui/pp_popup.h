// The first-launch privacy popup: shown until the player closes it once, remembered as "FirstInit".
#pragma once

#include <string>

#include "game/ui/popup_base.h"

namespace brindle {
class IPreferenceStore;
}

namespace lido {

namespace platform {
class IUrlOpener;
}

class PPPopup : public PopupBase {
 public:
  static constexpr const char* FirstInitKey = "FirstInit";

  // The store is not owned and must outlive the popup.
  explicit PPPopup(brindle::IPreferenceStore& store, platform::IUrlOpener* urlOpener = nullptr);

  // The creation handler: closes at once once the popup was closed before, else shows it.
  void Awake();
  void OnClickTerms();
  void OnClickPolicy();
  // Stores FirstInit = 1 and hides the popup.
  void Close() override;

  // Settings.
  std::string TermsUrl = "https://www.example.com/terms-of-service/";
  std::string PolicyUrl = "https://www.example.com/privacy-policy/";

 private:
  void Open(const std::string& url);

  brindle::IPreferenceStore& store_;
  platform::IUrlOpener* urlOpener_ = nullptr;
};

}  // namespace lido
