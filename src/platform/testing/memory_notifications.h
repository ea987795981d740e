// In-memory local notifications: records what is scheduled and every schedule and cancel call.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/local_notifications.h"

namespace lido::platform {

class MemoryNotifications final : public ILocalNotifications {
 public:
  struct Notification {
    int Id = 0;
    double DelaySeconds = 0;
    std::string Title;
    std::string Text;
    bool operator==(const Notification&) const = default;
  };
  // One call, in order: a schedule, or a cancel (Cancelled set, only Id meaningful).
  struct Call {
    Notification What;
    bool Cancelled = false;
  };

  void Initialize() override { ++initializeCount_; }
  void Schedule(int id, double delaySeconds, const std::string& title, const std::string& text) override {
    Notification n{id, delaySeconds, title, text};
    pending_[id] = n;
    calls_.push_back({n, false});
  }
  void Cancel(int id) override {
    pending_.erase(id);
    calls_.push_back({Notification{id, 0, {}, {}}, true});
  }

  int InitializeCount() const { return initializeCount_; }
  // What would fire: the latest schedule of each id not cancelled since.
  const std::map<int, Notification>& Pending() const { return pending_; }
  std::optional<Notification> PendingById(int id) const {
    auto it = pending_.find(id);
    if (it == pending_.end()) return std::nullopt;
    return it->second;
  }
  const std::vector<Call>& Calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }

 private:
  int initializeCount_ = 0;
  std::map<int, Notification> pending_;
  std::vector<Call> calls_;
};

}  // namespace lido::platform
