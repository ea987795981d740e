/*
 * Sends one mail at a time over SMTP without blocking, and reports the result through Finished.
 * Send composes the text, sets up a Transfer and adds it to the multi handle; Update then drives
 * it until curl reports the end. Finished can fire before Send returns, both for a message that
 * cannot start and because Send itself runs Update once. A set transfer_ means a message is on its
 * way.
 */
#include "app/platform/curl_mail_sender.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace lido::app {

struct CurlMailSender::Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* recipients = nullptr;
  std::string payload;
  // How much of payload curl has already taken.
  std::size_t sent = 0;
  char errorBuffer[CURL_ERROR_SIZE] = {};

  ~Transfer() {
    if (easy != nullptr) {
      if (multi != nullptr) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    curl_slist_free_all(recipients);
  }
};

namespace {

// Hands curl the next piece of the payload. With 100 bytes and a 64-byte buffer the calls return
// 64, 36 and then 0, which tells curl the message is complete.
size_t ReadPayload(char* buffer, size_t size, size_t count, void* user) {
  auto* t = static_cast<CurlMailSender::Transfer*>(user);
  const std::size_t n = std::min(size * count, t->payload.size() - t->sent);
  std::memcpy(buffer, t->payload.data() + t->sent, n);
  t->sent += n;
  return n;
}

// Header values cannot carry line breaks: one would start a header of its own.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

CurlMailSender::CurlMailSender(MailServerSettings settings) : settings_(std::move(settings)) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("the mail sender could not start");
}

CurlMailSender::~CurlMailSender() {
  // The transfer detaches from the multi handle in its destructor, so it must go before that
  // handle does.
  transfer_.reset();
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string CurlMailSender::Compose(const platform::MailMessage& m) {
  std::string out = "From: <" + OneLine(m.From) + ">\r\nTo: <" + OneLine(m.To) + ">\r\nSubject: " + OneLine(m.Subject) +
                    "\r\nMIME-Version: 1.0\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n";
  // Each '\r' is dropped and each '\n' becomes CRLF, so "a\r\nb\n" turns into "a\r\nb\r\n" without
  // doubled returns.
  for (char c : m.Body) {
    if (c == '\n') out += "\r\n";
    else if (c != '\r') out += c;
  }
  return out;
}

void CurlMailSender::Send(const platform::MailMessage& message) {
  if (settings_.Server.empty()) {
    Finished.Invoke(false, "no mail server is set");
    return;
  }
  if (transfer_) {
    Finished.Invoke(false, "a message is already being sent");
    return;
  }
  auto t = std::make_unique<Transfer>();
  t->easy = curl_easy_init();
  if (t->easy == nullptr) {
    Finished.Invoke(false, "the mail sender could not create a request");
    return;
  }
  t->payload = Compose(message);
  // curl does not copy this list, so the Transfer keeps it until the handle is gone.
  t->recipients = curl_slist_append(nullptr, ("<" + OneLine(message.To) + ">").c_str());
  // Port 465 speaks TLS from the start; any other port must upgrade with STARTTLS, or nothing is sent.
  const std::string scheme = settings_.Port == 465 ? "smtps://" : "smtp://";
  const std::string url = scheme + settings_.Server + ":" + std::to_string(settings_.Port);
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.CaFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, settings_.CaFile.c_str());
  curl_easy_setopt(e, CURLOPT_USERNAME, settings_.Account.c_str());
  curl_easy_setopt(e, CURLOPT_PASSWORD, settings_.Password.c_str());
  curl_easy_setopt(e, CURLOPT_MAIL_FROM, ("<" + OneLine(message.From) + ">").c_str());
  curl_easy_setopt(e, CURLOPT_MAIL_RCPT, t->recipients);
  curl_easy_setopt(e, CURLOPT_READFUNCTION, ReadPayload);
  // The Transfer stays at this address when ownership moves to transfer_ below.
  curl_easy_setopt(e, CURLOPT_READDATA, t.get());
  // Makes curl send a message whose text comes from ReadPayload.
  curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, 60L);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK) {
    Finished.Invoke(false, "the mail sender could not start");
    return;
  }
  // Left null until the add succeeds, so a failed start does not try to remove the handle.
  t->multi = static_cast<CURLM*>(multi_);
  transfer_ = std::move(t);
  Update();
}

void CurlMailSender::Update() {
  if (!transfer_) return;
  auto* multi = static_cast<CURLM*>(multi_);
  int running = 0;
  curl_multi_perform(multi, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE || !transfer_ || msg->easy_handle != transfer_->easy) continue;
    // Copied out, as is the error text, because the reset below ends the life of both the message
    // and the error buffer.
    const CURLcode code = msg->data.result;
    std::string error;
    if (code != CURLE_OK)
      error = transfer_->errorBuffer[0] != '\0' ? transfer_->errorBuffer : curl_easy_strerror(code);
    // Cleared before Finished fires, so a handler can call Send again at once without being
    // refused. The return then avoids touching a transfer the handler may have started.
    transfer_.reset();
    Finished.Invoke(code == CURLE_OK, error);
    return;
  }
}

}  // namespace lido::app
