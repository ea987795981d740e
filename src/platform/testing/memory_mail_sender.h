// Records the messages sent; answers each at once with the outcome the test set.
#pragma once

#include <string>
#include <vector>

#include "platform/mail_sender.h"

namespace lido::platform {

class MemoryMailSender final : public IMailSender {
 public:
  void Send(const MailMessage& message) override {
    sent.push_back(message);
    Finished.Invoke(failWith.empty(), failWith);
  }
  std::vector<MailMessage> sent;
  std::string failWith;  // non-empty: every send fails with this text
};

}  // namespace lido::platform
