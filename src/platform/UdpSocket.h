#pragma once
#include <cstdint>

// An IPv4 endpoint: the address in network byte order, the port in host order.
struct UdpAddress {
  uint32_t ip = 0;
  uint16_t port = 0;
  bool operator==(const UdpAddress& o) const { return ip == o.ip && port == o.port; }
  bool operator!=(const UdpAddress& o) const { return !(*this == o); }
};

constexpr int kNoUdpSocket = -1;

// Opens a non-blocking IPv4 UDP socket that may broadcast; kNoUdpSocket on
// failure.
int UdpOpen();
void UdpClose(int socket);
// Binds to the port on all interfaces (0: the system picks one).
bool UdpBind(int socket, uint16_t port);
// The port the socket is bound to, 0 when unbound.
uint16_t UdpLocalPort(int socket);
// Sends one datagram; false when the system refused it.
bool UdpSendTo(int socket, const void* data, int length, const UdpAddress& to);
// Receives one waiting datagram into the buffer. The answer is its whole
// length (which may exceed the capacity: the rest was cut), or -1 when
// nothing waits.
int UdpReceiveFrom(int socket, void* buffer, int capacity, UdpAddress* from);
// Waits until a datagram is readable or the milliseconds pass.
bool UdpWaitReadable(int socket, int milliseconds);
// Resolves a host name or a dotted address: its first IPv4 address and, when
// asked, its official name. False when it does not resolve.
bool UdpResolve(const char* host, uint32_t* ip, char* officialName, int nameSize);
// The address as "a.b.c.d".
void UdpFormatIp(uint32_t ip, char* out, int size);
uint32_t UdpLoopbackIp();

// A seeded shim for tests over an unreliable network: every datagram sent is
// dropped, repeated or held back behind the next one by the given chances in
// percent. All zero turns it off. The environment variable OLVEX_NET_SHIM
// ("seed,drop,repeat,reorder") sets it at the first socket opened.
void UdpSetShim(unsigned seed, int dropPercent, int repeatPercent, int reorderPercent);
