#include "game/net/NetBrowser.h"

#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "game/net/NetTransport.h"
#include "game/net/NetTransportState.h"

#include <cstring>

bool NetTransportStartBrowser(const char* address, int port) {
  NetTransportState& n = NetState();
  if (n.mode != NET_NONE) return false;
  uint32_t ip = 0;
  if (!NetOpenSocket() || !NetResolveHost(address, nullptr, 0, &ip)) return false;
  n.remote = UdpAddress{ip, static_cast<uint16_t>(port)};
  n.mode = NET_BROWSER;
  CheckText(n.pingSvr.empty(), "PingSvr==NULL");
  n.pingSvr.assign(kPingSvrEntries, NetPingEntry{});
  NetMasterSetAddress(gvMasterServerAddress.Str(), gvMasterServerPort.value);
  n.lastProbeTime = 0;
  return true;
}

bool NetTransportStopBrowser() {
  NetTransportState& n = NetState();
  if (n.mode != NET_BROWSER) return false;
  n.pingSvr.clear();
  n.mode = NET_NONE;
  n.masterSet = false;
  NetCloseSocket();
  return true;
}

bool NetSendProbe(const UdpAddress& to) {
  NetTransportState& n = NetState();
  if (n.mode != NET_BROWSER) return false;
  CheckText(!n.pingSvr.empty(), "PingSvr!=NULL");
  if (!UdpSendTo(n.socket, NET_PROBE, sizeof NET_PROBE, to)) return false;
  n.traffic.sentSlot = 0;
  n.traffic.sentLength = sizeof NET_PROBE;
  NetPingEntry* entry = nullptr;
  for (NetPingEntry& e : n.pingSvr) {
    if (e.sendTime == 0) {
      entry = &e;
      break;
    }
    if (!entry || static_cast<int32_t>(e.sendTime - entry->sendTime) < 0) entry = &e;
  }
  entry->address = to;
  entry->sendTime = NetPingClockMs();
  return true;
}

bool NetProbeRemote() {
  NetTransportState& n = NetState();
  n.lastProbeTime = NetPingClockMs();
  return NetSendProbe(n.remote);
}

int NetPingOf(const UdpAddress& sender) {
  NetTransportState& n = NetState();
  const uint32_t now = NetPingClockMs();
  for (NetPingEntry& e : n.pingSvr) {
    if (e.sendTime != 0 && e.address == sender) {
      const int ping = static_cast<int>(now - e.sendTime);
      e.sendTime = now;
      return ping;
    }
  }
  return static_cast<int>(now - n.lastProbeTime);
}

namespace {

int16_t Signed16(const unsigned char* at) { return static_cast<int16_t>(at[0] | (at[1] << 8)); }

// A field of the answer as a terminated text, whatever the peer put there.
void ReadField(const unsigned char* at, int size, char* out) {
  int i = 0;
  for (; i < size - 1 && at[i]; ++i) out[i] = static_cast<char>(at[i]);
  out[i] = 0;
}

} // namespace

void NetServerFound(const char* address, int port, const unsigned char* a, int ping) {
  if ((a[0] | (a[1] << 8)) != kServerInfoMagic) return;
  char name[32], type[16], level[32];
  ReadField(a + 10, sizeof name, name);
  ReadField(a + 42, sizeof type, type);
  ReadField(a + 58, sizeof level, level);
  const int players = Signed16(a + 8), maximum = Signed16(a + 6);
  LogPrint("Server '%s':%s (%d/%d) Ver %d.%d at %s:%d\n", name, level, players, maximum, a[3], a[2], address, port);
  cPy_Function& f = gvOnNetBrowseCallback.value;
  if (!f.IsSet()) return;
  f.AddParamString(address);
  f.AddParamString(name);
  f.AddParamInt(players);
  f.AddParamInt(maximum);
  f.AddParamInt(a[2] | (a[3] << 8));
  f.AddParamInt(port);
  f.AddParamString(type);
  f.AddParamInt(ping);
  f.AddParamString(level);
  f.Execute();
}

void NetBrowserAnswer(const UdpAddress& sender, const unsigned char* data, int) {
  char address[32];
  UdpFormatIp(sender.ip, address, sizeof address);
  NetServerFound(address, data[4] | (data[5] << 8), data, NetPingOf(sender));
}

void NetBrowserPoll() {
  if (GetNetMode() != NET_BROWSER) return;
  NetBusyScope busy;
  unsigned char answer[kServerInfoSize];
  int length = sizeof answer;
  NetTransportReceive(answer, &length);
}

bool NetInitBrowser(int port, const char* address) {
  if (NetRefusedWhileBusy("InitBrowser")) return false;
  if (port == 0) port = kDefaultNetPort;
  if (!NetTransportStartBrowser(address && *address ? address : "255.255.255.255", port)) return false;
  if (!NetProbeRemote()) return false;
  gvOnNetBrowseCallback.value.Clear();
  return true;
}

bool NetDoneBrowser() {
  if (NetRefusedWhileBusy("DoneBrowser")) return false;
  NetUnbindCallback(gvOnNetBrowseCallback);
  return NetTransportStopBrowser();
}

bool NetBrowserSendPings() {
  NetTransportState& n = NetState();
  if (!n.masterSet || n.mode != NET_BROWSER) return false;
  // Each entry is taken out before its probe enters it anew.
  for (NetPingEntry& e : n.pingSvr) {
    if (e.address.port == 0) continue;
    const UdpAddress to = e.address;
    e = NetPingEntry{};
    NetSendProbe(to);
  }
  return true;
}
