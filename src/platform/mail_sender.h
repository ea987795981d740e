// Sends an e-mail message; the server and its account belong to the implementation's own settings.
#pragma once

#include <string>

#include "core/brindle/event.h"

namespace lido::platform {

struct MailMessage {
  std::string From;
  std::string To;
  std::string Subject;
  std::string Body;
};

class IMailSender {
 public:
  virtual ~IMailSender() = default;
  // Starts sending without blocking; the outcome follows through Finished.
  virtual void Send(const MailMessage& message) = 0;
  // Moves a send in flight along without waiting; the frame loop calls it once per frame.
  virtual void Update() {}

  // (sent, error text when not sent)
  brindle::Event<bool, std::string> Finished;
};

}  // namespace lido::platform
