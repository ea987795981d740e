#include "shell/analytics_event_sender.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "platform/http_client.h"

namespace orbis {


AnalyticsEventSender::AnalyticsEventSender(AnalyticsSenderSettings settings, lido::platform::IHttpClient& http,
                                           brindle::FrameLoop& frames, brindle::IConsole& console)
    : settings_(std::move(settings)), http_(http), frames_(frames), console_(console), host_(frames) {
  // A frame comes at the earliest deadline, so a time-out is seen when it falls due even when
  // frames jump straight to the next due moment.
  deadlineDue_ = frames_.OnUpdate({}, [this]() -> std::optional<brindle::DueTime> {
    if (live_.empty()) return std::nullopt;
    double at = live_.begin()->second;
    for (const auto& [request, deadline] : live_) at = std::min(at, deadline);
    return brindle::DueTime{at, brindle::TimeKind::Scaled};
  }, "AnalyticsEventSender.Deadlines");
  gameID_ = settings_.GameID;
  std::transform(gameID_.begin(), gameID_.end(), gameID_.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

AnalyticsEventSender::~AnalyticsEventSender() {
  // The routines go with the host; what is still on its way is handed to the client.
  for (const auto& [request, deadline] : live_)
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
    const double deadline = frames_.Time() + settings_.Timeout;
    live_[request] = deadline;
    lido::platform::IHttpRequest* pending = request.get();
    brindle::FrameLoop* frames = &frames_;
    co_await brindle::WaitUntil([pending, frames, deadline] { return pending->IsDone() || frames->Time() >= deadline; });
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
