// Server control: opening the slots, admitting peers, answering each
// client under the rate limit, heartbeats, level changes and closing.
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/SaveVars.h"
#include "game/global/StaticBuffer.h"
#include "game/global/StrUtil.h"
#include "game/net/ManServer.h"
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetData.h"
#include "game/net/NetFloodGuard.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "game/net/NetMessages.h"
#include "game/net/NetScratch.h"
#include "game/net/NetTransport.h"
#include "game/net/NetTransportState.h"
#include "game/net/ServerList.h"
#include "platform/Clock.h"

#include <memory>
#include <vector>

namespace {

struct ServerState {
  char host[256] = "";
  char address[32] = "";
  int port = 0;
  std::vector<MsgChannel*> channels;
  // Whether each slot's peer has yet to show that it hears the server, and
  // since when (real ms).
  std::vector<bool> pending;
  std::vector<uint32_t> pendingSince;
  std::unique_ptr<unsigned char[]> body, message;
  uint32_t nextSendTime = 0;
  double lastHeartbeat = 0;
  // The first heartbeat goes at the server's first step, so that browsers
  // find a new server at once rather than a heartbeat period later.
  bool heartbeatSent = false;
};

ServerState& Server() {
  static ServerState state;
  return state;
}

constexpr int kRetry = -2;
// An opened slot whose peer has not acknowledged the server's first message
// by then is freed: an opening datagram alone does not hold a slot.
constexpr uint32_t kPendingSlotMs = 3000;

double GameSeconds() { return MainApp ? MainApp->GetGameTime() : 0; }

void DropSlot(int slot) {
  ServerState& s = Server();
  NetDropPeer(slot);
  s.pending[static_cast<size_t>(slot)] = false;
  MsgChannel*& channel = s.channels[static_cast<size_t>(slot)];
  if (!channel) return;
  channel->Close();
  delete channel;
  channel = nullptr;
}

// The slot due for an update, and the milliseconds until it is due.
int PickDueChannel(uint32_t now, uint32_t* wait) {
  ServerState& s = Server();
  int picked = -1;
  for (size_t i = 0; i < s.channels.size(); ++i) {
    MsgChannel* c = s.channels[i];
    if (!c || static_cast<int32_t>(c->LastSendTime() - now) > 0) continue;
    if (picked < 0) {
      picked = static_cast<int>(i);
      continue;
    }
    const uint32_t mine = now - c->LastSendTime();
    const uint32_t best = now - s.channels[static_cast<size_t>(picked)]->LastSendTime();
    if (mine > best || (mine == best && (Random15() & 1))) picked = static_cast<int>(i);
  }
  *wait = picked >= 0 ? s.channels[static_cast<size_t>(picked)]->TimeToSend(now) : NetGetSendPeriod();
  return picked;
}

bool OpensConnection(const unsigned char* d, int length) {
  return length >= 5 && (d[0] & 0x7F) == 0x7F && (d[1] | d[2]) != 0 && (d[3] & 0x7F) == 0 && d[4] == 0;
}

// Whether another slot than `slot` waits for its opener at `ip` to answer:
// one address opens one slot at a time.
bool PendingAt(uint32_t ip, int slot) {
  ServerState& s = Server();
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (static_cast<int>(i) != slot && s.pending[i] && NetPeerAddress(static_cast<int>(i)).ip == ip) return true;
  return false;
}

// Frees the slots whose openers never acknowledged the server.
void ExpirePendingSlots() {
  ServerState& s = Server();
  const uint32_t now = NetPingClockMs();
  for (size_t i = 0; i < s.channels.size(); ++i) {
    if (!s.pending[i] || static_cast<int32_t>(now - s.pendingSince[i]) < static_cast<int32_t>(kPendingSlotMs))
      continue;
    NetLogDropped("its opening was never answered", NetPeerAddress(static_cast<int>(i)));
    DropSlot(static_cast<int>(i));
  }
}

int ServerReceive(uint32_t now) {
  ServerState& s = Server();
  const int before = NetNumConnected();
  int length = 2 * kServerBufferSize + 8;
  auto* d = static_cast<unsigned char*>(NetScratch().Get(length));
  const int slot = NetTransportReceive(d, &length);
  if (slot < 0 || length < kNetHeaderSize) {
    NetScratch().Release();
    return -1;
  }
  std::vector<unsigned char>& copy = NetReceiveCopy();
  copy.assign(d, d + length);
  NetScratch().Release();
  if (NetNumConnected() > before || !s.channels[static_cast<size_t>(slot)]) {
    // A new address, or one whose opening datagram the flood guard dropped
    // (its slot is held but opened nothing): only a connection request takes
    // the slot, and only so many a second.
    if (!OpensConnection(copy.data(), length) || PendingAt(NetPeerAddress(slot).ip, slot) ||
        !NetAdmissionAllowed(NetPingClockMs())) {
      NetDropPeer(slot);
      return kRetry;
    }
    if (!s.channels[static_cast<size_t>(slot)]) {
      s.pending[static_cast<size_t>(slot)] = true;
      s.pendingSince[static_cast<size_t>(slot)] = NetPingClockMs();
      s.channels[static_cast<size_t>(slot)] = new MsgChannel(slot);
    }
  }
  MsgChannel* channel = s.channels[static_cast<size_t>(slot)];
  if (!channel) return -1;
  int bodyCapacity = kServerBufferSize, messageCapacity = kServerBufferSize;
  if (!channel->Receive(now, copy.data(), length, s.body.get(), &bodyCapacity, s.message.get(), &messageCapacity)) {
    NetLogDropped("its reliable part runs past its end", NetPeerAddress(slot));
    return -1;
  }
  // The peer acknowledged a message of the server's: it hears the server,
  // and so joins in earnest. (The handler's script callbacks may have closed
  // the server meanwhile.)
  const MsgChannel* heard = NetGetChannel(slot);
  if (heard && heard->Acknowledged()) s.pending[static_cast<size_t>(slot)] = false;
  return slot;
}

void ClearServer(ServerState& s) {
  s.host[0] = s.address[0] = 0;
  s.port = 0;
}

} // namespace

void NetServerResetCallbacks() {
  for (GVarCallback* c : {&gvOnClientJoin, &gvOnClientExit, &gvOnUsrString, &gvOnChatString, &gvOnNetBrowseCallback})
    NetUnbindCallback(*c);
}

bool NetServerRunning() { return Server().port != 0; }
const char* NetGetLocalHost() { return Server().host; }
const char* NetGetLocalAddress() { return Server().address; }
int NetGetLocalPort() { return Server().port; }

MsgChannel* NetGetChannel(int slot) {
  ServerState& s = Server();
  if (slot < 0 || slot >= static_cast<int>(s.channels.size())) return nullptr;
  return s.channels[static_cast<size_t>(slot)];
}

bool NetInitServer(const char* level, int slots, int port) {
  ServerState& s = Server();
  if (NetRefusedWhileBusy("InitServer")) return false;
  if (NetIsServer()) {
    LogPrint("Server already running at '%s' (%s:%i)\n", s.host, s.address, s.port);
    return false;
  }
  if (NetIsClient()) {
    LogPrint("Impossible to init server: client mode initialized\n");
    return false;
  }
  const char* local = NetResolveHost("localhost", nullptr, 0, nullptr);
  if (!local) return false;
  StrCopy(s.host, local, sizeof s.host);
  if (gvServerMinSendDelay.value < 1) gvServerMinSendDelay = 1;
  NetSetSendPeriod(static_cast<uint32_t>(gvServerMinSendDelay.value) * 1000u);
  NetResolveHost(s.host, s.address, sizeof s.address, nullptr);
  LogPrint("Starting server at  '%s' (%s)...\n", s.host, s.address);
  s.port = port == 0 ? kDefaultNetPort : port;
  NetServerResetCallbacks();
  // Slots beyond 255 could not be named in a leaving player's message and
  // would reach the names of the server's own players.
  if (slots > kMaxNetClients) slots = kMaxNetClients;
  if (slots < 0) slots = 0;
  if (!NetTransportStartServer(slots, s.port)) {
    LogPrint("Server Initialization error.\n");
    NetTransportStopServer();
    ClearServer(s);
    return false;
  }
  s.port = NetGetBoundPort();
  s.channels.assign(static_cast<size_t>(slots), nullptr);
  s.pending.assign(static_cast<size_t>(slots), false);
  s.pendingSince.assign(static_cast<size_t>(slots), 0);
  s.nextSendTime = 0;
  LogPrint("port %d binded!\n", s.port);
  if (MainApp && level && *level) MainApp->RequestLevel(level);
  s.body.reset(new unsigned char[kServerBufferSize]);
  s.message.reset(new unsigned char[kServerBufferSize]);
  NetSetHandlerFactory(MakeManServer);
  NetDataReset();
  NetMasterSetAddress(gvMasterServerAddress.Str(), gvMasterServerPort.value);
  s.lastHeartbeat = 0;
  s.heartbeatSent = false;
  ServerListInit(s.port);
  SaveVarDelPrefix("");
  return true;
}

bool IsGameNetServer() {
  ServerState& s = Server();
  CheckText(NetIsServer(), "IsGameNetServer()");
  NetBusyScope busy;
  const double seconds = GameSeconds();
  if (!s.heartbeatSent || seconds > s.lastHeartbeat + gvHeartbeatTime.value) {
    s.heartbeatSent = true;
    s.lastHeartbeat = seconds;
    char beat[64];
    StrFormat(beat, sizeof beat, "HB=%d,%d:%d", kServerInfoMagic, 256, s.port);
    MasterSendString(beat);
  }
  ServerListPoll();
  uint32_t now = NetNowMs(), wait = 0;
  int due = PickDueChannel(now, &wait);
  if (MainApp && MainApp->IsDedicated()) {
    NetWaitForSocket(static_cast<int>(wait < 100 ? wait : 100));
    now = NetNowMs();
    due = PickDueChannel(now, &wait);
  }
  int received = kRetry;
  while (received == kRetry) received = ServerReceive(now);
  const int update = received >= 0 ? received : (due >= 0 && wait == 0 ? due : -1);
  if (MsgChannel* c = NetGetChannel(update))
    if (c->GetHandler()) c->GetHandler()->Update(now);
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i] && s.channels[i]->GetState() == NET_CHANNEL_CLOSED) DropSlot(static_cast<int>(i));
  ExpirePendingSlots();
  return received >= 0;
}

int NetServerSend(uint32_t now, int slot, int length, const void* body) {
  ServerState& s = Server();
  MsgChannel* channel = NetGetChannel(slot);
  if (!channel || static_cast<int32_t>(now - s.nextSendTime) < 0) return 0;
  const int sent = channel->Send(now, slot, length, body);
  if (gvServerDataRateLimit.value <= 512) gvServerDataRateLimit = 512;
  else if (gvServerDataRateLimit.value > 999999) gvServerDataRateLimit = 1000000;
  s.nextSendTime = now + static_cast<uint32_t>(static_cast<int64_t>(sent) * 1000 / gvServerDataRateLimit.value);
  return sent;
}

bool NetServerChangeLevel(const char* level) {
  if (!NetIsServer()) {
    LogPrint("Server not initialized.");
    return false;
  }
  NetServerResetCallbacks();
  if (MainApp) MainApp->RequestLevel(level);
  NetDataReset();
  const unsigned char reload = NET_MSG_RELOAD;
  NetSendToAll(&reload, 1);
  return true;
}

void NetSendToAll(const void* message, int length) {
  for (MsgChannel* c : Server().channels)
    if (c) c->QueueMessage(message, length);
}

void NetSendToAllExcept(const void* message, int length, int slot) {
  for (MsgChannel* c : Server().channels)
    if (c && !(c->GetHandler() && c->GetHandler()->GetSlot() == slot)) c->QueueMessage(message, length);
}

bool NetCloseServer(const char* level) {
  ServerState& s = Server();
  if (!NetIsServer() || NetRefusedWhileBusy("CloseServer")) return false;
  NetBusyScope closing;
  ServerListClose();
  NetDataFree();
  LogPrint("Closing server...\n");
  for (MsgChannel* c : s.channels)
    if (c) c->Disconnect();
  // Every channel keeps sending its goodbye until it closes (at its next
  // send after two seconds of silence); the loop sleeps between passes.
  // A clock that went back (a channel's last send in its future) cannot
  // hold the close beyond the longest wait it could need.
  const uint32_t base = NetNowMs(), start = TickCountMs();
  const uint32_t longest = NetGetSendPeriod() + kNetDisconnectSilence + 1000;
  for (bool open = true; open && TickCountMs() - start < longest; SleepMilliseconds(10)) {
    open = false;
    const uint32_t now = base + (TickCountMs() - start);
    for (size_t i = 0; i < s.channels.size(); ++i) {
      MsgChannel*& c = s.channels[i];
      if (!c) continue;
      if (c->GetState() == NET_CHANNEL_CLOSED || !c->KeepAlive(now, static_cast<int>(i))) {
        DropSlot(static_cast<int>(i));
        continue;
      }
      open = true;
    }
  }
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i]) DropSlot(static_cast<int>(i));
  s.channels.clear();
  s.pending.clear();
  s.pendingSince.clear();
  NetTransportStopServer();
  ClearServer(s);
  s.body.reset();
  s.message.reset();
  if (MainApp && level && *level) MainApp->RequestLevel(level);
  NetSetHandlerFactory(nullptr);
  return true;
}

bool ServerModifyUsrData(int id) {
  if (!NetIsServer()) {
    LogWarning("WARNING : ServerModifyUsrData() : Not server mode.\n");
    return false;
  }
  if (id >= 0 && id < NetMaxClients()) {
    MsgChannel* channel = NetGetChannel(id);
    if (!channel || !channel->GetHandler()) {
      LogWarning("WARNING : ServerModifyUsrData(%d) : Client does not exists.\n", id);
      return false;
    }
    channel->GetHandler()->SetLocalData();
    return true;
  }
  if (id >= kFirstPlayerId && id <= kLastPlayerId) {
    NetSendUsrDescriptor(id, true);
    return true;
  }
  LogWarning("WARNING : ServerModifyUsrData(%d) : Out of clients range.\n", id);
  return false;
}
