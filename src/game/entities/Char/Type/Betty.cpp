/*
 * Runs a killing move as a chain of animation events. The press starts the action, takes one
 * energy and locks the player's control; camera events then slow time and swing the follow camera,
 * numbered hit events widen a deadly wave step by step, and the end event gives control back. Each
 * hit event runs a sphere query whose callback BettyKillStep finds Betty through g_bettyMe. The
 * camera parts are skipped when no follow camera is attached.
 */
#include "game/entities/Char/Type/Betty.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/Char/Type/Killer.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/BettyAttack.h"
#include "game/world/FX/Chars/BettyKill.h"
#include "game/world/HudAccess.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

using namespace char_kinds;
using namespace killer_kinds;

GVarFloat gvBettyHitTimeSpeed("BettyHitTimeSpeed", 0, 0.35f, "Betty Effect Time");
GVarFloat gvBettyHitTimeFader("BettyHitTimeFader", 0, 0.25f, "Betty Effect Time");
GVarFloat gvBettyHitRadius("BettyHitRadius", 0, 1000.0f, "Betty Hit Radius");
GVarFloat gvBettyHitTopLimit("BettyHitTopLimit", 0, 300.0f, "Betty Hit Top Limit (Y)");
GVarString gvFXBettyAttackFile("FXBettyAttackFile", 0, "Models/GFX/Betty/Attack.M3D",
                               "Default Model for Betty Attack Effect");
GVarString gvFXBettyKillFile("FXBettyKillFile", 0, "Models/GFX/Betty/Kill.M3D", "Default Model for Betty Kill Effect");
GVarFloat gvBettyHitPosX("BettyHitPosX", 0, 20.0f, "Betty Hit Displacement from center");
GVarFloat gvBettyHitPosY("BettyHitPosY", 0, -120.0f, "Betty Hit Displacement from center");
GVarFloat gvBettyHitPosZ("BettyHitPosZ", 0, -65.0f, "Betty Hit Displacement from center");
GVarFloat gvBettyVSpeed("BettyVSpeed", 0, 1.1f, "Betty Speed Rotation (Vertical)");
GVarFloat gvBettyHSpeed("BettyHSpeed", 0, 1.1f, "Betty Speed Rotation (Horizontal)");

namespace {

constexpr int kBettyWaveMask = 16; // R
constexpr float kBettyAttackLife = 1.9f, kBettyKillLife = 1.0f;
constexpr float kBettyDeg = static_cast<float>(kDegToRad);

// Betty while her wave's query runs, held weakly.
struct BettyWave {
  EntityLink betty{this};
};
BettyWave g_bettyMe;

// FCam::Turn uses these as stiffness, where 1 would not turn at all. At 1.1 and a distance of 1000
// its k is 1, so about 91 percent of the angle error is left after a tenth of a second: a slow
// swing.
void BettyCameraSpeeds(FCam* cam) {
  cam->VSpeed = gvBettyVSpeed.value;
  cam->HSpeed = gvBettyHSpeed.value;
}

Vector3 BettyHitPoint(WalkChar* b) {
  Vector3 angles, offset;
  b->GetAng(angles);
  // The offset is turned with her body, so the point keeps its place relative to her whichever way
  // she faces.
  rotate_euler(offset, Vector3{gvBettyHitPosX.value, gvBettyHitPosY.value, gvBettyHitPosZ.value}, angles);
  return offset.AddTo(b->GetPosition());
}

// The actor and the event name of an action event.
WalkChar* BettyEvent(cAbstractFile* params, char (&event)[kNameSize], const char* native) {
  WalkChar* b = ReadActor(params, native);
  // The actor is read before the event name, as both come from the same parameters in that order.
  return b && ReadName(params, event, native) ? b : nullptr;
}

void BettyActionPress(cAbstractFile* params) {
  WalkChar* b = KillerPress(params, "BettyActionPress");
  if (!b) return;
  SetAction(b, "Action", false, 1.0f);
  SetEnergy(b, GetEnergy(b) - 1);
  // Control stays locked until BettyEndEvent returns it, so an action that starts here relies on
  // that event being reached.
  b->Control().SetIgnoreUsrControl(true);
  b->DisplAng = 0;
  if (FCam* cam = b->followCam) {
    // The body takes the view's yaw and loses pitch and roll, so the move starts upright and in
    // the direction the player looks.
    b->SetAng(Vector3{0, b->GetViewAng().y, 0});
    BettyCameraSpeeds(cam);
  }
}

// "turn,pitch" in degrees; a name without the comma gives no pitch.
void BettyCameraSet(cAbstractFile* params) {
  char event[kNameSize];
  WalkChar* b = BettyEvent(params, event, "BettyCameraSet");
  if (!b) return;
  float turn = 0, pitch = 0;
  char* comma = std::strchr(event, ',');
  // Cutting the text at the comma leaves only the turn in event. "90,-10" gives 90 and -10, or
  // about 1.571 and -0.175 radians. Both numbers are read before anything changes, so a malformed
  // name has no effect.
  if (comma) *comma = 0;
  if (!EventNumber(event, turn, "BettyCameraSet") || (comma && !EventNumber(comma + 1, pitch, "BettyCameraSet")))
    return;
  FCam* cam = b->followCam;
  if (!cam) return;
  // This stands behind the camera check, so time is not slowed here for a Betty without a follow
  // camera.
  SlowMotion(b, gvBettyHitTimeSpeed.value, 0);
  Vector3 body;
  b->GetAng(body);
  // Turning her snaps the camera behind her; its speeds are set after.
  b->SetAng(Vector3{pitch * kBettyDeg, body.y, 0});
  BettyCameraSpeeds(cam);
  // The turn is set, not added: 180 followed by 90 leaves 90. FCam::Turn adds it to the target's
  // yaw to get its goal.
  cam->AddTurn = turn * kBettyDeg;
}

void FXBettyAttack(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "FXBettyAttack");
  if (!b) return;
  if (FCam* cam = b->followCam) {
    // FCam::ApplyQuake draws a fresh offset within 1.4 degrees either way for each angle on every
    // frame until the 0.15 seconds are used up.
    cam->QuakeFactor = 1.4f * kBettyDeg;
    cam->QuakeTime = 0.15f;
    FadePlayerView(0, 0xFFFFFFFFu, 0x00FFFFFFu, 0.5f);
  }
  if (auto* fx = StartPooled<cFXBettyAttack>(gvFXBettyAttackFile.Str(), kBettyAttackLife, [](PoolObject&) {})) {
    fx->SetBetty(b);
    const Vector3 hit = BettyHitPoint(b);
    fx->Start(hit.x, hit.y, hit.z);
  }
}

// A character the wave reaches.
void BettyKillStep(cAbstractFile* params) {
  auto* b = static_cast<WalkChar*>(g_bettyMe.betty.Get());
  WalkChar* t = FoundVictim(params, b, "BettyHitEvent");
  // The height limit cuts the sphere down to a flat slice: at the defaults, someone 300 or more
  // above or below her is spared even when inside the radius. The life test skips the dead, whom
  // later and wider steps find again.
  if (!t || t->Invulnerable || t->Life <= 0 ||
      std::fabs(t->GetPosition().y - b->GetPosition().y) >= gvBettyHitTopLimit.value)
    return;
  KillAndCount(t, b, "Stats.Betty");
  if (auto* fx = StartPooled<cFXBettyKill>(gvFXBettyKillFile.Str(), kBettyKillLife, [](PoolObject&) {})) {
    fx->SetVictim(t);
    // The effect is aimed along the line from the hit point to the victim, so it points away from
    // the blast.
    const Vector3 a = DirToAngles(Vector3{}.Sub(t->GetPosition(), BettyHitPoint(b)));
    fx->SetAngles(a.x, a.y, a.z);
  }
}

void BettyRestoreTime(cAbstractFile* params) {
  // The speed is the one BettyCameraSet uses; only the fader differs, which is 0 there.
  if (WalkChar* b = ReadActor(params, "BettyRestoreTime"))
    SlowMotion(b, gvBettyHitTimeSpeed.value, gvBettyHitTimeFader.value);
}

void BettyEndEvent(cAbstractFile* params) {
  char event[kNameSize];
  WalkChar* b = BettyEvent(params, event, "BettyEndEvent");
  if (!b) return;
  b->SetVel(Vector3{0, 0, 0});
  // Control comes back before the event's number is read, so a bad name cannot leave her locked.
  ReturnControl(b);
  Vector3 angles;
  b->GetAng(angles);
  b->SetAng(angles);
  b->DisplAng = 0;
  float turn = 0;
  // A name that is no number leaves the camera's turn as it is; the control
  // comes back all the same.
  if (FCam* cam = b->followCam; cam && EventNumber(event, turn, "BettyEndEvent")) cam->AddTurn = turn * kBettyDeg;
}

NativeCallback g_bettyCallbacks[] = {{"BettyActionPress", BettyActionPress}, {"BettyHitEvent", BettyHitEvent},
                                     {"BettyRestoreTime", BettyRestoreTime}, {"BettyEndEvent", BettyEndEvent},
                                     {"BettyCameraSet", BettyCameraSet},     {"FXBettyAttack", FXBettyAttack}};

} // namespace

void BettyHitEvent(cAbstractFile* params) {
  char event[kNameSize];
  WalkChar* b = BettyEvent(params, event, "BettyHitEvent");
  float n = 0;
  if (!b || !EventNumber(event, n, "BettyHitEvent")) return;
  if (n < 0 || n > 16) {
    LogError("ERROR: BettyHitEvent: wave step %s lies outside 0 to 16; ignored\n", event);
    return;
  }
  // a falls from 1 at step 0 to 0 at step 16, and the radius grows quickly at first and then
  // levels off. With the default 1000, step 0 reaches 0, step 4 about 297, step 8 625 and step 16
  // the full 1000. The rumble below weakens along with a.
  const float a = 1 - n / 16;
  // The link and the callback are both set before the query, since BettyKillStep depends on them
  // while it runs.
  g_bettyMe.betty.Set(b);
  SharedCallback.SetNative(BettyKillStep);
  g_World->SphereQuery(kBettyWaveMask, b->GetPosition(), (1 - a * a * (2 - a)) * gvBettyHitRadius.value,
                       SharedCallback, false);
  RumbleIfViewed(b, a, 0.3f, 0.35f);
}
