/*
 * Drives the dtritus's lunge from the button press to the return of control. The press starts the
 * action and locks out the user; DtritusHitEvent then searches a sphere ahead, and DtritusKillStep
 * handles each character found. DtritusEndEvent undoes what the lunge changed: the motion, the
 * slow motion, the control lock and the camera speeds. The query passes on only its victims, so
 * the attacker travels in g_dtritusMe, which must be set before the query starts.
 */
#include "game/entities/Char/Type/Dtritus.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/Char/Type/Killer.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/input/Rumble.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/DTritusAttack.h"
#include "game/world/FX/Chars/DTritusKill.h"
#include "game/world/World.h"

#include <cmath>

using namespace char_kinds;
using namespace killer_kinds;

GVarString gvFXDTritusAttackFile("FXDTritusAttackFile", 0, "Models/GFX/DTritus/Attack.M3D",
                                 "Default Model for DTritus Attack Effect");
GVarString gvFXDTritusKillFile("FXDTritusKillFile", 0, "Models/GFX/DTritus/Kill.M3D",
                               "Default Model for DTritus Kill Effect");
GVarFloat gvDTritusHitTimeSpeed("DTritusHitTimeSpeed", 0, 0.05f, "DTritus Effect Time");
GVarFloat gvDTritusHitTimeFader("DTritusHitTimeFader", 0, 0.2f, "DTritus Effect Time");

namespace {

constexpr int kDtritusLungeMask = 16; // R
constexpr float kDtritusAttackLife = 0.8f, kDtritusKillLife = 1.0f;
constexpr float kDtritusQuarter = 0.7853982f, kDtritusPi = 3.1415927f;

// The dtritus while its lunge's query runs, held weakly.
struct DtritusLunge {
  EntityLink dtritus{this};
};
DtritusLunge g_dtritusMe;

void DtritusActionPress(cAbstractFile* params) {
  WalkChar* d = KillerPress(params, "DtritusActionPress");
  if (!d) return;
  // Failure is the default ending, queued before the lunge starts; DtritusKillStep replaces it
  // with one of the "ActionOK" loops once somebody is killed.
  SetDefLoop(d, "ActionFail", false);
  SetAction(d, "Action", false, 1.0f);
  SetEnergy(d, GetEnergy(d) - 1);
  // The user stays locked out until DtritusEndEvent gives control back.
  d->Control().SetIgnoreUsrControl(true);
  if (d->IsStrafeMode()) d->DisplAng = 0;
}

void FXDTritusAttack(cAbstractFile* params) {
  WalkChar* d = ReadActor(params, "FXDTritusAttack");
  if (!d) return;
  if (auto* fx = StartPooled<cFXDTritusAttack>(gvFXDTritusAttackFile.Str(), kDtritusAttackLife, [](PoolObject&) {})) {
    GetRumble(0).Set(0, 0.5f, 1.0f);
    fx->SetDTritus(d);
  }
}

// A character the lunge meets; a dead one is killed and counted again.
void DtritusKillStep(cAbstractFile* params) {
  auto* d = static_cast<WalkChar*>(g_dtritusMe.dtritus.Get());
  WalkChar* t = FoundVictim(params, d, "DtritusHitEvent");
  if (!t || t->Invulnerable) return;
  KillAndCount(t, d, "Stats.Dtritus");
  SlowMotion(d, gvDTritusHitTimeSpeed.value, gvDTritusHitTimeFader.value);
  const Vector3& at = d->GetPosition();
  const float yaw = std::atan2(t->GetPosition().x - at.x, t->GetPosition().z - at.z);
  const float current = d->GetViewAng().y;
  // Only the side of the victim matters, and the turn is a fixed 45 degrees. The half turn is
  // taken off because characters look along negative Z. With a view yaw of 0 and a victim at (-1,
  // -1) in X and Z, atan2 gives -135 degrees, less 180 is -315, which wraps to +45, so the turn is
  // positive.
  const float turn = WrapAngle(yaw - current - kDtritusPi) > 0 ? kDtritusQuarter : -kDtritusQuarter;
  d->SetAng(Vector3{0, current + turn, 0});
  // Takes the turn back in the displayed angle, so the body does not visibly snap round when its
  // yaw changes.
  d->DisplAng = -turn;
  SetDefLoop(d, Frac() > 0.5f ? "ActionOK1" : "ActionOK", false);
  if (FCam* cam = d->followCam) {
    cam->VSpeed = cam->HSpeed = 1.5f;
    cam->QuakeFactor = 0.02f;
    cam->QuakeTime = 0.05f;
    GetRumble(0).Set(1.0f, 0.5f, 0.5f);
  }
  if (auto* fx = StartPooled<cFXDTritusKill>(gvFXDTritusKillFile.Str(), kDtritusKillLife, [](PoolObject&) {})) {
    fx->SetVictim(t);
    const Vector3& a = d->GetViewAng();
    fx->SetAngles(a.x, a.y + kDtritusPi, a.z);
  }
}

void DtritusRelax(WalkChar* d) { SetDefLoop(d, d->RelaxName(), true); }

void DtritusEndEvent(cAbstractFile* params) {
  WalkChar* d = ReadActor(params, "DtritusEndEvent");
  if (!d) return;
  d->SetVel(Vector3{0, 0, 0});
  EndSlowMotion();
  if (d->IsStrafeMode()) {
    Vector3 angles;
    d->GetAng(angles);
    d->SetAng(angles);
    d->DisplAng = 0;
  }
  ReturnControl(d);
  // Input is read at once after control returns, so the Walk test below sees the stick as it is
  // now and not a value from before the lunge.
  if (d->IsUser()) d->Control().ReadUserInput(*d, 0);
  if (d->Control().Walk > 0.5f) DtritusRelax(d);
  if (FCam* cam = d->followCam) cam->VSpeed = cam->HSpeed = 1.1f;
}

void DtritusRestartEvent(cAbstractFile* params) {
  if (WalkChar* d = ReadActor(params, "DtritusRestartEvent")) DtritusRelax(d);
}

NativeCallback g_dtritusCallbacks[] = {
    {"DtritusActionPress", DtritusActionPress}, {"DtritusHitEvent", DtritusHitEvent},
    {"DtritusEndEvent", DtritusEndEvent},       {"DtritusRestartEvent", DtritusRestartEvent},
    {"FXDTritusAttack", FXDTritusAttack}};

} // namespace

void DtritusHitEvent(cAbstractFile* params) {
  WalkChar* d = ReadActor(params, "DtritusHitEvent");
  if (!d) return;
  Vector3 v;
  d->GetVel(v);
  const float speed = v.Length();
  // Scales the velocity to a length of 50: a speed of 200 is multiplied by 0.25. At a standstill
  // the division is avoided and the search is centred on the dtritus itself.
  const Vector3 ahead = speed > 0 ? v.Scale(v, 50 / speed) : Vector3{0, 0, 0};
  g_dtritusMe.dtritus.Set(d);
  SharedCallback.SetNative(DtritusKillStep);
  g_World->SphereQuery(kDtritusLungeMask, Vector3{}.Add(d->GetPosition(), ahead), 100, SharedCallback, false);
}
