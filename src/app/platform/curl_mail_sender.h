// Sends mail over SMTP with libcurl: encrypted (STARTTLS, or TLS from the start on port 465), the
// server's certificate verified, authenticated with the account's password. Never waits in a frame.
#pragma once

#include <memory>
#include <string>

#include "platform/mail_sender.h"

namespace lido::app {

struct MailServerSettings {
  std::string Server;  // host name; empty: no mail is sent
  int Port = 587;
  std::string Account;   // the login, normally the sender's address
  std::string Password;  // a secret: never logged, never built in
  std::string CaFile;    // a certificate bundle to trust instead of the system's (empty: the system's)
};

class CurlMailSender final : public platform::IMailSender {
 public:
  explicit CurlMailSender(MailServerSettings settings);
  ~CurlMailSender() override;
  CurlMailSender(const CurlMailSender&) = delete;
  CurlMailSender& operator=(const CurlMailSender&) = delete;

  // One message at a time; a second while one is on its way fails at once.
  void Send(const platform::MailMessage& message) override;
  void Update() override;
  bool Sending() const { return transfer_ != nullptr; }

  // The message as sent: headers, an empty line, the body with CRLF line ends.
  static std::string Compose(const platform::MailMessage& message);

  struct Transfer;

 private:
  MailServerSettings settings_;
  void* multi_ = nullptr;  // CURLM*
  std::unique_ptr<Transfer> transfer_;
};

}  // namespace lido::app
