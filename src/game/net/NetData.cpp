#include "game/net/NetData.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActClassList.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/Vehicle/Car.h"
#include "game/filesys/PackNames.h"
#include "game/global/AppState.h"
#include "game/global/Check.h"
#include "game/global/HeapString.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/net/MsgChannel.h"
#include "game/net/Net.h"
#include "game/net/NetClientControl.h"
#include "game/net/NetGVars.h"
#include "game/net/NetMaster.h"
#include "game/net/NetMessages.h"
#include "game/net/NetTransport.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

#include <cstring>
#include <strings.h>

namespace {

void RunMasterCommand(const char* text) {
  cPy_Function& f = gvMasterCommandFunc.value;
  if (!f.IsSet()) return;
  f.AddParamString(text);
  f.Execute();
}

Car* NetShip(int id) {
  char name[16];
  StrFormat(name, sizeof name, "net%d", id);
  Entity* e = g_World ? g_World->FindEntity(name) : nullptr;
  return e && e->IsType("Car") ? static_cast<Car*>(e) : nullptr;
}

// A name the resource table took while this program serves: every client
// gets it at once.
void SendNewResource(int index) {
  if (!NetIsServer()) return;
  unsigned char message[64];
  NetMessageWriter out(message, sizeof message);
  out.U8(NET_MSG_RESOURCES);
  NetWriteResources(out, index, 1);
  NetSendToAll(message, out.Length());
  LogDetail("Send resource (%d)'%s' to all.\n", index, NetResourceSlot(index));
}

const bool g_sessionAnswers = [] {
  NetSessionAnswers answers;
  answers.isServer = NetServerRunning;
  answers.isClient = NetClientRunning;
  answers.numConnected = NetConnectedPeers;
  answers.resourceAdded = SendNewResource;
  SetNetSessionAnswers(answers);
  return true;
}();

} // namespace

void NetDataReset() {
  ClearNetResources();
  ResetNetNames();
  gvServerType.SetFlag(GVF_READONLY, NetIsServer() || NetIsClient());
  NetSetMasterTextHandler(RunMasterCommand);
}

void NetDataFree() {
  ClearNetResources();
  gvServerType.SetFlag(GVF_READONLY, false);
}

void NetWriteResources(NetMessageWriter& out, int first, int count) {
  out.U16(first);
  out.U8(count);
  for (int i = first; i < first + count; ++i) out.LongString(NetResourceSlot(i), kNetResourceNameMax);
}

bool NetReadResources(NetMessageReader& in) {
  const int first = in.U16();
  const int count = in.U8();
  if (!in.Ok() || first + count > kNetResources) return false;
  for (int i = first; i < first + count; ++i) {
    char name[kNetResourceNameMax + 1];
    in.LongString(name, kNetResourceNameMax);
    if (!in.Ok()) return false;
    if (*NetResourceSlot(i)) {
      cPy_Function& del = gvClientDelRes.value;
      if (del.IsSet()) {
        del.AddParamInt(i);
        del.AddParamString(NetResourceSlot(i));
        del.Execute();
      }
      SetNetResourceSlot(i, "");
    }
    if (!*name) continue;
    SetNetResourceSlot(i, name);
    cPy_Function& add = gvClientAddRes.value;
    if (add.IsSet()) {
      add.AddParamInt(i);
      add.AddParamString(name);
      add.Execute();
    }
  }
  return true;
}

void NetSendResourceTable(MsgChannel& channel) {
  const int most = gvNetMaxResourcesSend.value > 0 ? gvNetMaxResourcesSend.value : 1;
  int position = 0;
  while (position < kNetResources) {
    int first = position;
    while (first < kNetResources && !*NetResourceSlot(first)) ++first;
    if (first >= kNetResources) break;
    int last = first, index = first + 1, empties = 0;
    for (; index < kNetResources && last - first < most && empties <= 16; ++index) {
      if (*NetResourceSlot(index)) {
        last = index;
        empties = 0;
      } else {
        ++empties;
      }
    }
    unsigned char message[kServerBufferSize];
    NetMessageWriter out(message, sizeof message);
    out.U8(NET_MSG_RESOURCES);
    NetWriteResources(out, first, last - first + 1);
    channel.QueueMessage(message, out.Length());
    position = last + 1;
  }
}

void NetWriteUsrDescriptor(NetMessageWriter& out, Car& ship) {
  out.ShortString(ship.PlayerName, kNetPlayerNameMax);
  out.ShortString(ship.GetModelName());
  out.U16(ship.MaxLife);
  for (int slot = 0; slot < 4; ++slot) {
    const char* motor = ship.Motors().GetMotor(slot);
    out.ShortString(motor ? motor : "");
  }
  const char* pilot = ship.GetPilotName(0);
  out.ShortString(pilot ? pilot : "");
  out.ShortString(ship.Weapons().GetWeapList());
  out.I32(ship.GetTeam());
}

bool NetIsSafeDataName(const char* name) { return !*name || IsSafeRelativeName(name); }

bool NetReadUsrDescriptor(NetMessageReader& in, Car* ship) {
  char player[kNetPlayerNameMax + 1], model[256], motors[4][256], pilot[256], weapons[256];
  in.ShortString(player, kNetPlayerNameMax);
  in.ShortString(model, 255);
  const int maxLife = in.U16();
  for (auto& motor : motors) in.ShortString(motor, 255);
  in.ShortString(pilot, 255);
  in.ShortString(weapons, 255);
  const int team = in.I32();
  if (!in.Ok()) return false;
  if (!ship) return true;
  bool safe = NetIsSafeDataName(model) && NetIsSafeDataName(pilot);
  for (auto& motor : motors) safe = safe && NetIsSafeDataName(motor);
  if (!safe) {
    LogError("ERROR : ship data of '%s' refused: a model name leaves the data folder\n", ship->GetName());
    return true;
  }
  StrCopy(ship->PlayerName, player, sizeof ship->PlayerName);
  cActClass* actions = *model && ActClassList ? ActClassList->GetClass(model) : nullptr;
  if (actions) {
    ship->SetActCtrl(model);
    if (cActCtrl* ctrl = ship->GetActCtrl())
      for (cAction* a = actions->GetFirstAction(); a; a = a->next) ctrl->PlayAction(a, false, true, 1.0f);
  } else if (*model) {
    ship->SetModel(model, 1, 1, 1, 0);
  }
  ship->MaxLife = maxLife;
  for (int slot = 0; slot < 4; ++slot) ship->Motors().SetMotor(slot, motors[slot], 1, 1, 1);
  ship->SetPilot(0, pilot, 1, 1, 1);
  ship->Weapons().SetWeapList(weapons);
  ship->Arrow().TgType = team;
  return true;
}

void NetWriteUsrDescriptorOf(NetMessageWriter& out, int id) {
  Car* ship = NetShip(id);
  CheckText(ship, "(e!=NULL) && e->IsType(TYEN_VEHICLE)");
  out.U16(1);
  out.U16(id);
  NetWriteUsrDescriptor(out, *ship);
}

Entity* NetWriteUsrDescriptorRun(NetMessageWriter& out, Entity* first) {
  unsigned char* count = out.Data() + out.Length();
  out.U16(0);
  int written = 0;
  Entity* e = first;
  for (; e && written < gvNetMaxPlayersInitSend.value; e = e->GetNextInSlot()) {
    if (!e->IsType("Car") || NetIdFromName(e->GetName()) < 0) continue;
    out.U16(NetIdFromName(e->GetName()));
    NetWriteUsrDescriptor(out, *static_cast<Car*>(e));
    ++written;
  }
  if (out.Ok()) {
    count[0] = static_cast<unsigned char>(written & 0xFF);
    count[1] = static_cast<unsigned char>(written >> 8);
  }
  return e;
}

bool NetReadUsrDescriptors(NetMessageReader& in) {
  const int count = in.U16();
  for (int i = 0; i < count && in.Ok(); ++i) {
    const int id = in.U16();
    Car* ship = in.Ok() ? NetShip(id) : nullptr;
    if (!ship && in.Ok()) {
      char name[16];
      StrFormat(name, sizeof name, "net%d", id);
      LogError("Quite Strange: Entity %s was created in Netdata:ReadUsrDescriptor()\n", name);
    }
    // The descriptor of an unknown ship is read and dropped, so that the
    // entries after it stay in step.
    if (!NetReadUsrDescriptor(in, ship) || !ship) continue;
    cPy_Function& f = gvClientSetConfig.value;
    if (!f.IsSet()) continue;
    const char* motor[4];
    for (int slot = 0; slot < 4; ++slot) motor[slot] = ship->Motors().GetMotor(slot);
    const char* pilot = ship->GetPilotName(0);
    f.AddParamString(ship->GetName());
    f.AddParamString(ship->GetModelName());
    f.AddParamInt(ship->MaxLife);
    f.AddParamString(ship->PlayerName);
    f.AddParamString(pilot ? pilot : "");
    for (const char* m : motor) f.AddParamString(m ? m : "");
    f.AddParamString(ship->Weapons().GetWeapList());
    f.AddParamInt(ship->GetTeam());
    f.Execute();
  }
  return in.Ok();
}

void NetSendUsrDescriptor(int id, bool toAll) {
  if (!NetShip(id)) {
    LogError("ERROR : no ship 'net%d' to describe to the clients\n", id);
    return;
  }
  unsigned char message[kServerBufferSize];
  NetMessageWriter out(message, sizeof message);
  out.U8(NET_MSG_USERS);
  NetWriteUsrDescriptorOf(out, id);
  if (toAll) NetSendToAll(message, out.Length());
  else NetSendToAllExcept(message, out.Length(), id);
}
