/*
 * Runs the gear's cannon: charging, firing a ball, and the damage where it lands. The press starts
 * "ActionInit" with "Action" queued behind it; events of those actions then play the loading
 * sound, draw the charge, fire, and decide whether to go on or stop. GearShoot creates a missile
 * that carries "!GearHit" as its hit callback and the gear's name as its parent, so the shot ends
 * in GearHit, possibly seconds later. GearHit hurts the direct victim and then queries a sphere
 * for the blast, and both go through GearDamage with g_gearBlast as shared state.
 */
#include "game/entities/Char/Type/Gear.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/Type/GearChargeBurst.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/EmbeddedFX/EmbeddedFXLaw.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/global/StrUtil.h"
#include "game/logic/BaseLogic.h"
#include "game/logic/Manager/LogicManager.h"
#include "game/menu/CharHud/GearAim.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/GearBallGVars.h"
#include "game/world/World.h"

#include <cstring>

using namespace char_kinds;

GVarInt gvGearShootDamage("GearShootDamage", 0, 20, "Damage by the Armored Gear weapon");
GVarFloat gvGearShootDistance("GearShootDistance", 0, 20000.0f, "Range in the Armored Gear weapon");
GVarFloat gvGearShootFailAlarm("GearShootFailAlarm", 0, 0.1f, "The amount that will grow up if a shoot fails...");
GVarFloat gvGearShootHitAlarm("GearShootHitAlarm", 0, 0.2f, "The amount that will grow up if a shoot hits...");
GVarString gvGearLoadWeaponSound("GearLoadWeaponSound", 0, "GearLoadWeapon", "Gear Load Weapon sound name");
GVarFloat gvGearLoadWeaponSoundVol("GearLoadWeaponSoundVol", 0, 1.0f, "Gear Load Weapon sound volume");
GVarString gvGearShootSound("GearShootSound", 0, "GearBoom", "Gear Shoot impact sound name");
GVarFloat gvGearShootSoundVol("GearShootSoundVol", 0, 1.0f, "Gear Shoot impact sound volume");
GVarString gvGearHitSound("GearHitSound", 0, "GearHit", "Gear hit impact sound name");
GVarFloat gvGearHitSoundVol("GearHitSoundVol", 0, 1.0f, "Gear hit impact sound volume");
GVarString gvGearMissileSound("GearMissileSound", 0, "GearMissile", "Gear missile loop name");
GVarFloat gvGearMissileSoundVol("GearMissileSoundVol", 0, 1.0f, "Gear missile loop volume");
GVarFloat gvGearShootPosX("GearShootPosX", 0, -50.0f, "Gear shoot Displacement from center");
GVarFloat gvGearShootPosY("GearShootPosY", 0, -45.0f, "Gear shoot Displacement from center");
GVarFloat gvGearShootPosZ("GearShootPosZ", 0, -180.0f, "Gear shoot Displacement from center");
GVarFloat gvGearMissileSpeed("GearMissileSpeed", 0, 2500.0f, "Gear missile speed");

namespace {

constexpr int kGearBlastMask = 17;
constexpr float kBallLife = 5.0f;

// What the blast's per-entity step reads while the query runs.
struct GearBlast {
  Entity* ball = nullptr;
  char owner[kNameSize] = "";
};
GearBlast g_gearBlast;

// Where a gear's sounds play: at the player's own gear, else halfway
// between the view and the gear.
Vector3 GearSoundPoint(WalkChar* g) {
  if (IsFirstUser(g)) return g->GetPosition();
  const Vector3& eye = CurrentEye();
  const Vector3& at = g->GetPosition();
  return Vector3{(eye.x + at.x) / 2, (eye.y + at.y) / 2, (eye.z + at.z) / 2};
}

// Clears the current and the previous button state together, so that the press leaves no trace for
// the next comparison of the two.
void ForgetPress(WalkChar* g) { g->Control().action = g->Control().prevAction = false; }

void GearActionPress(cAbstractFile* params) {
  WalkChar* g = ReadActor(params, "GearActionPress");
  if (!g) return;
  cActCtrl* ctrl = g->GetActCtrl();
  // A press during the charge does not restart it; it only makes sure that firing follows.
  if (std::strcmp(BodyAction(g), "ActionInit") == 0) {
    ctrl->SetDefLoop("Action", false);
    return;
  }
  ctrl->SetAction("ActionInit", false, 1.0f);
  // The controller can refuse the charge. The press is then dropped, so it does not linger as a
  // held button.
  if (std::strcmp(BodyAction(g), "ActionInit") == 0) ctrl->SetDefLoop("Action", false);
  else ForgetPress(g);
}

void GearInitAction(cAbstractFile* params) {
  if (WalkChar* g = ReadActor(params, "GearInitAction"))
    PlayKindSound(gvGearLoadWeaponSound.Str(), gvGearLoadWeaponSoundVol.value, GearSoundPoint(g));
}

// The charge burst, drawn on the particle system at the weapon of the gear's
// embedded effect, for a gear seen in the last frame only. A gear without
// that effect shows nothing; an effect of another kind, or one whose handle
// holds no particle system, is bad data: logged, and nothing shows.
void GearShootLoad(cAbstractFile* params) {
  WalkChar* g = ReadActor(params, "GearShootLoad");
  char event[kNameSize];
  float eventTime = 0;
  // The event name is not used further, but it has to be read to reach the time that follows it in
  // the stream.
  if (!g || !ReadName(params, event, "GearShootLoad") || !ReadFloat(params, eventTime, "GearShootLoad")) return;
  CEngModel* model = g->GetModel();
  if (!model->HasModel() || !model->IsVisible() || !g->GetEmbeddedFX()) return;
  auto* fx = dynamic_cast<EmbeddedFXGear*>(g->GetEmbeddedFX());
  if (!fx || !fx->GearShoot().IsAttached()) {
    LogError("ERROR: GearShootLoad: '%s' wears no gear effect with a particle system; no charge burst\n",
             g->GetName());
    return;
  }
  EmitGearChargeBurst(fx->GearShoot(), eventTime);
}

void GearEndAction(cAbstractFile* params) {
  WalkChar* g = ReadActor(params, "GearEndAction");
  if (!g) return;
  // A held button keeps the cannon firing. Only the player's own gear must also have the energy
  // for another shot: with a cost of 0.25, an energy of 0.3 goes on and 0.2 stops. Other gears
  // stop only when their action flag is cleared.
  if (g->Control().action && (!IsFirstUser(g) || GetEnergy(g) >= g->EnergyBarDecr)) return;
  SetAction(g, "ActionEnd", true, 1.0f);
  SetDefLoop(g, "Relax", true);
  ForgetPress(g);
}

void GearEndActionEnd(cAbstractFile* params) { SpecialActionRepeatNamed(params, "GearEndActionEnd"); }

// Creates the ball and sets it up before its first flight step. The entity is looked at by type
// before the cast, and a failed creation is logged and leaves no ball.
void LaunchBall(WalkChar* g, const Vector3& muzzle, const Vector3& aim, Entity* aimed) {
  Entity* e = g_World->CreateEntity("GearMissile", muzzle.x, muzzle.y, muzzle.z, "Missile");
  if (!e || !e->IsType("Missile")) {
    LogError("ERROR: GearShoot: the ball of '%s' was not made\n", g->GetName());
    return;
  }
  auto* ball = static_cast<Missile*>(e);
  ball->SetHiddenSwarm(true);
  ball->SetAng(aim);
  // Limits the flight to 5 seconds, so a ball that meets nothing does not fly on for ever.
  ball->SetLifeTime(kBallLife);
  ball->SetSwarmSpeed(20000);
  if (!ball->Invulnerable) ball->Life = 50;
  ball->SetNoWorldHit(false);
  ball->SetPersistent(false);
  ball->SetSwarmHit(true);
  ball->Sphere().SetRadius(40);
  ball->SetSwarmRadius(50);
  ball->SetSwarmTopRadius(50);
  ball->SetSwarmRadiusGrow(2000);
  ball->SetSpeed(gvGearMissileSpeed.value);
  ball->SetTurnSpeed(50);
  // The name must match the "GearHit" entry in g_gearCallbacks; renaming one without the other
  // would leave the ball without its damage.
  ball->OnHitCallback().SetFunc("!GearHit");
  ball->SetParent(g->GetName());
  Vector3 body;
  g->GetAng(body);
  // Outside strafe mode the aim found earlier is replaced by the body's pitch and the view's yaw,
  // and the ball gets no target. In strafe mode the aim stays and the ball is given a target: the
  // one named by gvGearTargetName for the player, the character found by the aim for the others.
  if (!g->IsStrafeMode()) {
    ball->SetAng(Vector3{body.x, g->GetViewAng().y, 0});
    ball->SetSpeed(gvGearMissileSpeed.value);
  } else {
    Entity* target = IsFirstUser(g) ? g_World->FindEntity(gvGearTargetName.Str()) : aimed;
    // Passed by name, so the ball holds no pointer to a target that may vanish during the flight.
    if (target) ball->SetTarget(target->GetName());
  }
  ball->SetSwarmCount(0);
  ball->SetFX("GearMissile");
  SndInterface& sounds = ball->GetSndInterface();
  sounds.SetCount(1);
  // The sound slot can come back null; the ball then flies silently.
  if (EntitySound* loop = sounds.SetSound(0, gvGearMissileSound.Str())) {
    loop->vols[0] = gvGearMissileSoundVol.value;
    loop->sound.params.loop = true;
  }
}

void GearShoot(cAbstractFile* params) {
  WalkChar* g = ReadActor(params, "GearShoot");
  if (!g) return;
  Vector3 aim{0, 0, 0};
  Entity* aimed = nullptr;
  // Fills both the angles and the entity aimed at; aimed stays null when there is none, which
  // LaunchBall accepts.
  g->AdjustAim(aim, gvGearShootDistance.value, &aimed);
  Vector3 body;
  g->GetAng(body);
  Vector3 offset;
  // The muzzle follows only half of the body's pitch: a pitch of 0.4 moves the offset as if it
  // were 0.2. Yaw and roll count in full.
  rotate_euler(offset, Vector3{gvGearShootPosX.value, gvGearShootPosY.value, gvGearShootPosZ.value},
               Vector3{body.x / 2, body.y, body.z});
  const Vector3 muzzle = Vector3{}.Add(g->GetPosition(), offset);
  if (IsFirstUser(g)) {
    g_World->Logic().IntPolice().SendSentinelToWatch(g->GetPosition());
    cAlarmStatus& alarm = g_World->Alarm();
    // Added for every shot by the player, whatever it goes on to hit. A hit on a survivor adds
    // gvGearShootHitAlarm later, so with the defaults one such shot gives 0.1 and then 0.2.
    alarm.SetLevel(alarm.GetLevel() + gvGearShootFailAlarm.value);
  }
  RumbleIfViewed(g, 0.75f, 0, 0.125f);
  LaunchBall(g, muzzle, aim, aimed);
  PlayKindSound(gvGearShootSound.Str(), gvGearShootSoundVol.value, GearSoundPoint(g));
  // Each shot uses one bar's worth of energy, capped at 1: 0.9 used plus a cost of 0.25 ends at
  // 1.0.
  g->EnergyUsed = std::min(g->EnergyUsed + g->EnergyBarDecr, 1.0f);
}

// One entity's share of a ball: the direct hit or the blast.
void GearDamage(const char* name, bool blast) {
  const char* ownerName = g_gearBlast.owner;
  // An empty name means the ball struck no entity, and the owner is never hurt by its own ball.
  if (!*name || std::strcmp(name, ownerName) == 0) return;
  Entity* e = g_World->FindEntity(name);
  if (!e || !e->IsType("WithLife")) return;
  auto* t = static_cast<WithLife*>(e);
  int damage = gvGearShootDamage.value;
  // The owner is looked up again by name because the gear may be gone by the time the ball lands.
  // With no owner the damage still applies, but without the easy-mode cut, the alarm or the
  // counts.
  Entity* owner = g_World->FindEntity(ownerName);
  if (owner && !owner->IsType("WalkChar")) {
    LogError("ERROR: GearHit: the ball's owner '%s' is no walking character; it hurts as an unknown one\n",
             ownerName);
    owner = nullptr;
  }
  if (owner) {
    auto* shooter = static_cast<WalkChar*>(owner);
    // Computer-driven gears do half damage in easy mode, 10 instead of the default 20.
    if (shooter->GetCharAI() && IsEasyMode()) damage /= 2;
    // Only the blast tells the victim's logic about the attack; the direct hit does not.
    if (blast)
      if (cBaseLogic* logic = GetCharLogic(t)) logic->OnAttacked(shooter);
    if (IsFirstUser(shooter)) {
      cAlarmStatus& alarm = g_World->Alarm();
      // Judged on the life before the subtraction further down, so this must stay above it. Damage
      // equal to the remaining life is a kill: 20 against 20 sets the alarm to full, while 20
      // against 21 adds only the hit amount.
      if (damage < t->Life) {
        alarm.SetLevel(alarm.GetLevel() + gvGearShootHitAlarm.value);
      } else {
        alarm.SetLevel(1.0f);
        SaveVarInc("Stats.Gear", 1);
        SaveVarInc("Stats.Killer", 1);
      }
    }
  }
  RumbleIfViewed(t, 1.0f, 0, 0.5f);
  // Placed after the alarm and the rumble, so an invulnerable target still causes both but loses
  // no life and gets no attacker recorded.
  if (t->Invulnerable) return;
  t->Life -= damage;
  const Entity* ball = g_gearBlast.ball;
  // The attacker's name comes from the ball's parent, set at launch; if the entity is not a
  // missile, an empty name is recorded.
  t->HitQueue().SetAttacker(ball && ball->IsType("Missile") ? static_cast<const Missile*>(ball)->GetParent() : "");
}

void GearBlastStep(cAbstractFile* params) {
  char name[kNameSize];
  if (ReadName(params, name, "GearHit")) GearDamage(name, true);
}

NativeCallback g_gearCallbacks[] = {{"GearActionPress", GearActionPress}, {"GearInitAction", GearInitAction},
                                    {"GearShootLoad", GearShootLoad},     {"GearShoot", GearShoot},
                                    {"GearEndAction", GearEndAction},     {"GearEndActionEnd", GearEndActionEnd},
                                    {"GearHit", GearHit}};

} // namespace

// Runs when a ball strikes. Its arguments are the names of the ball, its owner and its victim, in
// that order. A name that no longer belongs to a missile is logged, and no damage is done.
void GearHit(cAbstractFile* params) {
  char ballName[kNameSize], owner[kNameSize], victim[kNameSize];
  if (!ReadName(params, ballName, "GearHit") || !ReadName(params, owner, "GearHit") ||
      !ReadName(params, victim, "GearHit"))
    return;
  Entity* ball = g_World ? g_World->FindEntity(ballName) : nullptr;
  if (!ball || !ball->IsType("Missile")) {
    LogError("ERROR: GearHit: '%s' is no ball in flight; hit ignored\n", ballName);
    return;
  }
  // The shared state has to be filled before the first GearDamage call, which already reads the
  // owner and the ball from it.
  g_gearBlast.ball = ball;
  StrCopy(g_gearBlast.owner, owner, kNameSize);
  // A copy and not a reference, so the query and the sound use the point of impact whatever
  // happens to the ball meanwhile.
  const Vector3 centre = ball->GetPosition();
  GearDamage(victim, false);
  SharedCallback.SetNative(GearBlastStep);
  g_World->SphereQuery(kGearBlastMask, centre, gvGearXplodeRadius.value, SharedCallback, true);
  PlayKindSound(gvGearHitSound.Str(), gvGearHitSoundVol.value, centre);
  // Drops the pointer to the ball, which may be destroyed after this call, so nothing stale is
  // left for the next hit.
  g_gearBlast = GearBlast{};
}
