/*
 * Holds a second UDP socket, 123 above the game port, and empties it on each poll. With
 * gvASEPublic at zero all three functions return at once.
 */
#include "game/net/ServerList.h"

#include "game/global/Log.h"
#include "game/net/NetGVars.h"
#include "platform/UdpSocket.h"

namespace {

constexpr int kServerListPortOffset = 123;
int g_listSocket = kNoUdpSocket;

} // namespace

void ServerListInit(int port) {
  if (!gvASEPublic.value) return;
  if (g_listSocket == kNoUdpSocket) g_listSocket = UdpOpen();
  // Game port 28086 gives 28209 here. A failed open and a failed bind share one report and
  // clean-up.
  if (g_listSocket == kNoUdpSocket || !UdpBind(g_listSocket, static_cast<uint16_t>(port + kServerListPortOffset))) {
    LogColor(kLogError, "Server list: cannot bind port %d\n", port + kServerListPortOffset);
    ServerListClose();
  }
}

void ServerListPoll() {
  if (!gvASEPublic.value || g_listSocket == kNoUdpSocket) return;
  // Queries are read and left unanswered.
  unsigned char query[512];
  // An empty datagram returns 0 and keeps the loop going; only a negative result ends it.
  while (UdpReceiveFrom(g_listSocket, query, sizeof query, nullptr) >= 0) {
  }
}

void ServerListClose() {
  if (!gvASEPublic.value || g_listSocket == kNoUdpSocket) return;
  UdpClose(g_listSocket);
  g_listSocket = kNoUdpSocket;
}
