/*
 * Each post creates one Exchange, held jointly by the client's list and the request handle. The
 * test finishes it through Answer or Fail, and the handle reads the outcome from the same object
 * on its next poll.
 */
#include "platform/testing/memory_http_client.h"

#include <stdexcept>

namespace lido::platform {

namespace {

class MemoryHttpRequest final : public IHttpRequest {
 public:
  explicit MemoryHttpRequest(std::shared_ptr<MemoryHttpClient::Exchange> exchange) : exchange_(std::move(exchange)) {}
  ~MemoryHttpRequest() override {
    // Only a handle destroyed before the finish counts as dropped; the record itself lives on in
    // the client's list.
    if (!exchange_->Done) exchange_->Dropped = true;
  }
  bool IsDone() const override { return exchange_->Done; }
  std::string Error() const override { return exchange_->Error; }
  int StatusCode() const override { return exchange_->Status; }

 private:
  std::shared_ptr<MemoryHttpClient::Exchange> exchange_;
};

}  // namespace

void MemoryHttpClient::Exchange::Answer(int status) {
  Done = true;
  Status = status;
  Error.clear();
}

void MemoryHttpClient::Exchange::Fail(std::string error, int status) {
  Done = true;
  Status = status;
  // An empty error on a finished request means success, so a failure without text gets a
  // placeholder.
  Error = error.empty() ? "unknown error" : std::move(error);
}

std::unique_ptr<IHttpRequest> MemoryHttpClient::Post(const std::string& url, const std::string& body,
                                                     const std::string& contentType) {
  auto exchange = std::make_shared<Exchange>();
  exchange->Url = url;
  exchange->Body = body;
  exchange->ContentType = contentType;
  exchanges_.push_back(exchange);
  return std::make_unique<MemoryHttpRequest>(exchange);
}

MemoryHttpClient::Exchange& MemoryHttpClient::Last() {
  if (exchanges_.empty()) throw std::logic_error("MemoryHttpClient: nothing was posted");
  // The reference outlives later posts, because the list holds pointers and growing it does not
  // move the Exchange.
  return *exchanges_.back();
}

std::size_t MemoryHttpClient::RunningCount() const {
  std::size_t n = 0;
  for (const auto& e : exchanges_) n += !e->Done && !e->Dropped;
  return n;
}

}  // namespace lido::platform
