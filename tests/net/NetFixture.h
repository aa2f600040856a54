#pragma once
#include "game/main/App.h"
#include "platform/UdpSocket.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using Bytes = std::vector<uint8_t>;

// A stand-in peer on loopback: a socket of its own on a port the system
// picks, that sends raw datagrams and waits a little for answers.
class RawPeer {
public:
  RawPeer() : socket_(UdpOpen()) {
    UdpBind(socket_, 0);
    port_ = UdpLocalPort(socket_);
  }
  ~RawPeer() { UdpClose(socket_); }
  RawPeer(const RawPeer&) = delete;
  RawPeer& operator=(const RawPeer&) = delete;
  int Port() const { return port_; }
  UdpAddress Address() const { return UdpAddress{UdpLoopbackIp(), static_cast<uint16_t>(port_)}; }
  void SendTo(int port, const Bytes& bytes) {
    UdpSendTo(socket_, bytes.data(), static_cast<int>(bytes.size()), UdpAddress{UdpLoopbackIp(), static_cast<uint16_t>(port)});
  }
  // The next datagram within the wait, or nothing; the sender's port too.
  bool Receive(Bytes& out, int waitMs = 500, int* fromPort = nullptr) {
    if (!UdpWaitReadable(socket_, waitMs)) return false;
    out.resize(65536);
    UdpAddress from;
    const int n = UdpReceiveFrom(socket_, out.data(), static_cast<int>(out.size()), &from);
    if (n < 0) return false;
    out.resize(static_cast<size_t>(n));
    if (fromPort) *fromPort = from.port;
    return true;
  }
  // Drops what waits.
  void Drain() {
    Bytes b;
    while (Receive(b, 20)) {
    }
  }

private:
  int socket_;
  int port_ = 0;
};

// A port no socket holds now: a server started on port 0 would take the
// game's default port, which tests running side by side would share.
inline int FreeUdpPort() {
  const int s = UdpOpen();
  UdpBind(s, 0);
  const int port = UdpLocalPort(s);
  UdpClose(s);
  return port;
}

// The application with a clock the test sets, in milliseconds.
class ClockApp : public CApp {
public:
  ClockApp() : CApp(""), saved_(MainApp) { MainApp = this; }
  ~ClockApp() override { MainApp = saved_; }
  double GetClock() override { return ms / 1000.0; }
  double GetGameTime() override { return ms / 1000.0; }
  void ShowConsole(bool) override {}
  void ConsolePrint(const char*, unsigned) override {}
  void SetFlags(int flags) { netFlags = flags; }
  uint32_t ms = 1000;

private:
  CAppState* saved_;
};
