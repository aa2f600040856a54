/*
 * Runs the Python master service as a child process and plays both a game server and a browser
 * against it over loopback UDP. The scenario reads the service's port from its output, sends
 * heartbeats, asks for the list, answers the probe that the browser then sends, and polls until
 * the callbacks have stored a listed port and a text reply.
 */
#include "game/filesys/AbstractFile.h"
#include "game/net/Net.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "net/NetFixture.h"
#include "support/Process.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The callbacks are plain functions that cannot capture anything, so they leave their results in
// these globals.
int g_listedPort = 0;
std::string g_masterReply;

// The parameters have to be read in the order they were written: two strings, which are dropped,
// then four numbers, the last being the port.
void TakeListedServer(cAbstractFile* p) {
  char text[256];
  int32_t n[4];
  p->ReadString(text, sizeof text);
  p->ReadString(text, sizeof text);
  for (int32_t& v : n) p->Read(&v, 4);
  g_listedPort = n[3];
}

void TakeMasterReply(cAbstractFile* p) {
  char text[256];
  p->ReadString(text, sizeof text);
  g_masterReply = text;
}

// The master service of tools/ on loopback, with a stand-in game server
// sending it heartbeats and the browser asking it for servers.
TEST(MasterServiceTest, BrowserFindsTheServerThatSentAHeartbeat) {
  ClockApp app;
  LogCapture log;
  bool done = false;
  const auto scenario = [&](const std::string& output) {
    int port = 0;
    // The service is started with port 0 and so gets a free one from the system; its output is the
    // one place to learn it. False is returned as long as no number can be read there.
    const size_t at = output.find("master server on port ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "master server on port %d", &port) != 1)
      return false;
    RawPeer server, lan;
    // This heartbeat breaks off after the colon and names no port. The one after it is complete
    // and includes the string's closing zero, hence size() + 1.
    server.SendTo(port, Bytes{'H', 'B', '=', '5', '2', '9', '2', '2', ',', '2', '5', '6', ':'});
    const std::string beat = "HB=52922,256:" + std::to_string(server.Port());
    server.SendTo(port, Bytes(beat.c_str(), beat.c_str() + beat.size() + 1));
    gvMasterServerAddress.value.Assign("127.0.0.1");
    gvMasterServerPort = port;
    EXPECT_TRUE(NetInitBrowser(lan.Port(), "127.0.0.1"));
    gvOnNetBrowseCallback.value.SetNative(TakeListedServer);
    gvMasterCommandFunc.value.SetNative(TakeMasterReply);
    EXPECT_TRUE(MasterSendString("LIST"));
    EXPECT_TRUE(MasterSendString("hi"));
    Bytes probe;
    int browserPort = 0;
    for (int i = 0; i < 100 && !server.Receive(probe, 10, &browserPort); ++i) NetBrowserPoll();
    EXPECT_EQ(probe, (Bytes{0x7F, 0x01, 0x00, 0x00, 0x07}));
    Bytes answer(90, 0);
    // The first two numbers of the heartbeat again, low byte first: 0xBA, 0xCE is 0xCEBA = 52922,
    // and 0, 1 is 256. The server's port follows in the same byte order.
    answer[0] = 0xBA, answer[1] = 0xCE, answer[3] = 1;
    answer[4] = static_cast<uint8_t>(server.Port() & 0xFF), answer[5] = static_cast<uint8_t>(server.Port() >> 8);
    server.SendTo(browserPort, answer);
    // The server's answer and the master's text may arrive in either order, so polling goes on
    // until both are there or 100 rounds have passed.
    for (int i = 0; i < 100 && (g_listedPort == 0 || g_masterReply.empty()); ++i) {
      UdpWaitReadable(kNoUdpSocket, 0);
      NetBrowserPoll();
      Bytes ignored;
      lan.Receive(ignored, 5);
    }
    EXPECT_EQ(g_listedPort, server.Port());
    EXPECT_EQ(g_masterReply, "unknown command: hi");
    NetDoneBrowser();
    gvMasterCommandFunc.value.Clear();
    done = true;
    return true;
  };
  const ProcessResult r = RunProgramActingUntil("/usr/bin/python3",
                                                {OLVEX_SOURCE_DIR "/tools/master/master_server.py", "--port", "0",
                                                 "--seconds", "5"},
                                                ".", {}, "master server on port", scenario, "");
  EXPECT_TRUE(r.started);
  // Without this check a run in which the port line did not appear would pass, as the expectations
  // inside the scenario would not have run.
  EXPECT_TRUE(done) << r.output;
}

} // namespace
