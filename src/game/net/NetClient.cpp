// Client control: joining a server, polling the channel each frame, leaving.
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/net/ManClient.h"
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "game/net/NetTransport.h"
#include "platform/Clock.h"

#include <memory>

namespace {

struct ClientState {
  char host[256] = "";
  int port = 0;
  MsgChannel* channel = nullptr;
  std::unique_ptr<unsigned char[]> body, message;
};

ClientState& Client() {
  static ClientState state;
  return state;
}

} // namespace

void NetClientResetCallbacks() {
  for (GVarCallback* c : {&gvClientAddRes, &gvClientDelRes, &gvClientCreate, &gvClientSetPlayer, &gvOnUsrString,
                          &gvOnChatString})
    NetUnbindCallback(*c);
}

bool NetClientRunning() { return Client().host[0] != 0; }
MsgChannel* GetClientChannel() { return Client().channel; }
const char* NetGetRemoteHost() { return Client().host; }
int NetGetRemotePort() { return Client().port; }

const char* NetGetMyClientShip() {
  MsgChannel* c = Client().channel;
  auto* handler = c ? dynamic_cast<ManClient*>(c->GetHandler()) : nullptr;
  return handler ? handler->OwnVehicle() : "";
}

bool NetInitClient(const char* host, int port) {
  if (NetRefusedWhileBusy("InitClient")) return false;
  ClientState& c = Client();
  if (NetIsClient()) {
    LogPrint("Client already connected at '%s':%i\n", c.host, c.port);
    return false;
  }
  if (NetIsServer()) {
    LogPrint("Impossible to init client mode, Server running !\n");
    return false;
  }
  if (!host || !*host) return false;
  StrCopy(c.host, host, sizeof c.host);
  c.port = port == 0 ? kDefaultNetPort : port;
  if (!NetTransportStartClient(c.host, c.port)) {
    c.host[0] = 0;
    c.port = 0;
    return false;
  }
  if (gvClientPPS.value < 1) gvClientPPS = 1;
  if (gvClientPPS.value > 20) gvClientPPS = 20;
  NetSetSendPeriod(1000u / static_cast<uint32_t>(gvClientPPS.value));
  NetSetHandlerFactory(MakeManClient);
  c.body.reset(new unsigned char[kServerBufferSize]);
  c.message.reset(new unsigned char[kServerBufferSize]);
  c.channel = new MsgChannel(-1);
  NetClientResetCallbacks();
  NetDataReset();
  SaveVarDelPrefix("");
  NetSetClientStatus("connecting");
  NetMasterSetAddress(gvMasterServerAddress.Str(), gvMasterServerPort.value);
  return true;
}

bool NetClientPoll() {
  ClientState& c = Client();
  if (!c.channel) return false;
  const uint32_t now = NetNowMs();
  int bodyCapacity = kServerBufferSize, messageCapacity = kServerBufferSize, slot = -1;
  bool handled = false;
  {
    NetBusyScope busy;
    handled = c.channel->Poll(now, &slot, c.body.get(), &bodyCapacity, c.message.get(), &messageCapacity);
  }
  if (gvClientConectionStatus.value.CompareText("server_is_full") != 0) {
    switch (c.channel->GetState()) {
    case NET_CHANNEL_CONNECTED: NetSetClientStatus("connected"); break;
    case NET_CHANNEL_WAITING: NetSetClientStatus("server_is_not_responding"); break;
    case NET_CHANNEL_CLOSED: NetLeaveServer("Levels/Menu"); return false;
    default: break;
    }
  }
  if (c.channel->TimeToSend(now) == 0 && c.channel->GetHandler()) {
    NetBusyScope busy;
    c.channel->GetHandler()->Update(now);
  }
  return handled;
}

bool NetClientRequestFullData() {
  MsgChannel* channel = Client().channel;
  if (!NetIsClient() || !channel) return false;
  const unsigned char request = 5;
  channel->QueueMessage(&request, 1);
  return true;
}

bool NetCloseClient() {
  ClientState& c = Client();
  if (!NetIsClient() || NetRefusedWhileBusy("CloseClient")) return false;
  NetBusyScope closing;
  NetDataFree();
  if (c.channel) {
    c.channel->Disconnect();
    // The goodbye rides in every keep-alive until the channel closes, two
    // seconds after the server last spoke; the loop sleeps between passes.
    const uint32_t base = NetNowMs(), start = TickCountMs();
    const uint32_t longest = NetGetSendPeriod() + kNetDisconnectSilence + 1000;
    while (c.channel->KeepAlive(base + (TickCountMs() - start), 0) && TickCountMs() - start < longest)
      SleepMilliseconds(10);
    c.channel->Close();
    delete c.channel;
    c.channel = nullptr;
  }
  c.body.reset();
  c.message.reset();
  NetSetHandlerFactory(nullptr);
  c.host[0] = 0;
  c.port = 0;
  NetTransportStopClient();
  return true;
}

bool NetLeaveServer(const char* level) {
  if (!NetCloseClient()) return false;
  if (MainApp && level && *level) MainApp->RequestLevel(level);
  return true;
}
