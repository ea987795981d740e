// The HTTP client over libcurl's multi interface: posts start at once and move on in Update, never waiting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace lido::app {

class CurlHttpClient final : public platform::IHttpClient {
 public:
  // Only http and https are followed; https certificates and host names are always verified.
  // caFile: a certificate bundle to trust instead of the system's (empty: the system's).
  explicit CurlHttpClient(std::string caFile = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  std::unique_ptr<platform::IHttpRequest> Post(const std::string& url, const std::string& body,
                                               const std::string& contentType = platform::kFormContentType) override;
  void Update() override;
  void Linger(std::shared_ptr<platform::IHttpRequest> request) override;

  // Moves the lingering requests on for at most wallSeconds of real time (the program is closing)
  // and then drops what is left. Returns how many finished.
  int Drain(double wallSeconds);
  // For a headless run whose virtual time outruns the wall clock: Update may then wait for the
  // network, each request holding frames for at most perRequestSeconds of wall time in all, so a
  // live server can answer before a game-time time-out. 0 (the default): Update never waits.
  void SetHeadlessSettle(double perRequestSeconds) { settleBudget_ = perRequestSeconds; }

  // Requests still transferring.
  int Running() const { return running_; }

  struct Transfer;

 private:
  void* multi_ = nullptr;  // CURLM*
  std::string caFile_;
  int running_ = 0;
  double settleBudget_ = 0.0;
  std::vector<Transfer*> transfers_;  // those not finished, for the settle budget
  std::vector<std::shared_ptr<platform::IHttpRequest>> lingering_;
};

}  // namespace lido::app
