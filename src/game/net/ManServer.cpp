/*
 * Runs the server's end of one client's connection. The constructor creates the client's car and
 * queues the level and the resource table; the client's configuration then reaches TakeConfig,
 * which names the player, runs the join callback and sends the user descriptors. From then on
 * OnReceive applies the state the client reports to its car, and Update sends entity records back.
 * The car is looked up by name through ClientShip at each use, because it can vanish or be
 * replaced between calls.
 */
#include "game/net/ManServer.h"

#include "game/entities/Obj.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetData.h"
#include "game/net/NetEntityRecords.h"
#include "game/net/NetGVars.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstring>

namespace {

// Shared by the sessions of all clients, so its contents must not be relied on from one call to
// the next.
unsigned char g_serverBuffer[kServerBufferSize];

} // namespace

NetSession* MakeManServer(MsgChannel* channel, int slot) { return new ManServer(channel, slot); }

ManServer::ManServer(MsgChannel* channel, int slot) : NetSession(channel, slot) {
  LogNotice("Creating new client!\n");
  CreateClientEntity();
}

// Null when there is no world, no entity of that name, or one that is not a car; callers have to
// test for it.
Car* ManServer::ClientShip() const {
  Entity* e = g_World ? g_World->FindEntity(entity_) : nullptr;
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}

// Runs at connection and again for a repeated configuration. An existing car of the right name is
// kept; otherwise one is created. Without a usable car the function returns early, and the level
// and resource messages are not queued either.
void ManServer::CreateClientEntity() {
  // Starts the run of full updates again, since the client has to learn every entity anew.
  updateCount_ = 0;
  StrFormat(entity_, sizeof entity_, "net%d", slot_);
  if (!g_World) return;
  Entity* e = g_World->FindEntity(entity_);
  if (e) {
    LogWarning("WARNING : Entity '%s' allready exists \n", entity_);
    // A script may have given the name to another kind.
    if (!e->IsType("Car")) {
      LogError("ERROR : '%s' is a %s, not a ship: the client gets no ship\n", entity_, e->GetType());
      return;
    }
  } else {
    e = g_World->CreateEntity(entity_, 0, 0, 0, "Car");
  }
  if (!e) return;
  auto* ship = static_cast<Car*>(e);
  ship->GetNetState();
  ship->SetActive(false);
  CheckText(std::strcmp(entity_, e->GetName()) == 0, "strcmp(ClientEntity,e->GetName())==0");
  NetMessageWriter out(g_serverBuffer, sizeof g_serverBuffer);
  out.U8(NET_MSG_LEVEL);
  out.ShortString(MainApp ? MainApp->GetCurrentLevel() : "");
  out.ShortString(gvServerType.Str());
  channel_->QueueMessage(out.Data(), out.Length());
  NetSendResourceTable(*channel_);
}

void ManServer::OnReceive(const unsigned char* body, int bodyLength, const unsigned char* message,
                          int messageLength) {
  Car* ship = ClientShip();
  // The client flies its own ship: its state is taken as it reports it
  // (the records' readers bound every value).
  if (ship && bodyLength > 0) {
    cFileMem stream(const_cast<unsigned char*>(body), bodyLength, false);
    stream.SetBuffer(const_cast<unsigned char*>(body), bodyLength, false, bodyLength);
    stream.Open("body", FILE_MODE_READ);
    ship->ReadNetData(&stream, 0);
  }
  if (messageLength < 1) return;
  const int kind = message[0];
  // Without a ship only a repeated configuration is accepted, because handling it can create the
  // ship.
  if (!ship && kind != NET_MSG_RECONFIG) return;
  bool ok = true;
  switch (kind) {
  case NET_MSG_CONFIG:
  // TakeConfig logs a malformed message itself, so ok stays true.
  case NET_MSG_RECONFIG: TakeConfig(message, messageLength, kind == NET_MSG_RECONFIG); break;
  case NET_MSG_GOODBYE: LogNotice("Goodbye recived!\n"); break;
  case NET_MSG_CHAT:
  case NET_MSG_USR_STRING: {
    NetMessageReader in(message + 1, messageLength - 1);
    char text[kNetTextMax + 1];
    in.ShortString(text, kNetTextMax);
    ok = in.Ok();
    if (ok) NetRunStringCallback(kind == NET_MSG_CHAT ? gvOnChatString.value : gvOnUsrString.value, slot_, text);
    break;
  }
  // The next five updates are written in full.
  case NET_MSG_FULL_DATA: updateCount_ = 0; break;
  default: ok = false; break;
  }
  if (!ok) LogError("ERROR : message of kind %d from client %d dropped: it is malformed\n", kind, slot_);
}

void ManServer::TakeConfig(const unsigned char* message, int length, bool again) {
  NetMessageReader in(message + 1, length - 1);
  // Read into a local first, so a malformed message leaves config_ unchanged.
  NetShipConfig config;
  if (!config.Read(in)) {
    LogError("ERROR : configuration from client %d dropped: it is malformed\n", slot_);
    return;
  }
  config_ = config;
  // Has to come before ClientShip, which would otherwise miss the car created here.
  if (again) CreateClientEntity();
  Car* ship = ClientShip();
  if (!ship) return;
  // Set before the join callback, so the script already sees the player's name on the ship.
  StrCopy(ship->PlayerName, config_.player, sizeof ship->PlayerName);
  config_.RunCallback(gvOnClientJoin.value, entity_);
  SendUsers(true);
}

void ManServer::SendUsers(bool initial) {
  if (initial && g_World) {
    Entity* e = g_World->GetFirstEntity();
    // Each pass fills one message and returns the entity to continue from, or null at the end. At
    // least one message is queued, even for a world without entities.
    do {
      NetMessageWriter out(g_serverBuffer, sizeof g_serverBuffer);
      out.U8(NET_MSG_USERS);
      e = NetWriteUsrDescriptorRun(out, e);
      channel_->QueueMessage(out.Data(), out.Length());
    } while (e);
  }
  if (ClientShip()) NetSendUsrDescriptor(slot_, !initial);
}

void ManServer::Update(uint32_t now) {
  // Updates with a count of 0 to 4 are full; then the count stays at 5 until something resets it.
  const bool full = updateCount_ < 5;
  if (full) ++updateCount_;
  Car* ship = ClientShip();
  // Without a ship the records are written relative to the origin.
  Vector3 reference{0, 0, 0};
  if (ship) ship->GetPos(reference);
  const int length = NetWriteEntityRecords(g_serverBuffer, sizeof g_serverBuffer, entity_, reference, full);
  NetServerSend(now, slot_, length, g_serverBuffer);
}

// Takes the configuration from the ship as it now is, the reverse of TakeConfig, and sends out
// only this client's descriptor.
void ManServer::SetLocalData() {
  Car* ship = ClientShip();
  if (!ship) {
    LogError("ERROR : SetLocalData(): the client's ship '%s' is gone\n", entity_);
    return;
  }
  LogPrint("SetLocalData()->%s\n", entity_);
  config_.FromShip(*ship);
  SendUsers(false);
}

ManServer::~ManServer() {
  // The exit callback runs while the ship still exists, so a script can look it up by the name it
  // is given. Only afterwards are the other clients told and the ship deleted.
  cPy_Function& exit = gvOnClientExit.value;
  if (exit.IsSet()) {
    exit.AddParamString(entity_);
    exit.AddParamString(config_.model);
    exit.AddParamString(config_.player);
    exit.Execute();
  }
  // The slot travels as a single byte, which HandleMessage on the client reads back with U8.
  const unsigned char remove[2] = {NET_MSG_REMOVE_PLAYER, static_cast<unsigned char>(slot_)};
  NetSendToAllExcept(remove, sizeof remove, slot_);
  if (Car* ship = ClientShip()) ship->Delete();
  else LogWarning("WARNING : Player without entity '%s' disconected...\n", entity_);
  LogPrint("Client %s disconected!\n", entity_);
}
