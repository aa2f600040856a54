/*
 * Plays game servers and a master to the network browser over loopback UDP. The browser probes an
 * address with a fixed five-byte datagram, and a valid answer reaches the browse callback, which
 * unpacks it into g_found and counts it. The tests also cover the master's list of addresses, a
 * return to browsing after a game client, and a browser with no master port.
 */
#include "game/filesys/AbstractFile.h"
#include "game/net/Net.h"
#include "game/net/NetGVars.h"
#include "game/net/NetTransport.h"
#include "net/NetFixture.h"

#include <cstring>
#include <string>

namespace {

struct Found {
  std::string address, name, type, level;
  int players = 0, maximum = 0, version = 0, port = 0, ping = 0;
};
Found g_found;
// Counting the calls shows that a bad answer was dropped, which g_found alone could not tell.
int g_foundCount = 0;

void TakeServer(cAbstractFile* p) {
  char text[4][256];
  int32_t n[5];
  p->ReadString(text[0], 256);
  p->ReadString(text[1], 256);
  // The parameters come in another order than the fields of Found: players, maximum, version and
  // port stand before the type, and the ping before the level.
  for (int i = 0; i < 4; ++i) p->Read(&n[i], 4);
  p->ReadString(text[2], 256);
  p->Read(&n[4], 4);
  p->ReadString(text[3], 256);
  g_found = Found{text[0], text[1], text[2], text[3], n[0], n[1], n[2], n[3], n[4]};
  ++g_foundCount;
}

Bytes ServerAnswer(int port) {
  Bytes a(90, 0);
  a[0] = 0xBA, a[1] = 0xCE, a[3] = 1;
  // Numbers are stored low byte first. The maximum is at 6, the players at 8, the name at 10 (32
  // bytes), the type at 42 (16 bytes) and the level at 58, which leaves 32 bytes up to the end at
  // 90.
  a[4] = static_cast<uint8_t>(port & 0xFF), a[5] = static_cast<uint8_t>(port >> 8);
  a[6] = 9, a[8] = 3;
  // Fields a peer left unterminated are read within their size.
  std::memset(a.data() + 10, 'N', 32);
  std::memcpy(a.data() + 42, "DeathMatch", 10);
  std::memcpy(a.data() + 58, "Sample", 6);
  return a;
}

// A browser looking for stand-in servers.
class NetBrowserTest : public ::testing::Test {
protected:
  // Runs even when an ASSERT has left a test early, so no open browser reaches the next test.
  void TearDown() override { NetDoneBrowser(); }
  void Poll() {
    for (int i = 0; i < 10; ++i) {
      UdpWaitReadable(kNoUdpSocket, 0);
      NetBrowserPoll();
    }
  }
  ClockApp app;
  LogCapture log;
};

TEST_F(NetBrowserTest, ProbedServerIsReportedToTheScripts) {
  RawPeer server;
  ASSERT_TRUE(NetInitBrowser(server.Port(), "127.0.0.1"));
  EXPECT_EQ(GetNetMode(), NET_BROWSER);
  gvOnNetBrowseCallback.value.SetNative(TakeServer);
  Bytes probe;
  int browserPort = 0;
  ASSERT_TRUE(server.Receive(probe, 500, &browserPort));
  EXPECT_EQ(probe, (Bytes{0x7F, 0x01, 0x00, 0x00, 0x07}));
  g_foundCount = 0;
  server.SendTo(browserPort, ServerAnswer(server.Port()));
  // One byte longer than an answer and without its leading numbers: it must not reach the
  // callback, so the count stays at 1.
  server.SendTo(browserPort, Bytes(91, 0));
  Poll();
  ASSERT_EQ(g_foundCount, 1);
  EXPECT_EQ(g_found.address, "127.0.0.1");
  // All 32 bytes of the name are filled with no closing zero, so it is cut to 31 characters and
  // does not run on into the type.
  EXPECT_EQ(g_found.name, std::string(31, 'N'));
  EXPECT_EQ(g_found.version, 256);
  EXPECT_EQ(g_found.players, 3);
  EXPECT_EQ(g_found.maximum, 9);
  EXPECT_EQ(g_found.port, server.Port());
  EXPECT_EQ(g_found.type, "DeathMatch");
  EXPECT_EQ(g_found.level, "Sample");
  EXPECT_GE(g_found.ping, 0);
}

TEST_F(NetBrowserTest, MasterListIsProbedEntryByEntry) {
  RawPeer master, listed;
  gvMasterServerAddress.value.Assign("127.0.0.1");
  gvMasterServerPort = master.Port();
  ASSERT_TRUE(NetInitBrowser(master.Port(), "127.0.0.1"));
  Bytes probe;
  int browserPort = 0;
  ASSERT_TRUE(master.Receive(probe, 500, &browserPort));
  // After five leading bytes come entries of six: four of address, then the port with its low byte
  // first. The first names the listed server, the second the address 0.0.0.0.
  Bytes list{0, 0, 0, 0, 0x7D, 127, 0, 0, 1, static_cast<uint8_t>(listed.Port() & 0xFF),
             static_cast<uint8_t>(listed.Port() >> 8), 0, 0, 0, 0, 1, 2};
  // The same list from a stranger is ignored.
  RawPeer stranger;
  stranger.SendTo(browserPort, list);
  Poll();
  EXPECT_FALSE(listed.Receive(probe, 50));
  master.SendTo(browserPort, list);
  Poll();
  ASSERT_TRUE(listed.Receive(probe));
  EXPECT_EQ(probe, (Bytes{0x7F, 0x01, 0x00, 0x00, 0x07}));
  // One entry brings one probe. NetBrowserSendPings then probes the listed server again without a
  // new list from the master.
  EXPECT_FALSE(listed.Receive(probe, 50));
  EXPECT_TRUE(NetBrowserSendPings());
  EXPECT_TRUE(listed.Receive(probe));
}

// The way back to the server list after a game: the client that took the
// browser's socket leaves no ping table behind.
TEST_F(NetBrowserTest, BrowsingAgainAfterAClientLeftStartsAfresh) {
  RawPeer server;
  ASSERT_TRUE(NetInitBrowser(server.Port(), "127.0.0.1"));
  ASSERT_TRUE(NetInitClient("127.0.0.1", server.Port()));
  ASSERT_TRUE(NetCloseClient());
  // Throws away what the first browser and the client sent, so the probe received below can only
  // come from the browser started next.
  server.Drain();
  ASSERT_TRUE(NetInitBrowser(server.Port(), "127.0.0.1"));
  Bytes probe;
  ASSERT_TRUE(server.Receive(probe));
  EXPECT_EQ(probe, (Bytes{0x7F, 0x01, 0x00, 0x00, 0x07}));
}

TEST_F(NetBrowserTest, PingsWantAMaster) {
  gvMasterServerPort = 0;
  ASSERT_TRUE(NetInitBrowser(0, "127.0.0.1"));
  EXPECT_FALSE(NetBrowserSendPings());
  // The same call as above, refused because the first browser is still open.
  EXPECT_FALSE(NetInitBrowser(0, "127.0.0.1"));
}

} // namespace
