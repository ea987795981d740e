// HTTP client: post a byte body to a URL, then poll the request each frame until it is done.
#pragma once

#include <memory>
#include <string>

namespace lido::platform {

// One request in flight. Destroying the handle drops the request.
class IHttpRequest {
 public:
  virtual ~IHttpRequest() = default;
  // True once the request has finished, answered or failed; false while it is still running.
  virtual bool IsDone() const = 0;
  // Why a finished request failed (no connection, time-out, an HTTP error status); empty otherwise.
  virtual std::string Error() const = 0;
  // The HTTP status of the answer; 0 until one arrived.
  virtual int StatusCode() const = 0;
};

inline constexpr const char* kFormContentType = "application/x-www-form-urlencoded";

class IHttpClient {
 public:
  virtual ~IHttpClient() = default;
  // Starts a POST without blocking; the body is sent as the given bytes.
  virtual std::unique_ptr<IHttpRequest> Post(const std::string& url, const std::string& body,
                                             const std::string& contentType = kFormContentType) = 0;
  // Moves the requests in flight along without waiting; the frame loop calls it once per frame.
  virtual void Update() {}
  // Keeps a request going after its owner left (the program is closing), so a body already on its
  // way can still arrive; nobody reads the outcome. By default the request is simply dropped.
  virtual void Linger(std::shared_ptr<IHttpRequest> request) { (void)request; }
};

}  // namespace lido::platform
