// Fusion: a small police officer turns into a Gear, and a Gear back into an
// officer. The two are found by name: "Police<suffix>" and "Gear<suffix>".
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/filesys/CallParams.h"
#include "game/global/Log.h"
#include "game/logic/Chars/GenCharLogic.h"
#include "game/logic/Police/IntPoliceLogic.h"
#include "game/logic/Police/PoliceReadings.h"

#include <cstdio>
#include <cstring>
#include <string>


namespace {

constexpr int kOfficerPrefix = 6; // "Police"
constexpr int kGearPrefix = 4;    // "Gear"
constexpr float kFusionRoom = 180.0f;
constexpr float kFusionRoomHeight = 145.0f;
constexpr int kFusionBlockers = 16;
constexpr float kFusionMoveTime = 0.01f;
constexpr float kFrozenClock = 0.001f;
constexpr int kFusionRenderEffect = 3;

// The prefix replaced by another; false for a name no longer than the prefix.
bool SwapPrefix(const char* name, int dropped, const char* prefix, char* out, int size) {
  // Emptied first, so that a false return leaves a valid empty string. With 6 characters dropped,
  // "Police_07" gives "Gear_07", while "Police" alone fails because nothing would follow the new
  // prefix. Only the length is tested here, not the characters that are dropped.
  out[0] = 0;
  if (!name || static_cast<int>(std::strlen(name)) <= dropped) return false;
  std::snprintf(out, static_cast<size_t>(size), "%s%s", prefix, name + dropped);
  return true;
}

bool HasFusionRoom(WalkChar* officer) {
  Vector3 centre = officer->GetPosition();
  centre.y += kFusionRoomHeight;
  Vector3 out;
  // Start and end are the same point, so this tests a resting sphere. Its centre is 145 above the
  // officer's position and its radius 180, so it reaches 35 below that position. The world is
  // tested first, then the entities in it.
  if (WorldSphereCollisionTest(&centre, &centre, kFusionRoom, &out, nullptr)) return false;
  Entity* hit = nullptr;
  return !g_World->TestSphere(officer, kFusionBlockers, centre, kFusionRoom, &hit, true, nullptr);
}

// What a Fusion takes from the officer, given back when no Gear appears.
struct OfficerSetAside {
  float radius;
  bool canUse, canView, invulnerable;
};

// The officer stands still, untouchable and out of everybody's way.
OfficerSetAside SetAside(WalkChar* officer) {
  // Read before the lines below overwrite them. The collision mask and the move time are not kept,
  // because GiveBack puts them to fixed values: enabled and 0.
  const OfficerSetAside kept{officer->Sphere().GetRadius(), officer->Arrow().ArrowCanUse,
                             officer->Arrow().ArrowCanView, officer->Invulnerable};
  officer->DisableCMask();
  officer->Sphere().SetRadius(0);
  officer->Arrow().ArrowCanUse = false;
  officer->Arrow().ArrowCanView = false;
  officer->Invulnerable = true;
  return kept;
}

// Undoes both SetAside and the hold that Fusion puts on the officer's movement. It writes to the
// officer, so the caller must know that he still exists.
void GiveBack(WalkChar* officer, const OfficerSetAside& kept) {
  officer->Move().SetMoveTime(0);
  officer->EnableCMask();
  officer->Sphere().SetRadius(kept.radius);
  officer->Arrow().ArrowCanUse = kept.canUse;
  officer->Arrow().ArrowCanView = kept.canView;
  officer->Invulnerable = kept.invulnerable;
}

// The Gear's look while it forms (a model-less Gear has none). A model has
// one render-effect parameter: the effect's level.
void SetFusionLook(WalkChar* gear, int effect, float level) {
  // Tested here so that callers can set or clear the look without asking about the model
  // themselves.
  if (!gear->GetModel()->HasModel()) return;
  gear->SetRenderEffect(effect);
  gear->SetRenderEffectParam(0, level);
}

} // namespace

bool cIntPoliceLogic::GearNameOf(const char* officerName, char* out, int size) {
  return SwapPrefix(officerName, kOfficerPrefix, "Gear", out, size);
}

bool cIntPoliceLogic::PoliceNameOf(const char* gearName, char* out, int size) {
  return SwapPrefix(gearName, kGearPrefix, "Police", out, size);
}

// Passes only a living walker whose AI may be repositioned, who is not locked by an effect and who
// is in one of four states: relaxed, alert, accusing or staying. An officer who is attacking, for
// example, is refused.
bool cIntPoliceLogic::CanFuse(Entity* officer) {
  if (!g_World || !police_readings::IsWalkerOf(officer, "Police")) return false;
  WalkChar* walker = static_cast<WalkChar*>(officer);
  cBaseLogic* logic = GetCharLogic(walker);
  cAIChar* ai = walker->GetCharAI();
  if (walker->Life <= 0 || !logic || !ai || !ai->IsRepositionEnabled() || logic->IsEffectLocked()) return false;
  const int s = logic->GetState();
  if (s != GENCHAR_RELAX && s != GENCHAR_ALERT && s != GENCHAR_ACUSE && s != GENCHAR_STAY) return false;
  char gear[kCounterpartNameSize];
  // The Gear's name must be free, since Fusion finds the new Gear by that name: an older entity
  // with the same name would be taken for it.
  if (!GearNameOf(walker->GetName(), gear, sizeof gear) || g_World->FindEntity(gear)) return false;
  return HasFusionRoom(walker);
}

// Creates the Gear beside the officer without removing him: on success both exist, he set aside
// and the Gear almost frozen, until Police2GearEnd deletes him and releases the Gear. Null means
// that no Gear was made.
WalkChar* cIntPoliceLogic::Fusion(Entity* officer) {
  if (!CanFuse(officer)) return nullptr;
  WalkChar* police = static_cast<WalkChar*>(officer);
  char name[kCounterpartNameSize];
  // The result needs no test, because CanFuse has just built the same name with the same buffer
  // size.
  GearNameOf(police->GetName(), name, sizeof name);
  // Checked before the officer is touched, so this exit has nothing to give back.
  if (!gvCreateGear.value.IsSet()) {
    LogError("ERROR: '%s' cannot turn into '%s': CreateGear is not bound\n", police->GetName(), name);
    return nullptr;
  }
  if (cActCtrl* ctrl = police->GetActCtrl()) ctrl->SetAction("Fusion", true, 1.0f);
  Vector3 angles;
  police->GetAng(angles);
  // The movement's goal is the place and angles he already has, which holds him there.
  police->Move().MovePos = police->GetPosition();
  police->Move().MoveAng = angles;
  police->Move().SetMoveTime(kFusionMoveTime);
  const OfficerSetAside kept = SetAside(police);
  // A copy, because the callback may delete the officer and his own name would go with him. The
  // failure path below needs it to look him up again.
  const std::string officerName = police->GetName();

  const Vector3 at = police->GetPosition();
  gvCreateGear.value.AddParamString(name);
  gvCreateGear.value.AddParamFloat(at.x);
  gvCreateGear.value.AddParamFloat(at.y);
  gvCreateGear.value.AddParamFloat(at.z);
  gvCreateGear.value.Execute();

  // The callback's own answer is not used. Success is judged by whether a walking character now
  // bears the expected name.
  Entity* made = g_World ? g_World->FindEntity(name) : nullptr;
  if (!made || !made->IsType("WalkChar")) {
    LogError("ERROR: CreateGear made no walking character '%s': '%s' stays an officer\n", name, officerName.c_str());
    // The callback may have removed the officer as well.
    Entity* still = g_World ? g_World->FindEntity(officerName.c_str()) : nullptr;
    // Only the pointers are compared, so nothing is read through one that may be dead. Another
    // entity that has taken over the name is left alone.
    if (still == police) GiveBack(police, kept);
    return nullptr;
  }
  WalkChar* gear = static_cast<WalkChar*>(made);
  SetFusionLook(gear, kFusionRenderEffect, 1.0f);
  gear->SetAng(angles);
  if (cActCtrl* ctrl = gear->GetActCtrl()) ctrl->SetAction("PostFusion", true, 1.0f);
  // Slowed to a thousandth and made invulnerable while it forms. Police2GearEnd must run to lift
  // both, or the Gear stays in this condition.
  gear->Clock().SetSpeed(kFrozenClock);
  gear->Invulnerable = true;
  return gear;
}

// Asks for a living Gear and a free officer name, such as "Police_07" for "Gear_07". Unlike
// CanFuse it tests neither the logic's state nor the room around the character.
bool cIntPoliceLogic::CanBecomePolice(Entity* gear) {
  if (!g_World || !police_readings::IsWalkerOf(gear, "Gear") || static_cast<WalkChar*>(gear)->Life <= 0) return false;
  char police[kCounterpartNameSize];
  return PoliceNameOf(gear->GetName(), police, sizeof police) && !g_World->FindEntity(police);
}

// Ends a Fusion from a script call carrying two names and a number. Only the first name, the
// officer's, decides what happens; the second name and the number appear in the error messages
// alone.
void cIntPoliceLogic::Police2GearEnd(cAbstractFile* params) {
  char officerName[kCounterpartNameSize] = "", second[kCounterpartNameSize] = "";
  CallParams in(params, "Police2GearEnd");
  in.Name(officerName);
  in.Name(second);
  const float time = in.Float();
  if (!in.Complete()) return;
  Entity* officer = g_World && *officerName ? g_World->FindEntity(officerName) : nullptr;
  if (!officer) {
    LogError("ERROR!:Police2GearEnd('%s','%s',%f):\n\tEntity Not found!\n", officerName, second, double(time));
    return;
  }
  char gearName[kCounterpartNameSize];
  // A name too short for a suffix skips the lookup and leaves gearName empty, so the message below
  // can still print it.
  Entity* gear = GearNameOf(officerName, gearName, sizeof gearName) ? g_World->FindEntity(gearName) : nullptr;
  if (!officer->IsType("WalkChar") || !gear || !gear->IsType("WalkChar")) {
    LogError("ERROR!:Police2GearEnd('%s','%s',%f):\n\tno walking officer with its Gear '%s'\n", officerName, second,
             double(time), gearName);
    return;
  }
  WalkChar* g = static_cast<WalkChar*>(gear);
  SetFusionLook(g, 0, 0);
  g->Clock().SetSpeed(1.0f);
  g->Invulnerable = false;
  // Deleted last, once the Gear has its normal look, clock and vulnerability back. This also frees
  // the officer's name, which CanBecomePolice requires for the way back.
  officer->Delete();
}
