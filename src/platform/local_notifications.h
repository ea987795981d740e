// Local notifications the device shows later, even while the game is closed.
#pragma once

#include <string>

namespace lido::platform {

class ILocalNotifications {
 public:
  virtual ~ILocalNotifications() = default;
  virtual void Initialize() = 0;
  // Fires once after delaySeconds; scheduling an id again replaces the earlier one. What a
  // delay that is not positive does is up to the device.
  virtual void Schedule(int id, double delaySeconds, const std::string& title, const std::string& text) = 0;
  // Cancelling an id that is not scheduled does nothing.
  virtual void Cancel(int id) = 0;
};

}  // namespace lido::platform
