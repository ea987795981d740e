// In-memory HTTP client: records every post and lets a test answer, fail or leave it running.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace lido::platform {

class MemoryHttpClient final : public IHttpClient {
 public:
  // What was posted and what the test decided; shared with the request handle.
  struct Exchange {
    std::string Url;
    std::string Body;
    std::string ContentType;
    bool Done = false;
    int Status = 0;
    std::string Error;
    bool Dropped = false;  // the caller destroyed its handle

    void Answer(int status = 200);
    // Finishes with an error text (no answer, or an HTTP error status given with it).
    void Fail(std::string error, int status = 0);
  };

  std::unique_ptr<IHttpRequest> Post(const std::string& url, const std::string& body,
                                     const std::string& contentType = kFormContentType) override;

  // Every post in order, also the dropped ones.
  const std::vector<std::shared_ptr<Exchange>>& Exchanges() const { return exchanges_; }
  std::size_t PostCount() const { return exchanges_.size(); }
  Exchange& Last();
  // Posts neither finished nor dropped.
  std::size_t RunningCount() const;

 private:
  std::vector<std::shared_ptr<Exchange>> exchanges_;
};

}  // namespace lido::platform
