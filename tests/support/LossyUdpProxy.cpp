/*
 * Relays datagrams between loopback clients and one server on a single thread, which alone touches
 * the routes, the held datagrams and the random state. Each pass polls the sockets, drops, holds
 * or forwards what arrived, then sends held datagrams that are due. The other side reads only the
 * counters and sets the stop flag.
 */
#include "support/LossyUdpProxy.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Port 0 lets the system pick a free port; returns -1 on failure.
int BoundLoopbackSocket() {
  const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    ::close(s);
    return -1;
  }
  return s;
}

int LocalPort(int s) {
  sockaddr_in a{};
  socklen_t n = sizeof a;
  return ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0 ? ntohs(a.sin_port) : 0;
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  return a;
}

// One client: its address and its own socket towards the server.
struct Route {
  sockaddr_in client;
  int upstream;
};

// A datagram held back until its time.
struct Held {
  Clock::time_point due;
  // The socket to send from, borrowed from the listener or a route.
  int from;
  sockaddr_in to;
  std::vector<char> bytes;
};

} // namespace

LossyUdpProxy::LossyUdpProxy(int serverPort, unsigned seed, int dropPercent, int delayPercent, int longestDelayMs)
    : serverPort_(serverPort), seed_(seed), dropPercent_(dropPercent), delayPercent_(delayPercent),
      longestDelayMs_(longestDelayMs > 0 ? longestDelayMs : 1) {
  listen_ = BoundLoopbackSocket();
  port_ = listen_ >= 0 ? LocalPort(listen_) : 0;
  if (listen_ >= 0) thread_ = std::thread([this] { Run(); });
}

LossyUdpProxy::~LossyUdpProxy() {
  // The thread uses the listening socket, so it is joined before the close; the poll timeout keeps
  // that wait short.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (listen_ >= 0) ::close(listen_);
}

void LossyUdpProxy::Run() {
  std::vector<Route> routes;
  std::vector<Held> held;
  unsigned state = seed_;
  const auto roll = [&state] {
    // Unsigned wraparound is intended; seed 1 gives 38 as its first roll.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 100);
  };
  const sockaddr_in server = Loopback(serverPort_);
  char buffer[65536];
  while (!stop_) {
    // Entry 0 is the listener and entry i belongs to routes[i - 1]. A route added during a pass is
    // polled from the next one.
    std::vector<pollfd> fds{{listen_, POLLIN, 0}};
    for (const Route& r : routes) fds.push_back({r.upstream, POLLIN, 0});
    ::poll(fds.data(), fds.size(), 5);
    for (size_t i = 0; i < fds.size(); ++i) {
      if (!(fds[i].revents & POLLIN)) continue;
      sockaddr_in from{};
      socklen_t n = sizeof from;
      const ssize_t length = ::recvfrom(fds[i].fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &n);
      if (length < 0) continue;
      int out = listen_;
      sockaddr_in to = server;
      if (i == 0) {
        // From a client: towards the server through the client's own socket.
        Route* route = nullptr;
        for (Route& r : routes)
          if (r.client.sin_port == from.sin_port && r.client.sin_addr.s_addr == from.sin_addr.s_addr) route = &r;
        if (!route) {
          const int upstream = BoundLoopbackSocket();
          if (upstream < 0) continue;
          routes.push_back({from, upstream});
          route = &routes.back();
        }
        out = route->upstream;
      } else {
        to = routes[i - 1].client;
      }
      // Rolls run from 0 to 99, so 0 percent never drops and 100 always does.
      if (roll() < dropPercent_) {
        ++dropped_;
        continue;
      }
      if (roll() < delayPercent_) {
        ++delayed_;
        // Stays within 1 and the longest delay: with 40 ms, roll 50 gives 21 ms and roll 99 gives
        // 40.
        const auto wait = std::chrono::milliseconds(1 + roll() * longestDelayMs_ / 100);
        held.push_back({Clock::now() + wait, out, to, std::vector<char>(buffer, buffer + length)});
        continue;
      }
      ++relayed_;
      ::sendto(out, buffer, static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    const auto now = Clock::now();
    for (size_t i = 0; i < held.size();) {
      if (held[i].due > now) {
        ++i;
        continue;
      }
      ++relayed_;
      ::sendto(held[i].from, held[i].bytes.data(), held[i].bytes.size(), 0,
               reinterpret_cast<const sockaddr*>(&held[i].to), sizeof held[i].to);
      // The next element moves into slot i, so i stays put.
      held.erase(held.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // Datagrams still held at the stop are discarded unsent.
  for (const Route& r : routes) ::close(r.upstream);
}
