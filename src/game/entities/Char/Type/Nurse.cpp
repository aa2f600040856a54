/*
 * Drives the nurse's hammer from button press to blow. Pressing starts ActionInit,
 * NurseInitHammerLoop turns it into ActionLoop, and letting go calls NurseStrike, which looks for
 * a victim, raises the alarm if needed and lets Hit choose the outcome by the victim's class and
 * state. The world query reports entities by name, so nurse and victim pass between FindVictim and
 * StrikeStep through the shared g_strike. A strike that finds someone takes control away from the
 * nurse until a later animation event gives it back.
 */
#include "game/entities/Char/Type/Nurse.h"

#include "game/actions/ActClass.h"
#include "game/actions/ActCtrl.h"
#include "game/ai/Char/AIChar.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/SaveVars.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/HammerHit.h"
#include "game/world/World.h"

#include <cstring>

using namespace char_kinds;

GVarCallback gvOnSleep("OnSleep", 0, "", "Function to be called when the the player, as a nurse, sleeps someone");
GVarFloat gvNurseDispDist("NurseDispDist", 0, 120.0f, "Nurse hit detector displacement distance");
GVarFloat gvNurseDispRad("NurseDispRad", 0, 75.0f, "Nurse hit detector Radius");
GVarFloat gvNurseAlarmHit("NurseAlarmHit", 0, 0.25f, "How values must increment when nurse hits");

namespace {

constexpr int kStrikeMask = 16; // R

// The nurse a query runs for and the victim it found, held weakly.
struct Strike {
  EntityLink nurse{this};
  EntityLink victim{this};
};
Strike g_strike;

// A character in the strike's reach that is not player 0's: the last found wins.
void StrikeStep(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "NurseActionRelease")) return;
  Entity* nurse = g_strike.nurse.Get();
  // The query can report the nurse herself, who stands near the hit point, so she is skipped by
  // name.
  if (!*name || (nurse && std::strcmp(name, nurse->GetName()) == 0)) return;
  Entity* e = g_World->FindEntity(name);
  // Anything else that answers the query (a crate, a ship) is passed over.
  if (!e || !e->IsType("WalkChar")) return;
  if (!IsFirstUser(e)) g_strike.victim.Set(e);
}

// A nurse without AI strikes whatever the sphere query finds around the hit point. One with AI
// considers just her objective, and accepts it if it is dazed and within the same radius, so she
// wakes sleepers but puts nobody to sleep.
WalkChar* FindVictim(WalkChar* n, const Vector3& hit) {
  // Cleared first, or a strike that finds nobody would return the victim of the one before.
  g_strike.victim.Unlink();
  cAIChar* ai = n->GetCharAI();
  if (!ai) {
    g_strike.nurse.Set(n);
    SharedCallback.SetNative(StrikeStep);
    g_World->SphereQuery(kStrikeMask, hit, gvNurseDispRad.value, SharedCallback, true);
    g_strike.nurse.Unlink();
  } else if (Entity* target = ai->ObjectiveLink().Get(); target && target->IsType("WalkChar")) {
    auto* t = static_cast<WalkChar*>(target);
    // Measured to the edge of the target's body: a centre 100 from the hit point with a radius of
    // 30 gives 70, which is inside the default 75.
    const float reach = Vector3{}.Sub(t->GetPosition(), hit).Length() - t->GetRadius();
    if (BodyActionBegins(t, "Dazed") && reach <= gvNurseDispRad.value) g_strike.victim.Set(t);
  }
  return static_cast<WalkChar*>(g_strike.victim.Get());
}

void RaiseAlarm(WalkChar* n, WalkChar* v) {
  g_World->Logic().IntPolice().SendSentinelToWatch(n->GetPosition());
  cAlarmStatus& alarm = g_World->Alarm();
  const bool police = ClassIs(v, "Gear") || ClassIs(v, "Sentinel") || ClassIs(v, "Police") || ClassIs(v, "Desktop");
  // A police kind sends the alarm straight to full; another victim adds the step, so 0.5 becomes
  // 0.75 with the default.
  alarm.SetLevel(police ? 1.0f : alarm.GetLevel() + gvNurseAlarmHit.value);
  if (cBaseLogic* logic = GetCharLogic(v)) logic->OnNurseAction(n);
}

void Hit(WalkChar* n, WalkChar* v) {
  cActCtrl* ctrl = n->GetActCtrl();
  // The blocking classes are tested before the dazed state, so a nurse, gear or gatekeeper blocks
  // even when asleep.
  if (ClassIs(v, "GateKeeper")) {
    ctrl->SetAction("ActionBlock", false, 1.0f);
  } else if (ClassIs(v, "Gear")) {
    ctrl->SetAction("ActionBlock", false, 1.0f);
    RumbleIfViewed(n, 1.0f, 0, 0.25f);
  } else if (ClassIs(v, "Nurse")) {
    ctrl->SetAction("ActionBlock", false, 1.0f);
    SetDefLoop(v, "Relax", true);
    SetAction(v, "BlockHit", true, 1.0f);
    v->SetViewPos(n->GetPosition());
    RumbleIfViewed(n, 0.75f, 0.5f, 0.25f);
  } else {
    ctrl->SetAction("ActionOK", false, 1.0f);
    RumbleIfViewed(n, 0.75f, 1.0f, 0.25f);
    cActCtrl* victim = v->GetActCtrl();
    // Tested before the desktop case, so a dazed desktop is woken and not killed.
    if (BodyActionBegins(v, "Dazed")) {
      victim->SetDefLoop("Relax", true);
      victim->SetAction("DazedEnd", true, 1.0f);
    } else if (ClassIs(v, "Desktop")) {
      if (IsFirstUser(n)) {
        SaveVarInc("Stats.Nurse.Kill", 1);
        SaveVarInc("Stats.Killer", 1);
      }
      if (!v->Invulnerable) v->Life = 0;
    } else {
      // The default loop keeps the victim asleep once DazedInit has played; another strike is what
      // leads to DazedEnd above.
      victim->SetDefLoop("Dazed", true);
      victim->SetAction("DazedInit", true, 1.0f);
      if (IsFirstUser(n)) SaveVarInc("Stats.Nurse.Dazed", 1);
      if (gvOnSleep.value.IsSet()) {
        gvOnSleep.value.AddParamString(v->GetName());
        gvOnSleep.value.Execute();
      }
    }
  }
}

void StartHammerHitOf(WalkChar* n) {
  CEngModel* model = n->GetModel();
  cActCtrl* ctrl = n->GetActCtrl();
  if (!model->HasModel() || !ctrl) return;
  Vector3 pos, angles, offset, hit, ring{0, 1, 0};
  model->GetPos(pos);
  model->GetAngles(angles);
  // A blocked blow lands higher and further out than one that goes through, and its ring is tilted
  // to the nurse's angles instead of lying flat.
  if (ctrl->IsPlaying("ActionBlock")) {
    rotate_euler(offset, Vector3{0, -20, -140}, angles);
    rotate_euler(ring, Vector3{0.5f, 1, 0.5f}, angles);
  } else {
    rotate_euler(offset, Vector3{0, -60, -110}, angles);
  }
  StartHammerHit(hit.Add(pos, offset), ring);
}

void NurseActionPress(cAbstractFile* params) {
  WalkChar* n = ReadActor(params, "NurseActionPress");
  // The prefix covers ActionInit, ActionLoop and the strike results, so pressing again during a
  // swing doesn't restart it.
  if (n && !BodyActionBegins(n, "Action")) SetAction(n, "ActionInit", true, 1.0f);
}

void NurseActionRelease(cAbstractFile* params) {
  if (WalkChar* n = ReadActor(params, "NurseActionRelease")) NurseStrike(n);
}

void NurseInitHammerLoop(cAbstractFile* params) {
  WalkChar* n = ReadActor(params, "NurseInitHammerLoop");
  if (!n) return;
  SetAction(n, "ActionLoop", false, 1.0f);
  // A button released during the wind-up had no effect, since NurseStrike refuses until ActionLoop
  // plays. That early release is caught here, after the loop has been started.
  if (!n->Control().action) NurseStrike(n);
}

void NurseTryHammerAgain(cAbstractFile* params) {
  WalkChar* n = ReadActor(params, "NurseTryHammerAgain");
  // Still holding the button winds the hammer up again without a new press.
  if (n && n->Control().action) SetAction(n, "ActionInit", true, 1.0f);
}

void NurseDoHammerHit(cAbstractFile* params) {
  WalkChar* n = ReadActor(params, "NurseDoHammerHit");
  if (!n) return;
  // Ends the lock set by NurseStrike at the moment the hammer lands; NurseBackHitControl ends it
  // without the impact effect.
  n->DisableControl = false;
  StartHammerHitOf(n);
  if (n->followCam) {
    n->followCam->QuakeFactor = 0.05235988f;
    n->followCam->QuakeTime = 0.2f;
  }
}

void NurseBackHitControl(cAbstractFile* params) {
  if (WalkChar* n = ReadActor(params, "NurseBackHitControl")) n->DisableControl = false;
}

NativeCallback g_nurseCallbacks[] = {
    {"NurseActionPress", NurseActionPress},       {"NurseActionRelease", NurseActionRelease},
    {"NurseDoHammerHit", NurseDoHammerHit},       {"NurseBackHitControl", NurseBackHitControl},
    {"NurseInitHammerLoop", NurseInitHammerLoop}, {"NurseTryHammerAgain", NurseTryHammerAgain}};

} // namespace

WalkChar* NurseStrike(WalkChar* n) {
  cActCtrl* ctrl = n ? n->GetActCtrl() : nullptr;
  // Requiring ActionLoop makes one wind-up give one strike: each outcome below asks for another
  // action.
  if (!ctrl || !ctrl->IsPlaying("ActionLoop") || !g_World) return nullptr;
  ctrl->SetDefLoop("Relax", true);
  Vector3 reach, hit;
  // Just the yaw turns the reach, so looking up or down doesn't move the hit point. At yaw 0 it
  // lies 120 units along -Z by default.
  rotate_euler(reach, Vector3{0, 0, -gvNurseDispDist.value}, Vector3{0, n->GetViewAng().y, 0});
  hit.Add(n->GetPosition(), reach);
  WalkChar* v = FindVictim(n, hit);
  if (!v) {
    ctrl->SetAction("ActionFail", false, 1.0f);
    return nullptr;
  }
  Vector3 away;
  away.Sub(n->GetPosition(), v->GetPosition());
  // The direction runs from victim to nurse because characters look along -Z. What is stored is
  // the turn left between that yaw and the current view.
  n->DisplAng = WrapAngle(DirToAngles(away).y - n->GetViewAng().y);
  n->DisableControl = true;
  // Must come before Hit, which changes the victim's action: asked afterwards, a fresh victim
  // could already be dazed and no alarm would rise. Waking a sleeper raises none.
  if (IsFirstUser(n) && !BodyActionBegins(v, "Dazed")) RaiseAlarm(n, v);
  Hit(n, v);
  return v;
}
