// The progress bar of long work on standard error, drawn only when it is a terminal.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace lido::app {

class ProgressBar {
 public:
  explicit ProgressBar(std::ostream& err) : err_(err), enabled_(isatty(STDERR_FILENO) == 1) {}
  void Show(double done, double total) {
    if (!enabled_ || total <= 0.0) return;
    const int percent = static_cast<int>(std::clamp(done / total, 0.0, 1.0) * 100.0);
    if (percent == last_) return;
    last_ = percent;
    const int filled = percent * 40 / 100;
    err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
         << std::string(static_cast<std::size_t>(40 - filled), '.') << "] " << percent << "%" << std::flush;
  }
  void Finish() {
    if (enabled_ && last_ >= 0) err_ << "\n" << std::flush;
  }

 private:
  std::ostream& err_;
  bool enabled_;
  int last_ = -1;
};

}  // namespace lido::app
