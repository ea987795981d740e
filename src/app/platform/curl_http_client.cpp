/*
 * Posts over HTTP without blocking and reports only the status and an error text; the answer's
 * body is thrown away. Post sets up a Transfer, adds it to the shared multi handle and returns it
 * inside a CurlRequest, and Update then moves the transfers on and finishes those curl reports as
 * done. The request owns its Transfer while transfers_ holds plain pointers, so a Transfer takes
 * itself off that list when it finishes or dies. Dropping a request cancels it, unless Linger
 * keeps it alive.
 */
#include "app/platform/curl_http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <stdexcept>

namespace lido::app {

namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Claiming the full size tells curl that everything was taken; a smaller count would abort the
// transfer.
size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

}  // namespace

// One easy handle with its state; the request handle and the client share it.
struct CurlHttpClient::Transfer {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // Null while the transfer is not on the client's list.
  std::vector<Transfer*>* registry = nullptr;
  double settled = 0.0;  // wall seconds Update waited for it
  bool done = false;
  int status = 0;
  std::string error;
  // curl writes here during the transfer, so the buffer must live as long as the easy handle.
  char errorBuffer[CURL_ERROR_SIZE] = {};

  // The handle leaves the multi handle before its cleanup, and the headers go last because curl
  // uses the list without copying it.
  ~Transfer() {
    Unlist();
    if (easy != nullptr) {
      if (multi != nullptr) curl_multi_remove_handle(multi, easy);
      curl_easy_cleanup(easy);
    }
    curl_slist_free_all(headers);
  }
  void Unlist() {
    if (registry != nullptr) std::erase(*registry, this);
    registry = nullptr;
  }
  // A curl failure takes the detailed buffer text if there is one, else the generic text for the
  // code. Otherwise the status decides: 200 leaves the error empty, 404 gives "HTTP/1.1 404", and
  // 0 means no response code came.
  void Finish(CURLcode code) {
    Unlist();
    done = true;
    long http = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &http);
    status = static_cast<int>(http);
    if (code != CURLE_OK)
      error = errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    else if (status >= 400)
      error = "HTTP/1.1 " + std::to_string(status);
    else if (status == 0)
      error = "no answer";
  }
};

namespace {

class CurlRequest final : public platform::IHttpRequest {
 public:
  explicit CurlRequest(std::unique_ptr<CurlHttpClient::Transfer> t) : t_(std::move(t)) {}
  bool IsDone() const override { return t_->done; }
  std::string Error() const override { return t_->error; }
  int StatusCode() const override { return t_->status; }
  CurlHttpClient::Transfer* Get() const { return t_.get(); }

 private:
  std::unique_ptr<CurlHttpClient::Transfer> t_;
};

}  // namespace

CurlHttpClient::CurlHttpClient(std::string caFile) : caFile_(std::move(caFile)) {
  GlobalInit();
  multi_ = curl_multi_init();
  if (multi_ == nullptr) throw std::runtime_error("the HTTP client could not start");
}

CurlHttpClient::~CurlHttpClient() {
  // Goes first, while the multi handle and transfers_ still exist for the Transfer destructors to
  // use.
  lingering_.clear();
  for (Transfer* t : transfers_) t->registry = nullptr;
  // Requests still held by others detach from the multi handle as they go; none may outlive it.
  curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

std::unique_ptr<platform::IHttpRequest> CurlHttpClient::Post(const std::string& url, const std::string& body,
                                                             const std::string& contentType) {
  auto t = std::make_unique<Transfer>();
  CURL* easy = curl_easy_init();
  if (easy == nullptr) {
    // Failures to start come back as a request that is already done, so callers handle them like
    // any other failed request.
    t->done = true;
    t->error = "the HTTP client could not create a request";
    return std::make_unique<CurlRequest>(std::move(t));
  }
  t->easy = easy;
  t->headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_POST, 1L);
  curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  // The size must be set before this call, which copies that many bytes; the caller's body need
  // not outlive Post.
  curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile_.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, Discard);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
  // Lets Update get from curl's handle back to the Transfer. Moving the unique_ptr later does not
  // change this address.
  curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
  // The callers time requests out in game time; this only bounds a request nobody drops.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 600L);
  if (curl_multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
    t->done = true;
    t->error = "the HTTP client could not start the request";
    return std::make_unique<CurlRequest>(std::move(t));
  }
  // Set only once the handle has been added, so the destructor does not remove one that never was.
  t->multi = static_cast<CURLM*>(multi_);
  t->registry = &transfers_;
  transfers_.push_back(t.get());
  // Starts connecting now, without waiting.
  Update();
  return std::make_unique<CurlRequest>(std::move(t));
}

void CurlHttpClient::Update() {
  auto* multi = static_cast<CURLM*>(multi_);
  curl_multi_perform(multi, &running_);
  if (settleBudget_ > 0.0) {
    double wait = 0.0;
    // The request with the most budget left decides the wait. With 0.0025 s left the poll lasts at
    // most 2 ms; with a full second left it is capped at 5 ms, so one Update holds a frame only
    // briefly.
    for (const Transfer* t : transfers_) wait = std::max(wait, settleBudget_ - t->settled);
    if (wait > 0.0) {
      const auto before = std::chrono::steady_clock::now();
      int ready = 0;
      curl_multi_poll(multi, nullptr, 0, static_cast<int>(std::clamp(wait * 1000.0, 1.0, 5.0)), &ready);
      const double spent = std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
      // The time is charged to all unfinished transfers, since they waited side by side.
      for (Transfer* t : transfers_) t->settled += spent;
      curl_multi_perform(multi, &running_);
    }
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
    // Finish erases from transfers_, which is fine here because the loop walks curl's messages and
    // not that list.
    if (t != nullptr) t->Finish(msg->data.result);
  }
  // Done after the message loop: destroying a Transfer removes its handle, which would invalidate
  // the message being read.
  std::erase_if(lingering_, [](const auto& r) { return r->IsDone(); });
}

void CurlHttpClient::Linger(std::shared_ptr<platform::IHttpRequest> request) {
  if (request && !request->IsDone()) lingering_.push_back(std::move(request));
}

// With three lingering requests of which two finish in time, this returns 2 and lets go of the
// third. Each poll waits up to 50 ms, so the limit can be overrun by about that much.
int CurlHttpClient::Drain(double wallSeconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::max(0.0, wallSeconds));
  const std::size_t before = lingering_.size();
  while (!lingering_.empty() && std::chrono::steady_clock::now() < until) {
    int ready = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, 50, &ready);
    Update();
  }
  const int finished = static_cast<int>(before - lingering_.size());
  lingering_.clear();
  return finished;
}

}  // namespace lido::app
