#pragma once
// What the transport, the browser and the master-server code share.
#include "game/net/NetTransport.h"

#include <vector>

struct NetPingEntry {
  UdpAddress address;
  uint32_t sendTime = 0;
};

struct NetTransportState {
  int socket = kNoUdpSocket;
  int mode = NET_NONE;
  UdpAddress remote;
  int boundPort = 0;
  std::vector<UdpAddress> peers;
  int connected = 0;
  UdpAddress master;
  bool masterSet = false;
  std::vector<NetPingEntry> pingSvr;  // empty: none
  uint32_t lastProbeTime = 0;
  NetTrafficCounters traffic;
};

NetTransportState& NetState();

// The master-server part: the handling of a datagram that may be its reply.
bool NetMasterReplyFrom(const UdpAddress& sender, const unsigned char* data, int length);
// The browser part: an answer that arrived in browser mode.
void NetBrowserAnswer(const UdpAddress& sender, const unsigned char* data, int length);
// The real millisecond timer of the browser's ping table.
uint32_t NetPingClockMs();
