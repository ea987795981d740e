// One configuration file replaced by the input, the other eight built in: the loader either gives
// a model that passes its own checks or one line naming the fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "fuzz/fuzz_support.h"
#include "game/config/config_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lido::fuzz::Silence();
  if (size < 1) return 0;
  // The first byte picks the file, the rest is its text.
  constexpr std::size_t files = std::size(lido::kConfigFiles);
  const std::string name = lido::kConfigFiles[data[0] % files];
  std::map<std::string, std::string> texts = lido::EmbeddedConfigTexts();
  texts[name] = std::string(reinterpret_cast<const char*>(data + 1), size - 1);

  const lido::ConfigLoadResult result = lido::LoadConfigurationFromTexts(texts);
  if (result.Ok() == !result.Error.empty()) std::abort();
  if (result.Ok() && lido::ValidateConfiguration(*result.Model)) std::abort();
  // An error line is one line that names a file.
  if (!result.Ok() && result.Error.find('\n') != std::string::npos) std::abort();
  return 0;
}
