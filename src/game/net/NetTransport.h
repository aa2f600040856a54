#pragma once
#include "platform/UdpSocket.h"

#include <cstdint>

// The game's one UDP socket and the addresses behind it.
enum NetMode { NET_NONE = 0, NET_SERVER = 1, NET_CLIENT = 2, NET_BROWSER = 3 };

constexpr int kDefaultNetPort = 28086;
constexpr int kServerInfoSize = 90;
constexpr uint16_t kServerInfoMagic = 0xCEBA;
// No more client slots than the one-byte slot of a leaving player can name,
// and none that would reach the names of the server's own players (256..).
constexpr int kMaxNetClients = 255;

// The datagrams outside any channel.
constexpr unsigned char NET_PROBE[5] = {0x7F, 0x01, 0x00, 0x00, 0x07};
constexpr unsigned char NET_SERVER_FULL[5] = {0x00, 0x00, 0x00, 0x00, 0x08};

int GetNetMode();
bool NetOpenSocket();
void NetCloseSocket();
// The host's official name (in a buffer kept until the next call), or null;
// the dotted text and the address of its first address when asked.
const char* NetResolveHost(const char* name, char* dotted, int dottedSize, uint32_t* ip);
bool NetTransportStartServer(int slots, int port);
void NetTransportStopServer();
bool NetTransportStartClient(const char* host, int port);
void NetTransportStopClient();
bool NetTransportStartBrowser(const char* address, int port);
bool NetTransportStopBrowser();
// Receives and dispatches one datagram into the buffer (its capacity in, its
// length out): the peer's slot on a server, 0 on a client, or -1.
int NetTransportReceive(void* buffer, int* length);
bool NetSendToPeer(const void* data, int length, int slot);
int NetSendToRemote(const void* data, int length);
int NetFindPeerSlot(const UdpAddress& sender);
bool NetDropPeer(int slot);
// The address of a server's peer slot; on a client (slot -1 or 0) the server's.
UdpAddress NetPeerAddress(int slot);
int NetConnectedPeers();
int NetMaxClients();
int NetGetBoundPort();
void NetWaitForSocket(int milliseconds);
void NetBuildServerInfo(unsigned char* out);

// Marks the time the network delivers what it received, or closes: the
// scripts its callbacks run may not start or stop network play meanwhile,
// as the channels and buffers in use would go under their caller.
class NetBusyScope {
public:
  NetBusyScope();
  ~NetBusyScope();
  NetBusyScope(const NetBusyScope&) = delete;
  NetBusyScope& operator=(const NetBusyScope&) = delete;
};
// True (with a logged error naming the function) while a scope is open.
bool NetRefusedWhileBusy(const char* function);

// The traffic of the last datagram each way, for the statistics overlay
// (which sets the lengths back to 0).
struct NetTrafficCounters {
  int receivedSlot = 0, receivedLength = 0;
  int sentSlot = 0, sentLength = 0;
};
NetTrafficCounters& NetTraffic();

// The network clock: the application clock in milliseconds.
uint32_t NetNowMs();
