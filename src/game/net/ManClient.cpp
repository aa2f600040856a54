/*
 * Runs the client's end of a connection: it queues the player's ship configuration on joining,
 * then exchanges state with the server through the channel. OnReceive hands the body of a packet
 * to ReadRecords, which creates and updates the world's entities, and the message to
 * HandleMessage. ReadRecords also learns which car is the player's own and keeps its name; until
 * then Update sends no state. Entities are looked up by name at each use, so none is held by
 * pointer between calls.
 */
#include "game/net/ManClient.h"

#include "game/entities/NetStream.h"
#include "game/entities/Obj.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/FileMem.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetData.h"
#include "game/net/NetGVars.h"
#include "game/net/NetShipConfig.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

namespace {

// Scratch space shared by SendConfig and Update; what one writes lasts only until the next of them
// runs.
unsigned char g_clientBuffer[kClientBufferSize];

void RunEntityCallback(cPy_Function& f, const char* entity, const char* resource) {
  if (!f.IsSet()) return;
  f.AddParamString(entity);
  f.AddParamString(resource);
  f.Execute();
}

} // namespace

NetSession* MakeManClient(MsgChannel* channel, int slot) { return new ManClient(channel, slot); }

ManClient::ManClient(MsgChannel* channel, int slot) : NetSession(channel, slot) {
  LogPrint("Try to server\n");
  // In a constructor this virtual call runs ManClient's own version, even for a derived class that
  // overrides it.
  SendConfig(NET_MSG_CONFIG);
}

ManClient::~ManClient() { LogPrint("disconected!\n"); }

// Reads the player's settings afresh each time. The kind tells the server whether this is the
// first configuration or, after a reload, a repeated one that needs a new ship.
void ManClient::SendConfig(int kind) {
  NetShipConfig config;
  config.FromPlayerSettings();
  NetMessageWriter out(g_clientBuffer, sizeof g_clientBuffer);
  out.U8(kind);
  config.Write(out);
  channel_->QueueMessage(out.Data(), out.Length());
}

void ManClient::Update(uint32_t now) {
  Entity* e = *ownVehicle_ && g_World ? g_World->FindEntity(ownVehicle_) : nullptr;
  if (!e || !e->IsType("Car")) {
    // Send is called even with no car to report, so the channel gets its turn at every update.
    channel_->Send(now, 0, 0, nullptr);
    return;
  }
  cFileMem stream(g_clientBuffer, sizeof g_clientBuffer, false);
  stream.Open("body", FILE_MODE_WRITE | FILE_MODE_CREATE);
  static_cast<Car*>(e)->WriteNetData(0, &stream, 0);
  // The stream writes straight into the buffer, and its position is the number of bytes written.
  channel_->Send(now, 0, stream.GetPos(), g_clientBuffer);
}

void ManClient::OnReceive(const unsigned char* body, int bodyLength, const unsigned char* message, int messageLength) {
  // The head of the records takes 4 bytes, so a body has to be longer to hold any record.
  if (bodyLength > 4 && (AppNetFlags() & kNetClient)) ReadRecords(body, bodyLength);
  if (messageLength >= 1) HandleMessage(message, messageLength);
}

// The body holds the index of the client's own record and the record count, then for each record
// an id, a resource number and data whose length only the object's own reader knows. One record
// that cannot be read therefore ends the whole pass.
void ManClient::ReadRecords(const unsigned char* body, int length) {
  cFileMem stream(const_cast<unsigned char*>(body), length, false);
  stream.SetBuffer(const_cast<unsigned char*>(body), length, false, length);
  stream.Open("records", FILE_MODE_READ);
  NetReader head(&stream);
  const int ownIndex = head.Get<uint16_t>();
  const int count = head.Get<uint16_t>();
  for (int i = 0; i < count; ++i) {
    NetReader field(&stream);
    const int id = field.Get<uint16_t>();
    const int resource = field.Get<uint8_t>();
    if (!field.Ok()) {
      LogError("ERROR : entity records from the server cut short\n");
      return;
    }
    char name[16];
    NetEntityName(name, id);
    Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
    // Noted before the entity is made below, so that ReadNetData and the last callback can tell a
    // new one.
    const bool created = !e;
    const char* resourceName = nullptr;
    // Ids above kLastPlayerId are made by a script, which is expected to create an entity of this
    // name; the lower ones are players and become cars directly.
    if (!e && id > kLastPlayerId) {
      resourceName = NetResourceName(resource);
      if (resourceName) {
        RunEntityCallback(gvClientCreate.value, name, resourceName);
        e = g_World ? g_World->FindEntity(name) : nullptr;
      }
    } else if (!e && g_World) {
      e = g_World->CreateEntity(name, 0, 0, 0, "Car");
      if (i == ownIndex && e) {
        StrCopy(ownVehicle_, e->GetName(), sizeof ownVehicle_);
        cPy_Function& f = gvClientSetPlayer.value;
        if (f.IsSet()) {
          f.AddParamString(e->GetName());
          f.Execute();
        }
      }
    }
    Obj* o = e && e->IsType("Obj") ? static_cast<Obj*>(e) : nullptr;
    if (!o || !o->GetReplicationState()) {
      channel_->RequestFullData();
      return;
    }
    o->ReadNetData(&stream, created);
    // A refused record leaves the place of the next one unknown.
    if (*o->GetReplicationState()->RefusalReason()) return;
    // Runs after the record has been read, so the script finds the entity with its received state.
    if (created && resourceName) RunEntityCallback(gvClientAfterCreate.value, name, resourceName);
  }
}

void ManClient::HandleMessage(const unsigned char* message, int length) {
  NetMessageReader in(message + 1, length - 1);
  bool ok = true;
  switch (message[0]) {
  case NET_MSG_LEVEL: {
    char level[256], type[256];
    in.ShortString(level, 255);
    in.ShortString(type, 255);
    // The level name comes from the network and is used only if it passes the name check.
    ok = in.Ok() && NetIsSafeDataName(level);
    if (!ok) break;
    if (MainApp) MainApp->RequestLevel(level);
    gvServerType.value.Assign(type);
    break;
  }
  case NET_MSG_RESOURCES: ok = NetReadResources(in); break;
  case NET_MSG_GOODBYE: break;
  case NET_MSG_CHAT:
  case NET_MSG_USR_STRING: {
    char text[kNetTextMax + 1];
    in.ShortString(text, kNetTextMax);
    ok = in.Ok();
    // The server passes the sender's slot here; the client passes -1.
    if (ok) NetRunStringCallback(message[0] == NET_MSG_CHAT ? gvOnChatString.value : gvOnUsrString.value, -1, text);
    break;
  }
  case NET_MSG_USERS: ok = NetReadUsrDescriptors(in); break;
  case NET_MSG_REMOVE_PLAYER: {
    const int slot = in.U8();
    ok = in.Ok();
    char name[16];
    // Builds the same name the server gives a client's ship, for example net3 for slot 3.
    StrFormat(name, sizeof name, "net%d", slot);
    Entity* e = ok && g_World ? g_World->FindEntity(name) : nullptr;
    if (e && e->IsType("Car")) e->Delete();
    break;
  }
  case NET_MSG_RELOAD:
    SendConfig(NET_MSG_RECONFIG);
    NetClientResetCallbacks();
    NetDataReset();
    break;
  default: ok = false; break;
  }
  if (!ok) LogError("ERROR : message of kind %d from the server dropped: it is malformed\n", message[0]);
}
