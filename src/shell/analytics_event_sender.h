// Posts event bodies to the event server, retrying a request that gets no answer in time.
#pragma once

#include <memory>
#include <map>
#include <string>

#include "core/brindle/event.h"
#include "core/brindle/routine.h"

namespace brindle {
class FrameLoop;
class IConsole;
}  // namespace brindle
namespace lido::platform {
class IHttpClient;
class IHttpRequest;
}  // namespace lido::platform

namespace orbis {

struct AnalyticsSenderSettings {
  std::string EventsURL;      // empty: nothing is sent
  std::string DebugEventURL;  // used instead in debug mode; empty: nothing is sent in debug mode
  std::string GameID;
  bool DebugMode = false;
  double Timeout = 30.0;  // seconds of game time
  int MaxRetryAmount = 10;
};

// Each send is its own routine on the frame loop, so any number may be in flight and none ever
// makes a frame wait. There is no queue: a body that cannot be delivered is dropped.
class AnalyticsEventSender {
 public:
  static constexpr const char* EventsPath = "/op/events";

  // None of the references is owned; all must outlive the sender.
  AnalyticsEventSender(AnalyticsSenderSettings settings, lido::platform::IHttpClient& http, brindle::FrameLoop& frames,
                       brindle::IConsole& console);
  ~AnalyticsEventSender();
  AnalyticsEventSender(const AnalyticsEventSender&) = delete;
  AnalyticsEventSender& operator=(const AnalyticsEventSender&) = delete;

  // Posts to the debug endpoint in debug mode, else to the production one. The second argument
  // is not used.
  void SendEvent(const std::string& data, const std::string& sqsMessage = {});

  const std::string& GameID() const { return gameID_; }
  // The endpoint events go to now; empty when none is set.
  const std::string& TargetURL() const;
  // Sends neither answered nor given up.
  int InFlight() const { return inFlight_; }

 private:
  brindle::Routine Send(std::string url, std::string body);

  AnalyticsSenderSettings settings_;
  std::string gameID_;
  lido::platform::IHttpClient& http_;
  brindle::FrameLoop& frames_;
  int inFlight_ = 0;
  // The request of each send in flight, with its deadline in game time.
  std::map<std::shared_ptr<lido::platform::IHttpRequest>, double> live_;
  brindle::Subscription deadlineDue_;
  brindle::IConsole& console_;
  brindle::RoutineHost host_;  // last: its routines go first
};

}  // namespace orbis
