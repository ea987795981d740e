// One frame of the frame loop with the network pumped, while events wait on a server that never
// answers, against the same frame with nothing in flight. The ratio shows whether a frame ever
// waits on the network (it should stay near 1; a blocking client would add milliseconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "app/platform/curl_http_client.h"
#include "core/brindle/console.h"
#include "core/brindle/frame_loop.h"
#include "loopback_server.h"
#include "shell/analytics_event_sender.h"

namespace {

using brindle::SilentConsole;

void Frames(benchmark::State& state, bool hangingServer) {
  SilentConsole console;
  lido::app::CurlHttpClient http;
  brindle::FrameLoop loop;
  auto pump = loop.OnUpdate([&] { http.Update(); });
  std::unique_ptr<lido::app::LoopbackServer> server;
  std::string url = "http://127.0.0.1:9/op/events";  // unused without a server: nothing is sent
  if (hangingServer) {
    server = std::make_unique<lido::app::LoopbackServer>(lido::app::LoopbackServer::Mode::Hang);
    url = server->Url();
  }
  orbis::AnalyticsEventSender sender({hangingServer ? url : "", "", "lido", false, 30.0, 10}, http, loop, console);
  const int inFlight = static_cast<int>(state.range(0));
  for (int i = 0; i < inFlight; ++i) sender.SendEvent("ZXZlbnQ=");
  if (server) {
    // Every request is on the server before timing starts, so the frames wait on a silent peer.
    for (int k = 0; k < 5000 && server->Requests() < inFlight; ++k) {
      loop.Step(0.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  double longest = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    loop.Step(0.0);  // game time stands still: no time-out, the requests stay in flight
    longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["in_flight"] = sender.InFlight();
  state.counters["longest_frame_us"] = longest * 1e6;
}

void BM_FrameNoServer(benchmark::State& state) { Frames(state, false); }
void BM_FrameHangingServer(benchmark::State& state) { Frames(state, true); }

}  // namespace

BENCHMARK(BM_FrameNoServer)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameHangingServer)->Arg(10)->Unit(benchmark::kMicrosecond);
