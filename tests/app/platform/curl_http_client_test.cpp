// The libcurl client and the event sender against real HTTP servers on 127.0.0.1.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/platform/curl_http_client.h"
#include "core/brindle/frame_loop.h"
#include "loopback_server.h"
#include "shell/analytics_event_sender.h"
#include "support/test_support.h"

namespace lido::app {
namespace {

// A port on 127.0.0.1 where nothing listens.
int ClosedPort() {
  // Port 0 in the zeroed address lets the kernel pick a free port, and getsockname then tells
  // which one. Closing the socket frees it again, so a connection there is refused as long as no
  // other program takes that port in the meantime.
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t n = sizeof a;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
  ::close(s);
  return ntohs(a.sin_port);
}

// Polls in frames of `gameSeconds` with a short real pause, at most `frames` of them.
template <class Done>
void Drive(brindle::FrameLoop& loop, CurlHttpClient& http, Done done, int frames = 2000, double gameSeconds = 0.0) {
  // done is asked before each frame, so a finished request costs no further pause. Running out of
  // frames is not reported here; callers check the result themselves.
  for (int i = 0; i < frames && !done(); ++i) {
    http.Update();
    loop.Step(gameSeconds);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST(CurlHttpClient, APostArrivesWithItsBodyAndTheAnswerIsReported) {
  LoopbackServer server(LoopbackServer::Mode::Answer);
  CurlHttpClient http;
  brindle::FrameLoop loop;
  auto request = http.Post(server.Url(), "Ym9keQ==");
  Drive(loop, http, [&] { return request->IsDone(); });
  ASSERT_TRUE(request->IsDone());
  EXPECT_EQ(request->Error(), "");
  EXPECT_EQ(request->StatusCode(), 200);
  EXPECT_EQ(server.Bodies(), std::vector<std::string>{"Ym9keQ=="});
}

TEST(CurlHttpClient, ErrorStatusesRefusedConnectionsAndOtherSchemesAreErrors) {
  LoopbackServer failing(LoopbackServer::Mode::Fail);
  CurlHttpClient http;
  brindle::FrameLoop loop;
  auto fail = http.Post(failing.Url(), "x");
  auto refused = http.Post("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/op/events", "x");
  auto scheme = http.Post("file:///etc/passwd", "x");
  // The three requests are in flight together on one client, and the loop goes on until the
  // slowest is done.
  Drive(loop, http, [&] { return fail->IsDone() && refused->IsDone() && scheme->IsDone(); });
  EXPECT_EQ(fail->StatusCode(), 500);
  EXPECT_EQ(fail->Error(), "HTTP/1.1 500");
  EXPECT_TRUE(refused->IsDone());
  EXPECT_NE(refused->Error(), "");
  EXPECT_NE(scheme->Error(), "");
}

// Here loop.Step also moves the network, because pump calls http.Update on each update; the tests
// therefore step the loop and do not use Drive. pump is built from loop and has to be declared
// after it.
class SenderOverHttp : public ::testing::Test {
 protected:
  orbis::AnalyticsEventSender MakeSender(const std::string& url) {
    // The request count in the first test rests on 30.0 and 10: one request at once and one more
    // after each 30 seconds without an answer, up to 1 + 10 = 11.
    return orbis::AnalyticsEventSender({url, "", "lido", false, 30.0, 10}, http, loop, console);
  }
  CurlHttpClient http;
  brindle::FrameLoop loop;
  testing::CapturedConsole console;
  brindle::Subscription pump = loop.OnUpdate([this] { http.Update(); });
};

TEST_F(SenderOverHttp, AServerThatNeverAnswersGetsElevenRequestsAndThenNoMore) {
  LoopbackServer server(LoopbackServer::Mode::Hang);
  auto sender = MakeSender(server.Url());
  sender.SendEvent("ZXZlbnQ=");
  // Game time in steps of one second; after each time-out the next request must reach the server
  // before time goes on, so the count does not depend on how fast this machine is.
  for (int s = 0; s < 400 && sender.InFlight() > 0; ++s) {
    // The requests due by second s: 1 for s = 0 to 29, 2 from s = 30, and 11 from s = 300 on,
    // where min holds it.
    const int expected = std::min(11, s / 30 + 1);
    for (int k = 0; k < 5000 && server.Requests() < expected; ++k) {
      loop.Step(0.0);  // the network moves on, game time does not
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    loop.Step(1.0);
  }
  EXPECT_EQ(sender.InFlight(), 0);
  // The result is ignored on purpose: the call returns early if a twelfth request comes, and the
  // exact count below then fails.
  server.WaitFor(12, 0.2);  // a twelfth would come at once
  EXPECT_EQ(server.Requests(), 11);
  for (const std::string& body : server.Bodies()) EXPECT_EQ(body, "ZXZlbnQ=");
  // Running out of repeats after time-outs leaves no error line, unlike the error answer in the
  // next test.
  EXPECT_EQ(console.Count('E'), 0u);
}

TEST_F(SenderOverHttp, AnErrorAnswerIsLoggedOnceAndARefusedConnectionOnlyLogs) {
  LoopbackServer failing(LoopbackServer::Mode::Fail);
  auto sender = MakeSender(failing.Url());
  sender.SendEvent("a");
  for (int i = 0; i < 2000 && sender.InFlight() > 0; ++i) {
    loop.Step(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // A hundred seconds of game time is more than three time-outs of 30 seconds, so a repeat after
  // the error answer would show up in the request count.
  for (int s = 0; s < 100; ++s) loop.Step(1.0);
  EXPECT_EQ(failing.Requests(), 1);
  ASSERT_EQ(console.Count('E'), 1u);
  EXPECT_EQ(console.lines.back().text, "Failed to send event to " + failing.Url() + " with error HTTP/1.1 500");

  auto refused = MakeSender("http://127.0.0.1:" + std::to_string(ClosedPort()) + "/op/events");
  refused.SendEvent("b");
  for (int i = 0; i < 2000 && refused.InFlight() > 0; ++i) {
    loop.Step(0.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(refused.InFlight(), 0);
  // The console is shared by both senders, so this is the one line from before plus one for the
  // refused connection.
  EXPECT_EQ(console.Count('E'), 2u);
}

TEST_F(SenderOverHttp, WhatIsOnItsWayAtTheEndStillArrivesWithinTheDrain) {
  LoopbackServer server(LoopbackServer::Mode::Answer);
  {
    auto sender = MakeSender(server.Url());
    sender.SendEvent("bGFzdA==");
  }  // the process ends right after posting
  // The sender is already gone and the loop is not stepped any more, so Drain alone has to bring
  // the request to the server, within five seconds.
  http.Drain(5.0);
  EXPECT_TRUE(server.WaitFor(1));
  EXPECT_EQ(server.Bodies(), std::vector<std::string>{"bGFzdA=="});
}

}  // namespace
}  // namespace lido::app
