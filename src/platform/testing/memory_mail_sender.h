// Records the messages Sent; answers each at once with the outcome the test set.
#pragma once

#include <string>
#include <vector>

#include "platform/mail_sender.h"

namespace lido::platform {

class MemoryMailSender final : public IMailSender {
 public:
  void Send(const MailMessage& message) override {
    Sent.push_back(message);
    Finished.Invoke(FailWith.empty(), FailWith);
  }
  std::vector<MailMessage> Sent;
  std::string FailWith;  // non-empty: every send fails with this text
};

}  // namespace lido::platform
