// A small HTTP server on 127.0.0.1 for the client's tests: answers, fails, hangs or is closed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lido::app {

// One background thread accepts, reads and answers, while the test calls the public methods from
// its own thread. bodies_ is therefore guarded by mutex_, requests_ and stop_ are atomic, and
// open_ belongs to the thread until the destructor has joined it.
class LoopbackServer {
 public:
  enum class Mode { Answer, Fail, Hang };

  explicit LoopbackServer(Mode mode) : mode_(mode) {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listener_, 64);
    // The address was bound with port 0, so the port the kernel chose must be read back before Url
    // can name it.
    socklen_t n = sizeof a;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &n);
    port_ = ntohs(a.sin_port);
    // Started last, when the listener and the port are ready.
    thread_ = std::thread([this] { Loop(); });
  }
  ~LoopbackServer() {
    // Loop looks at stop_ after each poll of at most 10 ms, so the join is short. The descriptors
    // are closed only after it, since Loop still uses them until then.
    stop_ = true;
    thread_.join();
    for (int fd : open_) ::close(fd);
    ::close(listener_);
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/op/events"; }
  int Requests() const { return requests_; }
  std::vector<std::string> Bodies() const {
    std::lock_guard lock(mutex_);
    return bodies_;
  }
  // Waits (at most `seconds` of wall time) until `count` requests arrived.
  bool WaitFor(int count, double seconds = 5.0) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (requests_ < count && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return requests_ >= count;
  }

 private:
  void Loop() {
    // data[k] holds the bytes received so far on open_[k]; the two lists must grow and shrink
    // together.
    std::vector<std::string> data;
    // Bounded: the test ends it, and it never runs longer than a minute.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
      // Entry 0 is the listener, so fds[i] stands for open_[i - 1]. A connection accepted in this
      // round is polled from the next one.
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (int fd : open_) fds.push_back({fd, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd >= 0) {
          open_.push_back(fd);
          data.emplace_back();
        }
      }
      // Goes backwards because erasing entry k shifts the ones after it, and those have been
      // handled already.
      for (std::size_t i = fds.size() - 1; i >= 1; --i) {
        if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
        char buffer[4096];
        const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
        const std::size_t k = i - 1;
        if (n <= 0) {
          ::close(open_[k]);
          open_.erase(open_.begin() + static_cast<long>(k));
          data.erase(data.begin() + static_cast<long>(k));
          continue;
        }
        data[k].append(buffer, static_cast<std::size_t>(n));
        const auto end = data[k].find("\r\n\r\n");
        if (end == std::string::npos) continue;
        const auto at = data[k].find("Content-Length: ");
        // 16 is the length of "Content-Length: "; a request without that header counts as having
        // no body.
        const std::size_t length = at == std::string::npos ? 0 : std::stoul(data[k].substr(at + 16));
        // A request may come in pieces. With the blank line at 100 and a body of 8 bytes, it is
        // complete at 100 + 4 + 8 = 112.
        if (data[k].size() < end + 4 + length) continue;
        {
          // The body is stored before the count goes up, so once WaitFor(1) returns true, Bodies()
          // contains it.
          std::lock_guard lock(mutex_);
          bodies_.push_back(data[k].substr(end + 4, length));
        }
        ++requests_;
        // Makes the connection ready for a further request.
        data[k].clear();
        if (mode_ == Mode::Hang) continue;
        const std::string answer = mode_ == Mode::Fail ? "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n"
                                                       : "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        ::send(open_[k], answer.data(), answer.size(), MSG_NOSIGNAL);
      }
    }
  }

  Mode mode_;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
  mutable std::mutex mutex_;
  std::vector<std::string> bodies_;
  std::vector<int> open_;
};

}  // namespace lido::app
