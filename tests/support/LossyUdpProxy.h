#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

// A UDP relay on loopback between game clients and one server, as a poor
// network would carry their datagrams: a seeded share of them is lost and
// another share held back for a while, in both directions. Each client
// address gets its own socket towards the server, so the server tells the
// clients apart as it would on a real network. It runs on a thread of its
// own from construction to destruction.
class LossyUdpProxy {
public:
  LossyUdpProxy(int serverPort, unsigned seed, int dropPercent, int delayPercent, int longestDelayMs);
  ~LossyUdpProxy();
  LossyUdpProxy(const LossyUdpProxy&) = delete;
  LossyUdpProxy& operator=(const LossyUdpProxy&) = delete;

  // The port the clients send to.
  int Port() const { return port_; }
  int Dropped() const { return dropped_; }
  int Delayed() const { return delayed_; }
  int Relayed() const { return relayed_; }

private:
  void Run();

  int serverPort_;
  unsigned seed_;
  int dropPercent_, delayPercent_, longestDelayMs_;
  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> dropped_{0}, delayed_{0}, relayed_{0};
  std::thread thread_;
};
