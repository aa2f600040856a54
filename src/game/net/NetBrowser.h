#pragma once
#include "platform/UdpSocket.h"

// Looking for servers: on the local network by a broadcast probe, and among
// those the master server lists.
bool NetInitBrowser(int port, const char* address);
bool NetDoneBrowser();
void NetBrowserPoll();
bool NetBrowserSendPings();
bool NetSendProbe(const UdpAddress& to);
bool NetProbeRemote();
int NetPingOf(const UdpAddress& sender);
// Checks, logs and reports a server's answer to the browse callback.
void NetServerFound(const char* address, int port, const unsigned char* answer, int ping);

constexpr int kPingSvrEntries = 512;
