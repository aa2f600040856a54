/*
 * Plays the server with a bare loopback socket and checks which bytes a client sends and which
 * status it shows. Join opens the client on the peer's port; a test then moves app.ms, polls so
 * that the client's first datagram goes out, and learns from that datagram the port to answer to.
 * Time passes for the client only through app.ms.
 */
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "game/net/NetTransport.h"
#include "game/filesys/AbstractFile.h"
#include "net/NetFixture.h"

#include <string>

namespace {

// A client joined to a stand-in server.
class NetClientTest : public ::testing::Test {
protected:
  // The ASSERT_ macros return from the function they stand in, so this must return void, and a
  // failure ends Join but not the test that called it.
  void Join() {
    ASSERT_TRUE(NetInitClient("127.0.0.1", server.Port()));
    ASSERT_NE(GetClientChannel(), nullptr);
  }
  void TearDown() override {
    // A client long silent closes at once.
    app.ms += 1000;
    NetClientPoll();
    app.ms += 100000;
    NetCloseClient();
  }
  void Poll(int times = 10) {
    for (int i = 0; i < times; ++i) {
      UdpWaitReadable(kNoUdpSocket, 0);
      NetClientPoll();
    }
  }

  // Declared first, so that it is MainApp before the other members are made and until they are
  // gone.
  ClockApp app;
  RawPeer server;
  LogCapture log;
};

TEST_F(NetClientTest, FirstDatagramIsTheConfiguration) {
  Join();
  app.ms += 100;
  NetClientPoll();
  Bytes d;
  ASSERT_TRUE(server.Receive(d));
  const std::string text(d.begin(), d.end());
  // Byte 1 is the length after the three-byte header: 0x3E is 62, and 3 + 62 gives the 65 bytes
  // checked below. Texts carry their length in front, 0x0E for the 14 characters of the player's
  // name. Pieces with zeros inside need the explicit size, or the string would end at the first
  // zero.
  const std::string expected = std::string("\x7F\x3E\x00\x00\x00\x0E", 6) + "Unnamed Player" + "\x07" "SBetty1" +
                               std::string("\x50\x00\x07", 3) + "P_Betty" + "\x07" "MBetty1" +
                               std::string("\x00\x00\x00\x0B", 4) + "1,1,0,1,3,0" + std::string(4, '\0');
  EXPECT_EQ(d.size(), 65u);
  EXPECT_EQ(text, expected);
}

TEST_F(NetClientTest, PacketRateIsClampedAndWrittenBack) {
  struct Case {
    int pps, clamped;
    uint32_t period;
  };
  // The period is 1000 ms divided by the clamped rate: 50 is cut to 20, which gives 50 ms, and 0
  // is raised to 1, which gives 1000 ms.
  for (const Case& k : {Case{0, 1, 1000}, Case{50, 20, 50}, Case{10, 10, 100}}) {
    gvClientPPS = k.pps;
    Join();
    EXPECT_EQ(gvClientPPS.value, k.clamped);
    EXPECT_EQ(NetGetSendPeriod(), k.period);
    // Closes this round's client as TearDown would, so that the next Join opens a new one.
    app.ms += 1000;
    NetClientPoll();
    app.ms += 100000;
    NetCloseClient();
  }
}

TEST_F(NetClientTest, StatusFollowsTheServersSilence) {
  Join();
  EXPECT_STREQ(gvClientConectionStatus.Str(), "connecting");
  app.ms += 100;
  NetClientPoll();
  Bytes d;
  int port = 0;
  ASSERT_TRUE(server.Receive(d, 500, &port));
  // A header with length zero is enough to turn the status to connected.
  server.SendTo(port, Bytes{0x80, 0x00, 0x00});
  Poll();
  EXPECT_STREQ(gvClientConectionStatus.Str(), "connected");
  app.ms += 5001;
  Poll(2);
  EXPECT_STREQ(gvClientConectionStatus.Str(), "server_is_not_responding");
}

TEST_F(NetClientTest, OnlyTheServerIsHeard) {
  Join();
  app.ms += 100;
  NetClientPoll();
  Bytes d;
  int port = 0;
  ASSERT_TRUE(server.Receive(d, 500, &port));
  RawPeer stranger;
  stranger.SendTo(port, Bytes{0x80, 0x00, 0x00});
  // The server sends these same bytes below and they do count there, so it is the sender's port
  // that makes the client ignore them here.
  stranger.SendTo(port, Bytes{0x00, 0x00, 0x00, 0x00, 0x08});
  Poll();
  EXPECT_EQ(GetClientChannel()->GetState(), NET_CHANNEL_NEW);
  EXPECT_STREQ(gvClientConectionStatus.Str(), "connecting");
  server.SendTo(port, Bytes{0x00, 0x00, 0x00, 0x00, 0x08});
  Poll();
  EXPECT_STREQ(gvClientConectionStatus.Str(), "server_is_full");
}

std::string g_masterText;

void TakeMasterText(cAbstractFile* params) {
  char text[256];
  params->ReadString(text, sizeof text);
  g_masterText = text;
}

TEST_F(NetClientTest, MasterTextGoesToTheScriptsOnlyFromTheMaster) {
  RawPeer master;
  gvMasterServerAddress.value.Assign("127.0.0.1");
  gvMasterServerPort = master.Port();
  Join();
  ASSERT_TRUE(NetMasterSet());
  gvMasterCommandFunc.value.SetNative(TakeMasterText);
  EXPECT_TRUE(MasterSendString("hello"));
  Bytes d;
  int port = 0;
  ASSERT_TRUE(master.Receive(d, 500, &port));
  EXPECT_EQ(d, (Bytes{'h', 'e', 'l', 'l', 'o', 0}));
  g_masterText.clear();
  server.SendTo(port, Bytes{0, 0, 0, 0, 0x7E, 'n', 'o', 0});
  master.SendTo(port, Bytes{0, 0, 0, 0, 0x7E, 'h', 'i', 0});
  Poll();
  EXPECT_EQ(g_masterText, "hi");
  EXPECT_NE(log.All().find("From master:'hi'\n"), std::string::npos);
  // The callback sits in a global variable and would outlive this test.
  gvMasterCommandFunc.value.Clear();
}

} // namespace
