// The configuration texts compiled into the program from data/config/.
#pragma once

#include <cstddef>

namespace lido::embedded {

struct ConfigFile {
  const char* Name;
  const char* Text;
  std::size_t Size;
};

extern const ConfigFile kConfigFiles[];
extern const std::size_t kConfigFileCount;

}  // namespace lido::embedded
