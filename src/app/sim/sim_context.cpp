/*
 * Opens a subcommand's services on demand: each accessor builds its object on the first call and
 * returns the same one afterwards. The store and the console resolve the data folder first, so the
 * options must be filled in before either is used.
 */
#include "app/sim/sim_context.h"

#include "app/platform/console_sink.h"
#include "app/platform/data_dir.h"
#include "app/platform/sqlite_preference_store.h"
#include "app/platform/system_clock.h"
#include "core/brindle/console.h"

namespace lido::app {

SimContext::SimContext(std::ostream& outStream, std::ostream& errStream) : out(outStream), err(errStream) {}

SimContext::~SimContext() {
  // The installed console is a raw pointer, so it is withdrawn before console_ is freed; a
  // different console installed since then stays in place.
  if (console_ && &brindle::Debug::Console() == console_.get()) brindle::Debug::SetConsole(nullptr);
}

const std::filesystem::path& SimContext::DataDir() {
  if (dataDir_.empty()) {
    std::filesystem::path dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    EnsureDataDir(dir);
    dataDir_ = std::move(dir);
  }
  return dataDir_;
}

platform::IPreferenceStore& SimContext::Store() {
  if (!store_) store_ = std::make_unique<SqlitePreferenceStore>(PreferenceFile(DataDir()));
  return *store_;
}

platform::IConsole& SimContext::Console() {
  if (!console_) {
    console_ = std::make_unique<ConsoleSink>(LogFile(DataDir()), &err);
    brindle::Debug::SetConsole(console_.get());
  }
  return *console_;
}

platform::IClock& SimContext::Clock() {
  if (!clock_) clock_ = std::make_unique<SystemClock>();
  return *clock_;
}

}  // namespace lido::app
