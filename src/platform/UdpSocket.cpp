/*
 * Wraps non-blocking IPv4 UDP sockets and can imitate a bad network on the sending side. Each
 * UdpSendTo passes through one process-wide shim, which when on may lose, hold back or repeat the
 * datagram before RawSend hands it to the system; receiving is untouched. UdpOpen reads the shim's
 * settings from the environment once, unless UdpSetShim was called earlier.
 */
#include "platform/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The shim's state is shared by all sockets and has no lock. There is room for a single held
// datagram, so while one waits no other is held back.
struct Shim {
  bool on = false;
  bool fromEnvironment = false;
  unsigned state = 1;
  int drop = 0, repeat = 0, reorder = 0;
  // One datagram held back, sent after the next one.
  int heldSocket = kNoUdpSocket;
  UdpAddress heldTo;
  std::vector<unsigned char> held;

  // Steps a linear congruential generator and takes a percentage from its upper bits, as the low
  // ones repeat in short cycles. From state 1 the first roll is 38, so equal seeds and equal sends
  // give equal losses.
  int Roll() {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % 100);
  }
};

Shim& TheShim() {
  static Shim shim;
  return shim;
}

void ShimFromEnvironment() {
  Shim& shim = TheShim();
  if (shim.fromEnvironment) return;
  // Set before parsing, so a missing or malformed variable is not looked at again.
  shim.fromEnvironment = true;
  const char* text = std::getenv("OLVEX_NET_SHIM");
  unsigned seed = 0;
  int drop = 0, repeat = 0, reorder = 0;
  if (text && std::sscanf(text, "%u,%d,%d,%d", &seed, &drop, &repeat, &reorder) == 4)
    UdpSetShim(seed, drop, repeat, reorder);
}

sockaddr_in ToSockaddr(const UdpAddress& a) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr.s_addr = a.ip;
  s.sin_port = htons(a.port);
  return s;
}

bool RawSend(int socket, const void* data, int length, const UdpAddress& to) {
  // The address is already in network order and is copied as it is; only the port is swapped.
  const sockaddr_in s = ToSockaddr(to);
  return sendto(socket, data, static_cast<size_t>(length), 0, reinterpret_cast<const sockaddr*>(&s), sizeof s) ==
         length;
}

} // namespace

void UdpSetShim(unsigned seed, int dropPercent, int repeatPercent, int reorderPercent) {
  Shim& shim = TheShim();
  // Keeps the environment from overriding an explicit setting at a later UdpOpen.
  shim.fromEnvironment = true;
  shim.on = dropPercent > 0 || repeatPercent > 0 || reorderPercent > 0;
  shim.state = seed ? seed : 1;
  shim.drop = dropPercent;
  shim.repeat = repeatPercent;
  shim.reorder = reorderPercent;
  // A datagram still held under the old settings is discarded, not sent.
  shim.held.clear();
  shim.heldSocket = kNoUdpSocket;
}

int UdpOpen() {
  ShimFromEnvironment();
  const int s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  if (s < 0) return kNoUdpSocket;
  const int on = 1;
  const int flags = fcntl(s, F_GETFL, 0);
  if (flags < 0 || fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0 ||
      setsockopt(s, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    close(s);
    return kNoUdpSocket;
  }
  // Keeps programs started by this process from inheriting the socket.
  fcntl(s, F_SETFD, FD_CLOEXEC);
  return s;
}

void UdpClose(int socket) {
  if (socket == kNoUdpSocket) return;
  Shim& shim = TheShim();
  // The system may give the same descriptor number to the next socket, which would then send this
  // one's held datagram.
  if (shim.heldSocket == socket) {
    shim.held.clear();
    shim.heldSocket = kNoUdpSocket;
  }
  close(socket);
}

bool UdpBind(int socket, uint16_t port) {
  sockaddr_in s{};
  s.sin_family = AF_INET;
  s.sin_addr.s_addr = htonl(INADDR_ANY);
  s.sin_port = htons(port);
  return bind(socket, reinterpret_cast<const sockaddr*>(&s), sizeof s) == 0;
}

uint16_t UdpLocalPort(int socket) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  if (getsockname(socket, reinterpret_cast<sockaddr*>(&s), &length) != 0) return 0;
  return ntohs(s.sin_port);
}

bool UdpSendTo(int socket, const void* data, int length, const UdpAddress& to) {
  Shim& shim = TheShim();
  if (!shim.on) return RawSend(socket, data, length, to);
  if (shim.Roll() < shim.drop) return true;  // lost on the way: the sender cannot tell
  // The roll comes first, so it is used up even when the slot is taken and the datagram goes out
  // normally.
  if (shim.Roll() < shim.reorder && shim.held.empty()) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    shim.held.assign(bytes, bytes + length);
    shim.heldSocket = socket;
    shim.heldTo = to;
    return true;
  }
  const bool sent = RawSend(socket, data, length, to);
  if (shim.Roll() < shim.repeat) RawSend(socket, data, length, to);
  // Released after the newer datagram, which makes the swap in order. A send that was dropped
  // above does not get here, so the held one waits for the next that is really sent.
  if (!shim.held.empty() && shim.heldSocket == socket) {
    RawSend(socket, shim.held.data(), static_cast<int>(shim.held.size()), shim.heldTo);
    shim.held.clear();
    shim.heldSocket = kNoUdpSocket;
  }
  return sent;
}

int UdpReceiveFrom(int socket, void* buffer, int capacity, UdpAddress* from) {
  sockaddr_in s{};
  socklen_t length = sizeof s;
  // MSG_TRUNC makes the answer the datagram's real length, so that a cut one
  // can be told apart.
  const ssize_t n = recvfrom(socket, buffer, static_cast<size_t>(capacity > 0 ? capacity : 0), MSG_TRUNC,
                             reinterpret_cast<sockaddr*>(&s), &length);
  // An empty datagram gives 0, which is a valid answer and distinct from -1.
  if (n < 0) return -1;
  if (from) {
    from->ip = s.sin_addr.s_addr;
    from->port = ntohs(s.sin_port);
  }
  return static_cast<int>(n);
}

bool UdpWaitReadable(int socket, int milliseconds) {
  // An fd_set has no room for descriptors from FD_SETSIZE up; FD_SET would write outside it.
  if (socket == kNoUdpSocket || socket >= FD_SETSIZE) return false;
  fd_set readable;
  FD_ZERO(&readable);
  FD_SET(socket, &readable);
  timeval wait{};
  // 1500 ms becomes 1 s and 500000 us.
  wait.tv_sec = milliseconds / 1000;
  wait.tv_usec = (milliseconds % 1000) * 1000;
  return select(socket + 1, &readable, nullptr, nullptr, &wait) > 0;
}

bool UdpResolve(const char* host, uint32_t* ip, char* officialName, int nameSize) {
  if (!host || !*host) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_DGRAM;
  hints.ai_flags = AI_CANONNAME;
  addrinfo* found = nullptr;
  if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found) return false;
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  if (ip) *ip = address->sin_addr.s_addr;
  if (officialName && nameSize > 0) {
    std::snprintf(officialName, static_cast<size_t>(nameSize), "%s", found->ai_canonname ? found->ai_canonname : host);
  }
  freeaddrinfo(found);
  return true;
}

void UdpFormatIp(uint32_t ip, char* out, int size) {
  // Network order keeps the first number at the lowest address, so the bytes print in memory order
  // on any machine.
  const auto* b = reinterpret_cast<const unsigned char*>(&ip);
  std::snprintf(out, static_cast<size_t>(size), "%d.%d.%d.%d", b[0], b[1], b[2], b[3]);
}

uint32_t UdpLoopbackIp() { return htonl(INADDR_LOOPBACK); }
