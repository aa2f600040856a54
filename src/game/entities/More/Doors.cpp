// Doors: life-bearing entities whose action class has the actions "Open",
// "Opened", "Close" and "Closed". Bound as a door's OnObjSlot, a callback
// looks at who is near at every fixed step and opens or closes the door.
#include "game/entities/More/Doors.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/entities/WithLife.h"
#include "game/filesys/CallParams.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

enum DoorMode { kCloseWhenClear = 1, kOpenInFront = 2, kOpenBehind = 4, kOpenForPlayer0 = 8 };

// Who the query of one door pass found; valid within one UpdateDoor.
struct DoorPass {
  Vector3 position{0, 0, 0};
  float sinYaw = 0, cosYaw = 1;
  int mode = 0;
  bool front = false, back = false, playerFront = false, playerBack = false;
  // Whether the door opens for what was found; once it does, nothing found
  // later changes the pass (an open door is never closed by it).
  bool open = false;
  Entity* player0 = nullptr;
};
DoorPass pass;

// The doors of recent passes, each held by a weak link: a door's next pass
// finds it without the world's look-up by name, and a door deleted in
// between (by a script, or by a callback its own pass starts) empties its
// link. A slot holds the last door whose name fell into it; only
// life-bearing entities are held, so a held one needs no second look at its
// kind.
class DoorCache {
public:
  // The life-bearing entity of that name, or null.
  WithLife* Find(const char* name) {
    EntityLink& link = slots_[Slot(name)].door;
    Entity* door = link.Get();
    if (!door || std::strcmp(door->GetName(), name) != 0) {
      door = g_World->FindEntity(name);
      if (door && !door->IsType("WithLife")) door = nullptr;
      link.Set(door);
    }
    return static_cast<WithLife*>(door);
  }

private:
  static constexpr int kSlots = 16;
  // Door names of a level mostly differ in their last characters.
  static unsigned Slot(const char* name) {
    const size_t n = std::strlen(name);
    unsigned h = static_cast<unsigned>(n);
    for (size_t i = n > 3 ? n - 3 : 0; i < n; ++i) h = h * 31 + static_cast<unsigned char>(name[i]);
    return h % kSlots;
  }

  struct Held {
    EntityLink door{this};
  };
  Held slots_[kSlots];
};
DoorCache doors;

struct DoorArgs {
  char name[128] = "";
  float step = 0;
};

// False (logged for `native`) for a stream without the name and the step.
bool ReadDoorArgs(cAbstractFile* params, const char* native, DoorArgs& a) {
  CallParams in(params, native);
  in.Name(a.name);
  a.step = in.Float();
  return in.Complete();
}

Entity* Player0() {
  Entity* player = g_World ? g_World->GetPlayer(0) : nullptr;
  if (player) CheckText(player->IsType("WithLife"), "UsrEntities[i]->IsType(\"WithLife\")");
  return player;
}

// A door is a life-bearing entity with an action controller; anything else
// named as one is passed over quietly.
cActCtrl* DoorControl(WithLife* door) { return door ? door->GetActCtrl() : nullptr; }

float DoorRadius(cActCtrl& ctrl) { return ctrl.GetClass() ? ctrl.GetClass()->settings.wRadius : 60.0f; }

bool PlayingAny(cActCtrl& ctrl, const char* a, const char* b, const char* c = nullptr) {
  return ctrl.IsPlaying(a) || ctrl.IsPlaying(b) || (c && ctrl.IsPlaying(c));
}

void Play(cActCtrl& ctrl, const char* action, const char* loop) {
  ctrl.SetAction(action, false, 1.0f);
  ctrl.SetDefLoop(loop, false);
}

// Walking characters (but a "GateKeeper"), player 0's entity and ships with
// an AI count; other entities pass unseen.
bool Counts(Entity* e, bool isPlayer0) {
  if (isPlayer0) return true;
  if (e->IsType("WalkChar")) {
    cActCtrl* ctrl = static_cast<WithLife*>(e)->GetActCtrl();
    const char* className = ctrl && ctrl->GetClass() ? ctrl->GetClass()->GetName() : "";
    return strcmp(className, "GateKeeper") != 0;
  }
  return e->IsType("Car") && e->GetAI() != nullptr;
}

void DoorQueryVisitor(Entity* e, void*) {
  if (pass.open) return;
  const bool isPlayer0 = e == pass.player0;
  if (!isPlayer0 && pass.front && pass.back) return;
  const Vector3& p = e->GetPosition();
  // In front when the bearing atan2(dx, dz) - pi / 2 + yaw, wrapped, is
  // positive: when its sine is, without an arc tangent per entity.
  const float dx = p.x - pass.position.x, dz = p.z - pass.position.z;
  const bool front = dx * pass.sinYaw - dz * pass.cosYaw > 0;
  // Another entity on a side already taken changes nothing: only player 0
  // has flags of its own.
  if (!isPlayer0 && (front ? pass.front : pass.back)) return;
  if (!Counts(e, isPlayer0)) return;
  if (front) {
    pass.front = true;
    pass.playerFront |= isPlayer0;
  } else {
    pass.back = true;
    pass.playerBack |= isPlayer0;
  }
  const int mode = pass.mode;
  pass.open = ((mode & kOpenInFront) && pass.front) || ((mode & kOpenForPlayer0) && pass.playerFront) ||
              ((mode & kOpenForPlayer0) && pass.playerBack) || ((mode & kOpenBehind) && pass.back);
}

void UpdateDoor(cAbstractFile* params, const char* native, int mode) {
  DoorArgs args;
  if (!ReadDoorArgs(params, native, args) || !g_World) return;
  Entity* player = Player0();
  if (gvIsMapOutDoor.value != 0 && !player) return;
  WithLife* door = doors.Find(args.name);
  cActCtrl* ctrl = DoorControl(door);
  if (!ctrl) return;
  pass = DoorPass();
  pass.mode = mode;
  pass.player0 = player;
  door->GetPos(pass.position);
  Vector3 angles;
  door->GetAng(angles);
  pass.sinYaw = std::sin(angles.y);
  pass.cosYaw = std::cos(angles.y);
  g_World->SphereVisit(CMASK_VEHICLE | CMASK_WALKER, pass.position, DoorRadius(*ctrl), true, DoorQueryVisitor, nullptr);
  if (pass.open && !PlayingAny(*ctrl, "Open", "Opened", "Close")) {
    Play(*ctrl, "Open", "Opened");
    return;
  }
  if ((mode & kCloseWhenClear) && !pass.front && !pass.back && !PlayingAny(*ctrl, "Open", "Close", "Closed"))
    Play(*ctrl, "Close", "Closed");
}

void AutoDoorSlot(cAbstractFile* params) {
  UpdateDoor(params, "AutoDoorSlot", kCloseWhenClear | kOpenInFront | kOpenBehind);
}
void AutoDoorUsrSlot(cAbstractFile* params) { UpdateDoor(params, "AutoDoorUsrSlot", kCloseWhenClear | kOpenForPlayer0); }
void CloseDoorSlot(cAbstractFile* params) { UpdateDoor(params, "CloseDoorSlot", kCloseWhenClear); }
void FrontDoorSlot(cAbstractFile* params) { UpdateDoor(params, "FrontDoorSlot", kCloseWhenClear | kOpenInFront); }
void BackDoorSlot(cAbstractFile* params) { UpdateDoor(params, "BackDoorSlot", kCloseWhenClear | kOpenBehind); }

// Opens by player 0's distance alone; once it has closed the door it lets go
// of it until a script binds it again.
void Usr0AutoDoorSlot(cAbstractFile* params) {
  DoorArgs args;
  if (!ReadDoorArgs(params, "Usr0AutoDoorSlot", args)) return;
  Entity* player = Player0();
  if (!player) return;
  WithLife* door = doors.Find(args.name);
  cActCtrl* ctrl = DoorControl(door);
  if (!ctrl) return;
  const float r = static_cast<WithLife*>(player)->Sphere().GetRadius() + DoorRadius(*ctrl);
  Vector3 d, p;
  door->GetPos(d);
  player->GetPos(p);
  d.Sub(d, p);
  if (r * r > d.LengthSq()) {
    if (!PlayingAny(*ctrl, "Open", "Opened")) Play(*ctrl, "Open", "Opened");
  } else if (!PlayingAny(*ctrl, "Close", "Closed")) {
    Play(*ctrl, "Close", "Closed");
    door->ObjSlot().SetNative(nullptr);
  }
}

void ChangeDoorState(cAbstractFile* params) {
  char name[128] = "", state[128] = "";
  float number = 0;
  CallParams in(params, "ChangeDoorState");
  in.Name(name);
  in.Name(state);
  number = in.Float();
  if (!in.Complete()) return;
  Entity* door = *name && g_World ? g_World->FindEntity(name) : nullptr;
  if (!door || !door->IsType("Obj")) {
    LogError("ERROR : ChangeDoorState('%s','%s',%f): no such door\n", name, state, number);
    return;
  }
  if (strcasecmp(state, "off") == 0) static_cast<Obj*>(door)->SetStaticMapCollision(false);
  else if (strcasecmp(state, "on") == 0) static_cast<Obj*>(door)->SetStaticMapCollision(true);
  else LogWarning("ChangeDoorState('%s','%s',%f): unknow state.\n", name, state, number);
}

} // namespace

void RegisterDoorCallbacks() {
  static NativeCallback callbacks[] = {
      {"AutoDoorSlot", AutoDoorSlot},         {"AutoDoorUsrSlot", AutoDoorUsrSlot},
      {"CloseDoorSlot", CloseDoorSlot},       {"FrontDoorSlot", FrontDoorSlot},
      {"BackDoorSlot", BackDoorSlot},         {"Usr0AutoDoorSlot", Usr0AutoDoorSlot},
      {"ChangeDoorState", ChangeDoorState},
  };
  (void)callbacks;
}
