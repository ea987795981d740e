#include "shell/analytics_event_sender.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "platform/http_client.h"

namespace orbis {

namespace {

// Raises the flag once the time has passed, so the sender's wait follows state, not the clock.
brindle::Routine Expire(double seconds, std::shared_ptr<bool> expired) {
  co_await brindle::WaitForSeconds(seconds);
  *expired = true;
}

}  // namespace

AnalyticsEventSender::AnalyticsEventSender(AnalyticsSenderSettings settings, lido::platform::IHttpClient& http,
                                           brindle::FrameLoop& frames, brindle::IConsole& console)
    : settings_(std::move(settings)), http_(http), frames_(frames), console_(console), host_(frames) {
  gameID_ = settings_.GameID;
  std::transform(gameID_.begin(), gameID_.end(), gameID_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

AnalyticsEventSender::~AnalyticsEventSender() {
  // The routines go with the host; what is still on its way is handed to the client.
  for (const auto& request : live_)
    if (!request->IsDone()) http_.Linger(request);
}

const std::string& AnalyticsEventSender::TargetURL() const {
  return settings_.DebugMode ? settings_.DebugEventURL : settings_.EventsURL;
}

void AnalyticsEventSender::SendEvent(const std::string& data, const std::string& /*sqsMessage*/) {
  const std::string& url = TargetURL();
  if (url.empty()) return;
  host_.Start(Send(url, data));
}

brindle::Routine AnalyticsEventSender::Send(std::string url, std::string body) {
  struct Counted {
    int& count;
    explicit Counted(int& c) : count(c) { ++count; }
    ~Counted() { --count; }
  } counted(inFlight_);
  for (int retries = 0;; ++retries) {
    std::shared_ptr<lido::platform::IHttpRequest> request = http_.Post(url, body);
    live_.insert(request);
    auto expired = std::make_shared<bool>(false);
    // The timer makes a frame happen at the deadline; the test of the time itself lets the retry go
    // out in that very frame.
    const double deadline = frames_.Time() + settings_.Timeout;
    const brindle::RoutineHandle timer = host_.Start(Expire(settings_.Timeout, expired));
    lido::platform::IHttpRequest* pending = request.get();
    brindle::FrameLoop* frames = &frames_;
    co_await brindle::WaitUntil(
        [pending, expired, frames, deadline] { return *expired || frames->Time() >= deadline || pending->IsDone(); });
    host_.Stop(timer);
    live_.erase(request);
    if (request->IsDone()) {
      if (!request->Error().empty())
        console_.Error(fmt::format("Failed to send event to {0} with error {1}", url, request->Error()));
      co_return;
    }
    // No answer in time: the request is dropped and, while
    // retries are left, the same body goes again.
    request.reset();
    if (retries >= settings_.MaxRetryAmount) co_return;
  }
}

}  // namespace orbis
