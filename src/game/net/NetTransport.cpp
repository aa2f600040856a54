/*
 * Runs the UDP socket as a server, a client or a browser, according to the mode in one shared
 * state object. The start functions open the socket and set the mode; the stop functions clear
 * their part of the state and close the socket. NetTransportReceive offers each datagram to the
 * master-server code first and then hands it to the branch for the mode, where a server turns the
 * sender's address into a peer slot. Sending uses the same peer table, or the remote address on a
 * client.
 */
#include "game/net/NetTransport.h"

#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/net/NetFloodGuard.h"
#include "game/net/NetGVars.h"
#include "game/net/NetTransportState.h"
#include "game/world/WorldGVars.h"
#include "platform/Clock.h"

#include <cstring>

NetTransportState& NetState() {
  static NetTransportState state;
  return state;
}

uint32_t NetNowMs() {
  // The product goes through a signed 64-bit integer because converting a double straight to 32
  // bits is undefined once it exceeds 4294967295. Narrowing the integer merely wraps, after about
  // 49.7 days. Without an application the tick counter stands in.
  return MainApp ? static_cast<uint32_t>(static_cast<int64_t>(MainApp->GetClock() * 1000.0)) : TickCountMs();
}

uint32_t NetPingClockMs() { return TickCountMs(); }

int GetNetMode() { return NetState().mode; }

namespace {
int g_netBusy = 0;
} // namespace

// A counter and not a flag, so that when scopes nest, the network stays busy until the outermost
// one ends.
NetBusyScope::NetBusyScope() { ++g_netBusy; }
NetBusyScope::~NetBusyScope() { --g_netBusy; }

bool NetRefusedWhileBusy(const char* function) {
  if (g_netBusy == 0) return false;
  LogError("ERROR : %s refused: the network is handling a message or closing\n", function);
  return true;
}

NetTrafficCounters& NetTraffic() { return NetState().traffic; }

bool NetOpenSocket() {
  NetTransportState& n = NetState();
  if (n.socket != kNoUdpSocket) return true;
  n.socket = UdpOpen();
  return n.socket != kNoUdpSocket;
}

void NetCloseSocket() {
  NetTransportState& n = NetState();
  if (n.socket == kNoUdpSocket) return;
  UdpClose(n.socket);
  n.socket = kNoUdpSocket;
}

const char* NetResolveHost(const char* name, char* dotted, int dottedSize, uint32_t* ip) {
  static char official[256];
  if (!NetOpenSocket()) return nullptr;
  uint32_t found = 0;
  if (!UdpResolve(name, &found, official, sizeof official)) return nullptr;
  if (dotted) UdpFormatIp(found, dotted, dottedSize);
  if (ip) *ip = found;
  return official;
}

bool NetTransportStartServer(int slots, int port) {
  NetTransportState& n = NetState();
  if (!NetOpenSocket()) return false;
  n.remote = UdpAddress{};
  if (!UdpBind(n.socket, static_cast<uint16_t>(port))) return false;
  // The port is asked of the socket and not copied from the argument; NetBuildServerInfo reports
  // this value.
  n.boundPort = UdpLocalPort(n.socket);
  // A blank address marks a free slot, which is what NetFindPeerSlot looks for. The table's size
  // is also the client limit that NetMaxClients returns.
  n.peers.assign(static_cast<size_t>(slots), UdpAddress{});
  n.mode = NET_SERVER;
  n.connected = 0;
  NetFloodReset(slots);
  return true;
}

void NetTransportStopServer() {
  NetTransportState& n = NetState();
  n.peers.clear();
  // A server started while browsing took over the browser's socket.
  n.pingSvr.clear();
  n.connected = 0;
  n.boundPort = 0;
  n.mode = NET_NONE;
  n.masterSet = false;
  NetCloseSocket();
}

bool NetTransportStartClient(const char* host, int port) {
  NetTransportState& n = NetState();
  uint32_t ip = 0;
  if (!NetOpenSocket() || !NetResolveHost(host, nullptr, 0, &ip)) return false;
  // The server's address and the mode change only once the host has been resolved, so a failed
  // lookup leaves both as they were.
  n.remote = UdpAddress{ip, static_cast<uint16_t>(port)};
  n.mode = NET_CLIENT;
  return true;
}

void NetTransportStopClient() {
  NetTransportState& n = NetState();
  // A client started while browsing took over the browser's socket: its ping
  // table goes too, so that the next browse starts afresh.
  n.pingSvr.clear();
  n.mode = NET_NONE;
  n.masterSet = false;
  n.remote = UdpAddress{};
  NetCloseSocket();
}

int NetConnectedPeers() { return NetState().connected; }
int NetMaxClients() { return static_cast<int>(NetState().peers.size()); }
int NetGetBoundPort() { return NetState().boundPort; }

// Returns the sender's slot, or gives a new sender the first free one and raises the connected
// count, so a call is more than a lookup. The scan goes on past a free slot because the sender may
// sit further along: with slot 0 vacated and the sender in slot 2, the result is 2. A full table
// gives -1.
int NetFindPeerSlot(const UdpAddress& sender) {
  NetTransportState& n = NetState();
  int free = -1;
  for (size_t i = 0; i < n.peers.size(); ++i) {
    if (n.peers[i] == sender && sender.ip != 0) return static_cast<int>(i);
    if (free < 0 && n.peers[i].ip == 0 && n.peers[i].port == 0) free = static_cast<int>(i);
  }
  if (free < 0) return -1;
  n.peers[static_cast<size_t>(free)] = sender;
  ++n.connected;
  return free;
}

bool NetDropPeer(int slot) {
  NetTransportState& n = NetState();
  if (slot < 0 || slot >= static_cast<int>(n.peers.size())) return false;
  UdpAddress& peer = n.peers[static_cast<size_t>(slot)];
  // A slot that is already free is refused, so dropping a peer twice lowers the count once.
  if (peer.ip == 0 && peer.port == 0) return false;
  peer = UdpAddress{};
  --n.connected;
  // The next address in this slot starts with its own datagram count.
  NetFloodForgetPeer(slot);
  return true;
}

UdpAddress NetPeerAddress(int slot) {
  NetTransportState& n = NetState();
  if (n.mode != NET_SERVER) return n.remote;
  if (slot < 0 || slot >= static_cast<int>(n.peers.size())) return UdpAddress{};
  return n.peers[static_cast<size_t>(slot)];
}

bool NetSendToPeer(const void* data, int length, int slot) {
  NetTransportState& n = NetState();
  if (slot < 0 || slot >= static_cast<int>(n.peers.size()) || n.peers[static_cast<size_t>(slot)].ip == 0) return false;
  // The traffic counters change only after a successful send.
  if (!UdpSendTo(n.socket, data, length, n.peers[static_cast<size_t>(slot)])) return false;
  n.traffic.sentSlot = slot;
  n.traffic.sentLength = length;
  return true;
}

int NetSendToRemote(const void* data, int length) {
  NetTransportState& n = NetState();
  if (!UdpSendTo(n.socket, data, length, n.remote)) return 0;
  n.traffic.sentSlot = 0;
  n.traffic.sentLength = length;
  return length;
}

namespace {

bool IsProbe(const unsigned char* d, int length) {
  // The length test comes first, so that byte 4 may be read. NET_PROBE (7F 01 00 00 07) passes
  // because its byte 1 is not zero. Bytes after the fifth are not looked at, so a longer datagram
  // can match too.
  return length >= 5 && (d[0] & 0x7F) == 0x7F && (d[3] & 0x7F) == 0 && d[4] == 7 && (d[1] != 0 || d[2] != 0);
}

int ServerReceive(NetTransportState& n, unsigned char* buffer, int capacity, int* length,
                  const UdpAddress& sender) {
  // Probes are handled before the peer lookup, so that a browsing program never takes up a client
  // slot.
  if (IsProbe(buffer, *length)) {
    *length = 0;
    if (NetProbeAnswerAllowed(sender, NetPingClockMs())) {
      unsigned char info[kServerInfoSize];
      NetBuildServerInfo(info);
      UdpSendTo(n.socket, info, sizeof info, sender);
    }
    return -1;
  }
  // A length above the capacity means the tail is lost. The datagram is dropped before the lookup,
  // so it claims no slot either.
  if (*length > capacity) {
    NetLogDropped("cut by the receive buffer", sender);
    *length = 0;
    return -1;
  }
  const int slot = NetFindPeerSlot(sender);
  // The counters are set before the slot is tested, so receivedSlot is -1 after a datagram that
  // found the server full.
  n.traffic.receivedSlot = slot;
  n.traffic.receivedLength = *length;
  if (slot < 0) {
    UdpSendTo(n.socket, NET_SERVER_FULL, sizeof NET_SERVER_FULL, sender);
    *length = 0;
    return -1;
  }
  // The limit is counted per slot, so it can be applied only after the lookup has named one.
  if (!NetPeerDatagramAllowed(slot, NetPingClockMs())) {
    NetLogDropped("the peer sends more than 100 datagrams a second", sender);
    *length = 0;
    return -1;
  }
  return slot;
}

int ClientReceive(NetTransportState& n, const unsigned char* buffer, int capacity, int* length,
                  const UdpAddress& sender) {
  // Only the server speaks to its client.
  if (sender != n.remote) {
    NetLogDropped("not from the server", sender);
    *length = 0;
    return -1;
  }
  if (*length > capacity) {
    NetLogDropped("cut by the receive buffer", sender);
    *length = 0;
    return -1;
  }
  n.traffic.receivedSlot = 0;
  n.traffic.receivedLength = *length;
  // Only the first five bytes are compared. A full server is reported with length -1, which tells
  // the caller this apart from a dropped datagram, whose length is 0.
  if (*length >= 5 && std::memcmp(buffer, NET_SERVER_FULL, sizeof NET_SERVER_FULL) == 0) {
    *length = -1;
    NetSetClientStatus("server_is_full");
    return -1;
  }
  return 0;
}

} // namespace

int NetTransportReceive(void* data, int* length) {
  NetTransportState& n = NetState();
  // The capacity has to be saved before the same variable is zeroed for the early returns.
  const int capacity = *length;
  *length = 0;
  if (n.socket == kNoUdpSocket || n.mode == NET_NONE) return -1;
  auto* buffer = static_cast<unsigned char*>(data);
  UdpAddress sender;
  const int received = UdpReceiveFrom(n.socket, buffer, capacity, &sender);
  if (received < 0) return -1;
  // A master list longer than the buffer is read as far as whole entries fit.
  if (NetMasterReplyFrom(sender, buffer, received < capacity ? received : capacity)) return -1;
  *length = received;
  switch (n.mode) {
  case NET_SERVER: return ServerReceive(n, buffer, capacity, length, sender);
  case NET_CLIENT: return ClientReceive(n, buffer, capacity, length, sender);
  case NET_BROWSER:
    // Only a datagram of exactly 90 bytes counts as a server's answer. Nothing received in browser
    // mode reaches the caller.
    if (received == kServerInfoSize) NetBrowserAnswer(sender, buffer, received);
    *length = 0;
    return -1;
  default: *length = 0; return -1;
  }
}

void NetWaitForSocket(int milliseconds) {
  NetTransportState& n = NetState();
  if (n.mode != NET_SERVER) return;
  UdpWaitReadable(n.socket, milliseconds);
}

namespace {

// Writes the low byte first: port 28086, which is 0x6DB6, becomes B6 6D.
void PutU16(unsigned char* at, int value) {
  at[0] = static_cast<unsigned char>(value & 0xFF);
  at[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

void PutField(unsigned char* at, int size, const char* text) {
  StrCopy(reinterpret_cast<char*>(at), text ? text : "", size);
}

} // namespace

// Fills exactly kServerInfoSize bytes, which the caller must provide. The text fields adjoin one
// another: 10 + 32 = 42, 42 + 16 = 58 and 58 + 32 = 90, so resizing one moves those behind it and
// changes the total.
void NetBuildServerInfo(unsigned char* out) {
  NetTransportState& n = NetState();
  std::memset(out, 0, kServerInfoSize);
  // A server that is not dedicated counts its own player in both figures: with 8 slots and 3 peers
  // it reports 9 and 4.
  const int own = MainApp && MainApp->IsDedicated() ? 0 : 1;
  PutU16(out, kServerInfoMagic);
  out[2] = 0;  // minor version
  out[3] = 1;  // major version
  PutU16(out + 4, n.boundPort);
  PutU16(out + 6, NetMaxClients() + own);
  PutU16(out + 8, n.connected + own);
  PutField(out + 10, 32, gvServerName.Str());
  PutField(out + 42, 16, gvServerType.Str());
  const char* level = MainApp ? MainApp->GetCurrentLevel() : "";
  // The first seven characters of the level are left out; a level of seven or fewer is sent as
  // empty text.
  PutField(out + 58, 32, std::strlen(level) > 7 ? level + 7 : "");
}
