// Opens a link in the device's store or browser.
#pragma once

#include <string>

namespace lido::platform {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  virtual void OpenUrl(const std::string& url) = 0;
};

}  // namespace lido::platform
