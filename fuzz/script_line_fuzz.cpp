// Script lines on a fresh simulated device: every line gets exactly one answer, a JSON object
// with "ok", whatever the line holds.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/sim/headless_runner.h"
#include "app/sim/script_command.h"
#include "app/sim/sim_inputs.h"
#include "fuzz/fuzz_support.h"
#include "game/config/config_loader.h"
#include "platform/testing/memory_preference_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lido::fuzz::Silence();
  static const std::shared_ptr<const lido::MetaModel> meta = [] {
    auto loaded = lido::LoadConfiguration({});
    if (!loaded.Ok()) std::abort();
    return loaded.Model;
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t lines = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    ++lines;
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (lines > 64) return 0;  // many lines add nothing a shorter input does not reach

  lido::platform::MemoryPreferenceStore store;
  lido::app::HeadlessRunner runner(meta, store, 1);
  runner.Launch();
  std::istringstream in(text);
  std::ostringstream out;
  lido::app::SimInputs inputs(runner);
  lido::app::RunScript(inputs, in, out);

  std::istringstream answers(out.str());
  std::string answer;
  std::size_t count = 0;
  while (std::getline(answers, answer)) {
    ++count;
    const auto j = nlohmann::json::parse(answer, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ok") || !j["ok"].is_boolean()) std::abort();
  }
  if (count != lines) std::abort();
  return 0;
}
