// Records the links the game asked to open.
#pragma once

#include <string>
#include <vector>

#include "platform/url_opener.h"

namespace lido::platform {

class MemoryUrlOpener final : public IUrlOpener {
 public:
  void OpenUrl(const std::string& url) override { Opened.push_back(url); }
  std::vector<std::string> Opened;
};

}  // namespace lido::platform
