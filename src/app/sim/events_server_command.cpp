#include "app/sim/events_server_command.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/platform/command_line.h"
#include "shell/analytics_events.h"

namespace lido::app {

namespace {

enum class Mode { Answer, Hang, Fail };

struct ServerOptions {
  int port = 0;
  bool hang = false;
  bool fail = false;
  std::string out;
  long long maxRequests = 0;  // 0: no limit
  double seconds = 0.0;       // 0: no limit
};

// Largest request taken; a client sending more is cut off.
constexpr std::size_t MaxRequestBytes = 1 << 20;
constexpr std::size_t MaxConnections = 256;

volatile std::sig_atomic_t stopRequested = 0;
extern "C" void RequestStop(int) { stopRequested = 1; }

struct Connection {
  int fd = -1;
  std::string data;
  bool handled = false;  // its request was read (hang: kept open without an answer)
};

// The Content-Length of a complete header block, or none while the headers are incomplete.
std::optional<std::size_t> BodyLength(const std::string& data, std::size_t headerEnd) {
  std::string headers = data.substr(0, headerEnd);
  for (char& c : headers) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const auto at = headers.find("\r\ncontent-length:");
  if (at == std::string::npos) return 0;
  return static_cast<std::size_t>(std::strtoull(headers.c_str() + at + 17, nullptr, 10));
}

void Answer(int fd, int status, const char* reason) {
  const std::string text = "HTTP/1.1 " + std::to_string(status) + " " + reason +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

// One line per event: the decoded JSON as it came, or why the body is not an event.
std::string EventLine(const std::string& body) {
  const auto decoded = orbis::Base64Decode(body);
  if (!decoded) return nlohmann::json{{"error", "the body is not Base64"}, {"bytes", body.size()}}.dump();
  const auto json = nlohmann::ordered_json::parse(*decoded, nullptr, false);
  if (json.is_discarded()) return nlohmann::json{{"error", "the decoded body is not JSON"}, {"bytes", body.size()}}.dump();
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void Serve(SimContext& ctx, const ServerOptions& options) {
  const Mode mode = options.hang ? Mode::Hang : options.fail ? Mode::Fail : Mode::Answer;
  std::ofstream file;
  if (!options.out.empty()) {
    file.open(options.out, std::ios::app);
    if (!file) throw SimError("events-server: cannot open '" + options.out + "' to append");
  }
  std::ostream& out = file.is_open() ? static_cast<std::ostream&>(file) : ctx.out;

  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) throw SimError(std::string("events-server: no socket: ") + std::strerror(errno));
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(options.port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // loopback only
  if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(listener, 64) != 0) {
    const std::string why = std::strerror(errno);
    ::close(listener);
    throw SimError("events-server: cannot listen on 127.0.0.1:" + std::to_string(options.port) + ": " + why);
  }
  socklen_t length = sizeof address;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
  ctx.err << "events-server: listening on http://127.0.0.1:" << ntohs(address.sin_port) << "/op/events"
          << (mode == Mode::Hang ? " (never answering)" : mode == Mode::Fail ? " (answering 500)" : "") << std::endl;

  stopRequested = 0;
  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  const auto start = std::chrono::steady_clock::now();
  long long requests = 0;
  std::vector<Connection> connections;
  auto timeUp = [&] {
    return options.seconds > 0.0 &&
           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= options.seconds;
  };
  while (!stopRequested && !timeUp() && (options.maxRequests == 0 || requests < options.maxRequests)) {
    std::vector<pollfd> fds{{listener, POLLIN, 0}};
    for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
    if (::poll(fds.data(), fds.size(), 100) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      const int fd = ::accept(listener, nullptr, nullptr);
      if (fd >= 0 && connections.size() < MaxConnections)
        connections.push_back({fd, {}, false});
      else if (fd >= 0)
        ::close(fd);
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      Connection& c = connections[i - 1];
      char buffer[8192];
      const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
      if (n <= 0 || c.data.size() + static_cast<std::size_t>(n) > MaxRequestBytes) {
        ::close(c.fd);
        c.fd = -1;
        continue;
      }
      if (c.handled) continue;  // a hanging server ignores whatever else comes
      c.data.append(buffer, static_cast<std::size_t>(n));
      const auto headerEnd = c.data.find("\r\n\r\n");
      if (headerEnd == std::string::npos) continue;
      const auto bodyLength = BodyLength(c.data, headerEnd);
      if (!bodyLength || c.data.size() < headerEnd + 4 + *bodyLength) continue;
      c.handled = true;
      ++requests;
      out << EventLine(c.data.substr(headerEnd + 4, *bodyLength)) << std::endl;
      if (mode == Mode::Hang) continue;
      if (mode == Mode::Fail)
        Answer(c.fd, 500, "Internal Server Error");
      else
        Answer(c.fd, 200, "OK");
      ::close(c.fd);
      c.fd = -1;
    }
    std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });
  }
  for (const Connection& c : connections) ::close(c.fd);
  ::close(listener);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  ctx.err << "events-server: " << requests << " request" << (requests == 1 ? "" : "s") << " received" << std::endl;
}

}  // namespace

void AddEventsServerCommand(CLI::App& app, SimContext& ctx) {
  auto options = std::make_shared<ServerOptions>();
  auto* cmd = app.add_subcommand(
      "events-server", "Receive the game's analytics posts on 127.0.0.1 and print each event as one JSON line");
  cmd->add_option("--port", options->port, "Port on 127.0.0.1 (0: any free one, printed at start)")
      ->required()
      ->type_name("P")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<int>(t, 0, 65535); }, "P"));
  auto* hang = cmd->add_flag("--hang", options->hang, "Read each request and never answer it");
  auto* fail = cmd->add_flag("--fail", options->fail, "Answer every request with status 500");
  hang->excludes(fail);
  cmd->add_option("--out", options->out, "Append the lines to FILE instead of printing them")->type_name("FILE");
  cmd->add_option("--max-requests", options->maxRequests, "Stop after N requests (default: no limit)")
      ->type_name("N")
      ->check(CLI::Validator([](const std::string& t) { return CheckWholeNumber<long long>(t, 1, 1000000000); }, "N"));
  cmd->add_option("--seconds", options->seconds, "Stop after S seconds of wall time (default: until interrupted)")
      ->type_name("S")
      ->check(CLI::PositiveNumber);
  cmd->callback([&ctx, options] { Serve(ctx, *options); });
}

}  // namespace lido::app
