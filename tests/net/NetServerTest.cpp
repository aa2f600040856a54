/*
 * Runs a server on loopback and talks to it with raw datagrams, to check who gets a slot, what is
 * answered and how often. Start opens the server on a free port; calls to IsGameNetServer then do
 * its work, and replies are read from the peers' own sockets. The game's clock stands still unless
 * a test adds to app.ms, while Step sleeps for real between calls. TearDown moves the clock far
 * ahead before it closes the server.
 */
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetFloodGuard.h"
#include "game/net/NetGVars.h"
#include "game/net/NetTransport.h"
#include "net/NetFixture.h"
#include "platform/Clock.h"
#include "support/ScopedFixedClock.h"

#include <cstring>
#include <string>

namespace {

// The probe, a connection request (message 0 of kind 0 with a bare
// configuration) and a stray keep-alive.
const Bytes kProbe{0x7F, 0x01, 0x00, 0x00, 0x07};
// Byte 1 counts the two bytes after the three-byte header, the message number 0 and the kind 0.
const Bytes kConnect{0x7F, 2, 0, 0, 0};
const Bytes kKeepAlive{0x7F, 0x00, 0x00};

// A listen server on a free port, driven one step at a
// time, with stand-in clients.
class NetServerTest : public ::testing::Test {
protected:
  // With gvASEPublic at 0 the server leaves the second port, its own plus 123, alone. The port in
  // use is read back from the server, and the tests send there.
  void Start(int slots) {
    gvServerMinSendDelay = 1;
    gvASEPublic = 0;
    ASSERT_TRUE(NetInitServer("", slots, FreeUdpPort()));
    port = NetGetLocalPort();
    ASSERT_NE(port, 0);
  }
  void TearDown() override {
    // Silent channels close at once on a clock far ahead.
    app.ms += 100000;
    NetCloseServer("");
  }
  // Steps the server until the peer hears something, or gives up.
  bool Answer(RawPeer& peer, Bytes& out) {
    // Gives up after 50 waits of 10 ms, about half a second.
    for (int i = 0; i < 50; ++i) {
      IsGameNetServer();
      if (peer.Receive(out, 10)) return true;
    }
    return false;
  }
  // Leaves app.ms as it is, so nothing that waits for the game's clock falls due here.
  void Step(int times = 20) {
    for (int i = 0; i < times; ++i) {
      IsGameNetServer();
      SleepMilliseconds(1);
    }
  }

  ClockApp app;
  LogCapture log;
  int port = 0;
};

TEST_F(NetServerTest, ProbeGetsTheServerInfo) {
  Start(8);
  RawPeer browser;
  browser.SendTo(port, kProbe);
  Bytes info;
  ASSERT_TRUE(Answer(browser, info));
  ASSERT_EQ(info.size(), 90u);
  // Bytes 4 and 5 hold the port, low byte first. Byte 8 counts players and is 1 with no client,
  // for the server's own player.
  const Bytes head{0xBA, 0xCE, 0x00, 0x01, static_cast<uint8_t>(port & 0xFF), static_cast<uint8_t>(port >> 8),
                   0x09, 0x00, 0x01, 0x00};
  EXPECT_EQ(Bytes(info.begin(), info.begin() + 10), head);
  EXPECT_STREQ(reinterpret_cast<const char*>(info.data() + 10), "Unnamed Server");
  EXPECT_STREQ(reinterpret_cast<const char*>(info.data() + 42), "DeathMatch");
  EXPECT_EQ(NetNumConnected(), 0);
}

TEST_F(NetServerTest, FullServerRefusesNewcomersButStillAnswersProbes) {
  Start(1);
  RawPeer first, second;
  first.SendTo(port, kConnect);
  Step();
  ASSERT_EQ(NetNumConnected(), 1);
  ASSERT_NE(NetGetChannel(0), nullptr);
  EXPECT_EQ(NetGetChannel(1), nullptr);
  // On a full server even a keep-alive from a new address is answered, with kind 8. While slots
  // are free the same datagram gets no reply.
  second.SendTo(port, kKeepAlive);
  Bytes reply;
  ASSERT_TRUE(Answer(second, reply));
  EXPECT_EQ(reply, (Bytes{0x00, 0x00, 0x00, 0x00, 0x08}));
  second.SendTo(port, kProbe);
  ASSERT_TRUE(Answer(second, reply));
  ASSERT_EQ(reply.size(), 90u);
  EXPECT_EQ(reply[8], 2);  // the client and the server's own player
}

TEST_F(NetServerTest, StrayDatagramFromANewAddressTakesNoSlot) {
  Start(8);
  RawPeer stranger;
  // None of these is a connection request: the first has no message, the second has two more bytes
  // than its length of 0 tells, and the third is of kind 3.
  for (const Bytes& d : {kKeepAlive, Bytes{0x7F, 0, 0, 0, 0}, Bytes{0x7F, 2, 0, 0, 3}}) {
    stranger.SendTo(port, d);
    Step();
    Bytes reply;
    EXPECT_FALSE(stranger.Receive(reply, 20));
    EXPECT_EQ(NetNumConnected(), 0);
  }
}

TEST_F(NetServerTest, MalformedDatagramOfAPeerIsDroppedWithALogLine) {
  Start(8);
  RawPeer client;
  client.SendTo(port, kConnect);
  Step();
  ASSERT_EQ(NetNumConnected(), 1);
  // The test compares with this earlier count, so the counter need not start at zero.
  const int dropped = NetDroppedDatagrams();
  // The length field says 0x40, 64 bytes, but a single byte follows.
  client.SendTo(port, Bytes{0x00, 0x40, 0x00, 0x01});
  // Here the length field reads 0x4141, 16705, in a datagram of 60000 bytes.
  client.SendTo(port, Bytes(60000, 0x41));
  Step();
  EXPECT_EQ(NetDroppedDatagrams(), dropped + 2);
  EXPECT_EQ(NetNumConnected(), 1);
}

// Squatting: an opener that never acknowledges the server's first message
// frees its slot within seconds, and an address holds one such slot at a
// time; a client that acknowledges keeps its slot.
TEST_F(NetServerTest, UnansweredOpenersHoldNoSlotForLong) {
  ScopedFixedClock clock(100);
  // Both clocks move on: the machine's (a fixed one) and the game's.
  const auto wait = [this](int ms) {
    // A frame of the fixed clock is 10 ms, so wait(2500) makes 250 frames. Waits should be
    // multiples of 10, or the two clocks drift apart.
    for (int i = 0; i < ms / 10; ++i) FixedClockFrame();
    app.ms += ms;
  };
  Start(8);
  RawPeer squatter, second, client;
  squatter.SendTo(port, kConnect);
  Step();
  ASSERT_EQ(NetNumConnected(), 1);
  // Both peers have the loopback IP and differ only in their port, so the limit goes by IP and not
  // by port.
  second.SendTo(port, kConnect);
  Step();
  EXPECT_EQ(NetNumConnected(), 1) << "a second pending slot for one address";
  // A datagram that acknowledges nothing the server sent keeps it pending.
  squatter.SendTo(port, kKeepAlive);
  Step();
  wait(2500);
  Step(1);
  EXPECT_EQ(NetNumConnected(), 1) << "freed too soon";
  // Brings the wait to 3000 ms in all: the slot is still held at 2.5 seconds and free at 3.
  wait(500);
  Step(1);
  EXPECT_EQ(NetNumConnected(), 0);
  EXPECT_TRUE(log.Contains("its opening was never answered"));
  client.SendTo(port, kConnect);
  Step();
  ASSERT_NE(NetGetChannel(0), nullptr);
  // The server's first message (in a game, its level).
  const unsigned char first = 7;
  NetGetChannel(0)->QueueMessage(&first, 1);
  Bytes answer;
  // Passes over datagrams without a message, which are shorter than five bytes or have a length of
  // 0. The clock moves on in every round, since the server sends again only after its period.
  do {
    wait(1000);  // the send period
    ASSERT_TRUE(Answer(client, answer));
  } while (answer.size() < 5 || answer[1] == 0);
  ASSERT_EQ(answer[3] & 0x7F, 0) << "the server's first message";
  // The first byte acknowledges message 0, the one just received. From here on the slot is no
  // longer pending, and a minute of silence does not free it.
  client.SendTo(port, Bytes{0x00, 0x00, 0x00});
  Step();
  wait(60000);
  Step(1);
  EXPECT_EQ(NetNumConnected(), 1);
  EXPECT_NE(NetGetChannel(0), nullptr);
}

TEST_F(NetServerTest, ProbeFloodIsAnsweredFourTimesASecond) {
  Start(8);
  RawPeer flooder;
  for (int i = 0; i < 10; ++i) flooder.SendTo(port, kProbe);
  // Forty steps of about a millisecond stay far below a second, so the count is that of a single
  // second.
  Step(40);
  int answers = 0;
  Bytes b;
  while (flooder.Receive(b, 20)) ++answers;
  EXPECT_EQ(answers, 4);
}

TEST_F(NetServerTest, HeartbeatGoesToTheMasterAtOnceThenEveryPeriod) {
  RawPeer master;
  gvMasterServerAddress.value.Assign("127.0.0.1");
  gvMasterServerPort = master.Port();
  Start(8);
  const std::string expected = "HB=52922,256:" + std::to_string(port) + std::string(1, '\0');
  Bytes beat;
  IsGameNetServer();
  ASSERT_TRUE(master.Receive(beat));
  EXPECT_EQ(std::string(beat.begin(), beat.end()), expected);
  // The beat is not due 59 seconds after the first one but has gone out at 61.
  app.ms += 59000;
  IsGameNetServer();
  EXPECT_FALSE(master.Receive(beat, 50));
  app.ms += 2000;
  IsGameNetServer();
  ASSERT_TRUE(master.Receive(beat));
  EXPECT_EQ(std::string(beat.begin(), beat.end()), expected);
  // The second beat started a new period, so a further call at the same time sends nothing.
  IsGameNetServer();
  EXPECT_FALSE(master.Receive(beat, 50));
}

TEST_F(NetServerTest, RateLimitHoldsEveryClientBack) {
  Start(8);
  RawPeer client;
  client.SendTo(port, kConnect);
  Step();
  ASSERT_NE(NetGetChannel(0), nullptr);
  gvServerDataRateLimit = 20480;
  const Bytes body(2045, 0);
  const uint32_t now = app.ms;
  // The result counts the three-byte header: 2045 + 3 = 2048 bytes. At 20480 bytes a second they
  // take 100 ms, so a send at 99 ms is held back and one at 100 ms goes out.
  EXPECT_EQ(NetServerSend(now, 0, static_cast<int>(body.size()), body.data()), 2048);
  EXPECT_EQ(NetServerSend(now + 99, 0, 1, body.data()), 0);
  EXPECT_GT(NetServerSend(now + 100, 0, 1, body.data()), 0);
  gvServerDataRateLimit = 100;
  NetServerSend(now + 1000, 0, 1, body.data());
  // A limit below 512 is raised to 512, and the variable itself is changed.
  EXPECT_EQ(gvServerDataRateLimit.value, 512);
}

TEST_F(NetServerTest, ServerListStandInHoldsItsPortOnlyWhenPublic) {
  gvServerMinSendDelay = 1;
  for (int publicServer : {0, 1}) {
    gvASEPublic = publicServer;
    ASSERT_TRUE(NetInitServer("", 8, FreeUdpPort()));
    const int probe = UdpOpen();
    // The bind fails while another socket holds the port, so its success tells that the server did
    // not take it.
    EXPECT_EQ(UdpBind(probe, static_cast<uint16_t>(NetGetLocalPort() + 123)), publicServer == 0);
    UdpClose(probe);
    NetCloseServer("");
  }
}

TEST_F(NetServerTest, ClosingServerSaysGoodbyeToEachClient) {
  Start(8);
  RawPeer client;
  client.SendTo(port, kConnect);
  Step();
  ASSERT_NE(NetGetChannel(0), nullptr);
  // Empties the socket first, so that the goodbye found below can only come from the closing.
  client.Drain();
  NetCloseServer("");
  EXPECT_FALSE(NetIsServer());
  Bytes d;
  bool goodbye = false;
  // Reads on until nothing more arrives, as other datagrams may come too. The goodbye has a length
  // of 2 and kind 2 in byte 4.
  while (client.Receive(d, 50))
    if (d.size() >= 5 && d[1] == 2 && d[4] == 2) goodbye = true;
  EXPECT_TRUE(goodbye);
}

} // namespace
