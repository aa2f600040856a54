/*
 * Talks to one master server through the game's shared socket. NetMasterSetAddress has to succeed
 * first, since sending and reply handling both refuse without a stored address. A text reply goes
 * to the installed handler, while a server list turns into probes when browsing.
 */
#include "game/net/NetMaster.h"

#include "game/global/Log.h"
#include "game/net/NetBrowser.h"
#include "game/net/NetTransportState.h"

#include <cstring>

namespace {

NetMasterTextHandler g_textHandler = nullptr;
// The longest master text handed on; a longer one is cut.
constexpr int kMasterTextMax = 255;
// Four address bytes, then the port with its low byte first: 136 and 19 give 136 + 19 * 256 =
// 5000.
constexpr int kListEntrySize = 6;

} // namespace

bool NetMasterSetAddress(const char* host, int port) {
  NetTransportState& n = NetState();
  if (!host || !*host || port == 0) return false;
  uint32_t ip = 0;
  if (!NetOpenSocket() || !NetResolveHost(host, nullptr, 0, &ip)) return false;
  n.master = UdpAddress{ip, static_cast<uint16_t>(port)};
  n.masterSet = true;
  return true;
}

bool MasterSendString(const char* text) {
  NetTransportState& n = NetState();
  if (!n.masterSet || !text) return false;
  return UdpSendTo(n.socket, text, static_cast<int>(std::strlen(text)) + 1, n.master);
}

bool NetMasterSet() { return NetState().masterSet; }

void NetSetMasterTextHandler(NetMasterTextHandler handler) { g_textHandler = handler; }

bool NetMasterReplyFrom(const UdpAddress& sender, const unsigned char* d, int length) {
  NetTransportState& n = NetState();
  // The length test stands before the byte tests so that d[0] to d[4] exist when read.
  if (!n.masterSet || length <= 6 || d[0] || d[1] || d[2] || d[3]) return false;
  if (d[4] != '~' && d[4] != '}') return false;
  // Only the master's own address may speak for it.
  if (sender != n.master) return false;
  if (d[4] == '~') {
    char text[kMasterTextMax + 1];
    int i = 0;
    // Stops at a zero, at the datagram's end or at 255 characters, so the sender need not
    // terminate the text.
    for (; i < kMasterTextMax && 5 + i < length && d[5 + i]; ++i) text[i] = static_cast<char>(d[5 + i]);
    text[i] = 0;
    LogDetail("From master:'%s'\n", text);
    if (g_textHandler) g_textHandler(text);
    return true;
  }
  // Still true outside browser mode: the list came from the master and counts as handled.
  if (n.mode != NET_BROWSER) return true;
  for (int at = 5; at + kListEntrySize <= length; at += kListEntrySize) {
    uint32_t ip = 0;
    std::memcpy(&ip, d + at, 4);
    // A zero address ends the list early.
    if (ip == 0) break;
    const int port = d[at + 4] | (d[at + 5] << 8);
    const auto* b = d + at;
    LogDetail("IP From Master : %3d.%3d.%3d.%3d:%8d\n", b[0], b[1], b[2], b[3], port);
    NetSendProbe(UdpAddress{ip, static_cast<uint16_t>(port)});
  }
  return true;
}
