#include "game/net/MsgChannel.h"
#include "game/net/NetGVars.h"
#include "game/net/NetTransport.h"
#include "net/NetFixture.h"

namespace {

// A client's channel whose datagrams go to a stand-in server.
class MsgChannelTest : public ::testing::Test {
protected:
  // The client transport needs the server's port, and a failed start is fatal here, so the test
  // body is then skipped.
  void SetUp() override { ASSERT_TRUE(NetTransportStartClient("127.0.0.1", server.Port())); }
  void TearDown() override {
    NetTransportStopClient();
    // The send period is global and one test sets it, so it goes back to 100.
    NetSetSendPeriod(100);
  }
  Bytes Sent() {
    Bytes b;
    EXPECT_TRUE(server.Receive(b));
    return b;
  }
  // Hands the channel a datagram as if the server had sent it; the body and
  // the message come back.
  bool Deliver(MsgChannel& c, uint32_t now, const Bytes& d, Bytes* body = nullptr, Bytes* message = nullptr) {
    unsigned char b[256], m[256];
    // Both lengths go in as the room in the buffers and come back as the number of bytes written.
    int bn = sizeof b, mn = sizeof m;
    const bool ok = c.Receive(now, d.data(), static_cast<int>(d.size()), b, &bn, m, &mn);
    if (body) body->assign(b, b + bn);
    if (message) message->assign(m, m + mn);
    return ok;
  }

  ClockApp app;
  RawPeer server;
  LogCapture log;
};

TEST_F(MsgChannelTest, FreshChannelSendsBareAcknowledgementThenItsMessages) {
  MsgChannel c(-1);
  EXPECT_EQ(c.Send(1000, 0, 0, nullptr), 3);
  // 0x7F in the acknowledgement stands for no message received yet, and the length of 0 says that
  // none is sent along.
  EXPECT_EQ(Sent(), (Bytes{0x7F, 0x00, 0x00}));
  const unsigned char chat[] = {3, 2, 'h', 'i'};
  c.QueueMessage(chat, sizeof chat);
  const unsigned char body[] = {9, 9};
  // Three bytes of header, five of message (sequence number 0 and the four of chat) and two of
  // body.
  EXPECT_EQ(c.Send(1010, 0, sizeof body, body), 3 + 5 + 2);
  EXPECT_EQ(Sent(), (Bytes{0x7F, 5, 0, 0, 3, 2, 'h', 'i', 9, 9}));
}

TEST_F(MsgChannelTest, SequenceNumbersWrapAfter127) {
  MsgChannel sender(-1);
  const unsigned char kind = 4;
  for (int i = 0; i < 129; ++i) sender.QueueMessage(&kind, 1);
  EXPECT_EQ(sender.QueuedAt(127)[0], 127);
  EXPECT_EQ(sender.QueuedAt(128)[0], 0);

  MsgChannel receiver(-1);
  Bytes message;
  for (int i = 0; i < 129; ++i) {
    // Numbers have seven bits, so message 128 carries 0 again. The receiver must take that as the
    // one after 127 and not as a repeat of the first.
    ASSERT_TRUE(Deliver(receiver, 1000, Bytes{0x7F, 2, 0, static_cast<uint8_t>(i & 0x7F), 4}, nullptr, &message));
    EXPECT_EQ(message, Bytes{4}) << "message " << i;
  }
}

TEST_F(MsgChannelTest, RepeatDeliversItsBodyButNotItsMessage) {
  MsgChannel c(-1);
  // A length of 2 covers sequence number 0 and the message byte 3; what is left, 0xAB, is the
  // body.
  const Bytes d{0x7F, 2, 0, 0, 3, 0xAB};
  Bytes body, message;
  ASSERT_TRUE(Deliver(c, 1000, d, &body, &message));
  EXPECT_EQ(message, Bytes{3});
  ASSERT_TRUE(Deliver(c, 1010, d, &body, &message));
  EXPECT_TRUE(message.empty());
  EXPECT_EQ(body, Bytes{0xAB});
  // The acknowledgement names message 0.
  c.Send(1020, 0, 0, nullptr);
  EXPECT_EQ(Sent()[0] & 0x7F, 0);
}

TEST_F(MsgChannelTest, AcknowledgementPopsTheMessageInFlight) {
  MsgChannel c(-1);
  const unsigned char goodbye = 2;
  c.QueueMessage(&goodbye, 1);
  // 0x7F acknowledges nothing, so the goodbye stays queued; the 0 in the next datagram names its
  // sequence number and removes it.
  ASSERT_TRUE(Deliver(c, 1000, Bytes{0x7F, 0, 0}));
  EXPECT_EQ(c.QueuedCount(), 1);
  ASSERT_TRUE(Deliver(c, 1000, Bytes{0x00, 0, 0}));
  EXPECT_EQ(c.QueuedCount(), 0);
}

TEST_F(MsgChannelTest, MalformedDatagramsAreRefusedUntouched) {
  MsgChannel c(-1);
  const unsigned char kind = 4;
  c.QueueMessage(&kind, 1);
  // Shorter than the header, a length of 5 with only two bytes behind it, and a length of 0xFFFF.
  // All three acknowledge message 0, so the queue would shrink if the header were used before the
  // lengths were checked.
  for (const Bytes& d : {Bytes{0x00, 0x00}, Bytes{0x00, 5, 0, 0, 3}, Bytes{0x00, 0xFF, 0xFF}}) {
    EXPECT_FALSE(Deliver(c, 1000, d));
    EXPECT_EQ(c.GetState(), NET_CHANNEL_NEW);
    EXPECT_EQ(c.QueuedCount(), 1);
  }
}

TEST_F(MsgChannelTest, SilenceMakesTheChannelWaitThenClose) {
  struct Case {
    int timeOut;
    uint32_t silence;
    int state;
  };
  // The limits are exclusive: 5000 ms of silence still counts as connected and 5001 does not. A
  // time-out of -1 keeps the channel waiting however long the silence.
  const Case cases[] = {
      {240000, 5000, NET_CHANNEL_CONNECTED}, {240000, 5001, NET_CHANNEL_WAITING},
      {240000, 240001, NET_CHANNEL_CLOSED},  {-1, 100000000, NET_CHANNEL_WAITING},
  };
  for (const Case& k : cases) {
    gvNetTimeOut = k.timeOut;
    MsgChannel c(-1);
    ASSERT_TRUE(Deliver(c, 1000, Bytes{0x7F, 0, 0}));
    EXPECT_EQ(c.CheckState(1000 + k.silence), k.state) << k.timeOut << " " << k.silence;
  }
}

TEST_F(MsgChannelTest, DisconnectClosesOnTheGoodbyeOrTwoSecondsOfSilence) {
  MsgChannel c(-1);
  ASSERT_TRUE(Deliver(c, 1000, Bytes{0x7F, 0, 0}));
  c.Disconnect();
  EXPECT_EQ(c.GetState(), NET_CHANNEL_DISCONNECTING);
  // The last datagram came at 1000, so 3000 is exactly two seconds of silence and still within the
  // limit; 3200 is past it.
  EXPECT_TRUE(c.KeepAlive(3000, 0));
  EXPECT_FALSE(c.KeepAlive(3200, 0));

  MsgChannel other(-1);
  other.Disconnect();
  ASSERT_TRUE(Deliver(other, 1000, Bytes{0x7F, 2, 0, 0, 2}));
  EXPECT_EQ(other.GetState(), NET_CHANNEL_CLOSED);
}

TEST_F(MsgChannelTest, KeepAliveWaitsOneWholePeriod) {
  NetSetSendPeriod(100);
  MsgChannel c(-1);
  c.Send(1000, 0, 0, nullptr);
  c.KeepAlive(1100, 0);
  EXPECT_EQ(c.LastSendTime(), 1000u);
  // 1000 + 100 - 1040 leaves 60 ms. Once the time is past, as at 1300 below, the unsigned result
  // must stop at 0 and not wrap round.
  EXPECT_EQ(c.TimeToSend(1040), 60u);
  c.KeepAlive(1101, 0);
  EXPECT_EQ(c.LastSendTime(), 1101u);
  EXPECT_EQ(c.TimeToSend(1300), 0u);
}

TEST_F(MsgChannelTest, PingRunsFromTheSendToTheEchoedToggle) {
  MsgChannel c(-1);
  c.Send(1000, 0, 0, nullptr);
  // The channel sent its toggle as 0, and the set top bit in this reply ends the measurement: 1040
  // - 1000 = 40 ms. The next datagram sent must carry the bit set.
  ASSERT_TRUE(Deliver(c, 1040, Bytes{0x80 | 0x7F, 0, 0}));
  EXPECT_EQ(c.GetPing(), 40);
  c.Send(1100, 0, 0, nullptr);
  // Takes the datagram of the first Send off the socket, so that the next line looks at the
  // second.
  Sent();
  EXPECT_EQ(Sent()[0] & 0x80, 0x80);
}

TEST_F(MsgChannelTest, OneFullDataRequestWaitsAtATime) {
  MsgChannel c(-1);
  c.RequestFullData();
  c.RequestFullData();
  EXPECT_EQ(c.QueuedCount(), 1);
}

} // namespace
