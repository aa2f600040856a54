/*
 * Runs the desktop's jumps and the dust of its landing. A press of the action button goes to
 * DesktopActionPress, which picks a first or a second jump from the falling state and the time
 * spent in it. The name of the current body action carries the state between the two: the first
 * jump starts an "ActUp" action and the second looks for that prefix. Landing is a separate event,
 * FXDesktopFallEnd, which checks distance and fall speed before it fills a pooled particle effect.
 */
#include "game/entities/Char/Type/Desktop.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/SaveVars.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Frame/MissileFXKit.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

using namespace char_kinds;
using namespace missile_fx;

GVarFloat gvDesktopJumpSpeed("DesktopJumpSpeed", 0, 1000.0f, "Jump speed in cm/sec");
GVarInt gvDesktopJumpPrice("DesktopJumpPrice", 0, 5, "if desktop jump over any character, the price of money is...");
GVarFloat gvDesktopJumpSlideTime("DesktopJumpSlideTime", 0, 0.5f, "Sliding time to jump again.");
GVarString gvFXDesktopFallEndFile("FXDesktopFallEndFile", 0, "Models/GFX/Desktop/FallEnd.M3D",
                                  "Default Model for Desktop Fall End Effect");
GVarFloat gvFXDesktopFallEndDist("FXDesktopFallEndDist", 0, 10000.0f, "Max Distance to show Desktop Fall End Effect");

namespace {

constexpr int kDesktopHeadMask = 16; // R
constexpr float kDesktopSideTurn = 1.0471976f, kDesktopHeadReach = 400, kDesktopLean = 0.25f;
constexpr float kDesktopTurnStep = 0.10471976f, kDesktopFullTurn = 6.2831855f;

constexpr unsigned kDesktopPuff[9] = {0xFF565656, 0xB4FFF06E, 0x8CEFA01E, 0x969A500E, 0xC3604B1E,
                                      0xD2404040, 0xEB202020, 0xFF000000, 0xFF000000};
constexpr unsigned kDesktopDust1[9] = {0xFF000000, 0x80303030, 0x60304040, 0x60404040, 0x60404040,
                                       0x80404040, 0xBE303030, 0xFF000000, 0xFF000000};
constexpr unsigned kDesktopDust2[9] = {0xFF000000, 0x80404040, 0x60606060, 0x60606060, 0x60606060,
                                       0x80606060, 0xBE404040, 0xFF000000, 0xFF000000};

bool DesktopNamed(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// The reward of a second jump over the head of a character below.
void DesktopHeadReward(WalkChar* d) {
  Entity* hit = nullptr;
  const Vector3& at = d->GetPosition();
  const Vector3 end{at.x, at.y - kDesktopHeadReach, at.z};
  // Sweeps the desktop's own sphere from its position to 400 units below, so the other character
  // need not be exactly underneath.
  if (!g_World->TestSphere(d, kDesktopHeadMask, at, d->Sphere().GetRadius(), &hit, true, &end)) return;
  // The type test has to come before the cast, and a character without an action controller earns
  // nothing.
  if (!hit || !hit->IsType("WalkChar") || !static_cast<WalkChar*>(hit)->GetActCtrl()) return;
  auto* below = static_cast<WalkChar*>(hit);
  int& money = g_World->Money().money;
  money += gvDesktopJumpPrice.value;
  SaveVarInc("Stats.Jump", 1);
  // Police classes pay the price a second time: with the default of 5, the jump brings 10.
  if (ClassIs(below, "Gear") || ClassIs(below, "Police") || ClassIs(below, "Sentinel")) {
    money += gvDesktopJumpPrice.value;
    SaveVarInc("Stats.Jump.Police", 1);
  }
}

// Works only from an "ActUp" action. The actions it starts begin with "ActMore", so a further
// press finds no such prefix and there is no third jump from here.
void DesktopSecondJump(WalkChar* d, const char* current) {
  if (std::strncmp(current, "ActUp", 5) != 0) return;
  Vector3 v;
  d->GetVel(v);
  // Replaces the vertical speed and does not add to it, so the second jump rises equally fast
  // however far the first has slowed; the horizontal motion is kept.
  d->SetVel(Vector3{v.x, gvDesktopJumpSpeed.value, v.z});
  cActCtrl* ctrl = d->GetActCtrl();
  if (DesktopNamed(current, "ActUpB")) {
    ctrl->SetAction("ActMoreB", false, 1.0f);
  } else if (DesktopNamed(current, "ActUpF") || DesktopNamed(current, "ActUpL") || DesktopNamed(current, "ActUpR")) {
    // The sideways jumps share the forward animation, with the displayed body turned 60 degrees to
    // the matching side.
    if (DesktopNamed(current, "ActUpL")) d->DisplAng = -kDesktopSideTurn;
    if (DesktopNamed(current, "ActUpR")) d->DisplAng = kDesktopSideTurn;
    ctrl->SetAction("ActMoreF", false, 1.0f);
  }
  DesktopHeadReward(d);
}

// Starts the jump that matches the current movement action; anything but the three named ones,
// standing included, uses "ActUpF".
void DesktopFirstJump(WalkChar* d, const char* current) {
  const char* jump = DesktopNamed(current, "Back")       ? "ActUpB"
                     : DesktopNamed(current, "StrLeft")  ? "ActUpL"
                     : DesktopNamed(current, "StrRight") ? "ActUpR"
                                                  : "ActUpF";
  cActCtrl* ctrl = d->GetActCtrl();
  ctrl->SetAction(jump, false, 1.0f);
  // The controller may refuse the action, so the name is read back. Without this check a refused
  // press would still throw the desktop into the air.
  if (!DesktopNamed(BodyAction(d), jump)) return;
  d->SetFalling(true);
  const WalkCharControl& c = d->Control();
  // The lean grows with the stick: full forward gives 0.25 radians, about 14 degrees, and full
  // forward with full sideways about 0.35. A centred stick gives 0, a jump straight up on which
  // the yaw has no effect.
  const float pitch = kDesktopLean * std::sqrt(c.Walk * c.Walk + c.Str * c.Str);
  // The direction is relative to the view: Walk 1 with Str 0 lies a half turn from the view's yaw,
  // and Str 1 with Walk 0 a quarter turn.
  const float yaw = d->GetViewAng().y + std::atan2(-c.Str, -c.Walk);
  Vector3 v{0, gvDesktopJumpSpeed.value, 0};
  RotatePitchYaw(v, pitch, yaw);
  d->SetVel(v);
  SetAction(d, jump, false, 1.0f);
}

// Four puffs where the desktop lands, then a ring of 61 dust clouds.
void DesktopDust(CEngParticles& p, const Vector3& ground) {
  // Particles are emitted by hand below, so the automatic birth rate is turned off. Each pass sets
  // the shared parameters, applies them and only then emits, so every particle gets its own random
  // values.
  p.BirthRate = 0;
  for (int i = 0; i < 4; ++i) {
    Vector3 d;
    RandomDirection(d);
    const float k = R(1, 3);
    Place(p, Vector3{ground.x, ground.y - 5, ground.z} + d * k, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    p.SizeIni = R(10, 20);
    p.SizeEnd = R(80, 100);
    p.SizeLife = 0.2f;
    p.LifeTime = R(0.3f, 0.4f);
    p.RotVar = 0;
    Sprite(p, 2);
    Rotation(p, R(0, kDesktopFullTurn));
    p.ApplyParams();
    Ramp(p, kDesktopPuff);
    p.Emit(1, true);
  }
  for (float a = 0; a < kDesktopFullTurn; a += kDesktopTurnStep) {
    const Vector3 u = Turned(Vector3{1, 0, 0}, Vector3{0, a, 0});
    const float k = R(0, 2);
    const Vector3 at = ground + u * k;
    const Vector3 vel = u * R(145, 185);
    const float g = R(115, 145), f = R(0.65f, 0.75f);
    // The last vector opposes the outward velocity by 65 to 75 percent of its size and adds a
    // lift, so the ring slows as it spreads and curls upwards.
    Place(p, at, vel, vel * -f + Vector3{0, g, 0});
    p.SizeIni = R(25, 35);
    p.SizeEnd = R(75, 95);
    p.SizeLife = 1.0f;
    p.LifeTime = R(0.65f, 0.8f);
    Rotation(p, R(0, kDesktopFullTurn));
    p.RotVar = R(-0.2617994f, 0.2617994f);
    Sprite(p, 17 + (Random15() & 1));
    p.ApplyParams();
    Ramp(p, (Random15() & 1) ? kDesktopDust2 : kDesktopDust1);
    p.EmitStaggered(1, true, R(0.05f, 0.2f));
  }
}

void FXDesktopFallEnd(cAbstractFile* params) {
  WalkChar* d = ReadActor(params, "FXDesktopFallEnd");
  if (!d) return;
  // Comes before the visibility and speed tests, so even a landing that raises no dust is felt.
  RumbleIfViewed(d, 0.5f, 0, 0.125f);
  Vector3 centre;
  d->GetCenterPos(centre);
  const float far = gvFXDesktopFallEndDist.value;
  if (!FXIsVisible(centre, 250, far, nullptr, false)) return;
  if (Vector3().Sub(CurrentEye(), centre).LengthSq() > far * far) return;
  // The fall velocity is negative on the way down; a landing slower than gvFallSoundVel raises no
  // dust.
  if (d->GetFallVelocity().y > -gvFallSoundVel.value) return;
  const Vector3& at = d->GetPosition();
  const float r = d->Sphere().GetRadius();
  // Looks for the floor between 1.4 and 2 radii below the position: with a radius of 50, from 70
  // to 100 units down. If nothing is hit, the dust starts at the upper end of that line.
  Vector3 from{at.x, at.y - 1.4f * r, at.z}, to{at.x, at.y - 2 * r, at.z}, hit;
  const Vector3 ground = WorldLineTest(&from, &to, &hit, nullptr) ? hit + Vector3{0, 10, 0} : from;
  ObjPool* pool = g_World->GetObjPool(gvFXDesktopFallEndFile.Str());
  PoolObject* object = pool->NewObject();
  if (object->model.HasModel()) object->model.SetPos(centre);
  object->life = 1.0f;
  pool->Activate(object);
  auto* fx = EffectAs<cFXParticles>(object, pool);
  if (!fx) return;
  // Objects come from a pool and may have been used before, so this set-up runs once for each
  // effect.
  if (!fx->started) {
    fx->started = true;
    fx->follow = false;
  }
  DesktopDust(fx->particles, ground);
}

NativeCallback g_desktopCallbacks[] = {{"DesktopActionPress", DesktopActionPress},
                                       {"FXDesktopFallEnd", FXDesktopFallEnd}};

} // namespace

void DesktopActionPress(cAbstractFile* params) {
  WalkChar* d = ReadActor(params, "DesktopActionPress");
  if (!d) return;
  const char* current = BodyAction(d);
  // Within the slide time, 0.5 by default, a press in the air asks for the second jump. Any other
  // press tries a first jump, which launches only if the controller takes the action.
  if (d->IsFalling() && d->SlidingAndFallingTime <= gvDesktopJumpSlideTime.value) DesktopSecondJump(d, current);
  else DesktopFirstJump(d, current);
}
