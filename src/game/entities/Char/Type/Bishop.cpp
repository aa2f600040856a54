/*
 * Carries out the bishop's ray attack and starts the effect of a life sale. BishopAttack runs on
 * an event of the special action: it charges the ammo, kicks the bishop back, traces one shot, and
 * passes the result first to BishopHurt for damage and then to BishopRay for the picture and
 * sounds. Scripts and animation events reach these functions by name through the callback table,
 * and each reads its arguments from the params stream in a fixed order. The tuning values at the
 * top are read on each shot, so a change shows from the next one.
 */
#include "game/entities/Char/Type/Bishop.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Char/Type/KindShot.h"
#include "game/entities/Char/Type/SpecialAction.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/global/SaveVars.h"
#include "game/logic/BaseLogic.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/BishopAttack.h"
#include "game/world/FX/Chars/BishopSellLife.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/World.h"

using namespace char_kinds;

GVarInt gvMaxPlayerLives("MaxPlayerLives", 0, 50, "Max player lives");
GVarInt gvBishopLivePrice("BishopLivePrice", 0, 1000, "Bishop live price");
GVarInt gvBishopWeaponDamage("BishopWeaponDamage", 0, 4, "Bishop damage per hit that make the bishop");
GVarFloat gvBishopAmmoCost("BishopAmmoCost", 0, 0.025f, "Bishop AmmoCost Per shoot");
GVarFloat gvBishopAngleVariation("BishopAngleVariation", 0, 60.0f, "Angle of Randominzation of the shoot impulse");
GVarString gvFXBishopAttackFile("FXBishopAttackFile", 0, "Models/GFX/Bishop/Attack.M3D",
                                "Default Model for Bishop Attack Effects");
GVarFloat gvBishopAttackPosX("BishopAttackPosX", 0, -15.0f, "Bishop Attack Displacement from center");
GVarFloat gvBishopAttackPosY("BishopAttackPosY", 0, 25.0f, "Bishop Attack Displacement from center");
GVarFloat gvBishopAttackPosZ("BishopAttackPosZ", 0, -135.0f, "Bishop Attack Displacement from center");
GVarFloat gvBishopAttackRandOff("BishopAttackRandOff", 0, 50.0f, "Bishop Attack Random Offset from center");
GVarString gvBishopShootSound("BishopShootSound", 0, "BishopShoot", "Bishop shoot impact sound name");
GVarFloat gvBishopShootSoundVol("BishopShootSoundVol", 0, 1.0f, "Bishop shoot impact sound volume");
GVarString gvBishopHitSound("BishopHitSound", 0, "BishopHit", "Bishop hit impact sound name");
GVarFloat gvBishopHitSoundVol("BishopHitSoundVol", 0, 1.0f, "Bishop hit impact sound volume");

namespace {

constexpr float kBishopRange = 10000, kBishopRecoil = 1000, kBishopRayLife = 0.4f;

// The class list that counts as police for the alarm; a class left out here raises it by the
// ordinary step only.
bool PoliceLike(WalkChar* c) {
  for (const char* cls : {"Police", "Gear", "PoliceBoss", "Sentinel"})
    if (ClassIs(c, cls)) return true;
  return false;
}

// Applies one hit. Invulnerable only protects Life: the rumble, the recorded attacker, the alarm
// and the victim's logic still react.
void BishopHurt(WalkChar* b, WithLife* h) {
  RumbleIfViewed(h, 1.0f, 0, 0.5f);
  int damage = gvBishopWeaponDamage.value;
  // A computer-driven bishop does half damage in easy mode. The division is on integers, so the
  // default 4 becomes 2, but a setting of 1 would become 0.
  if (b->GetCharAI() && IsEasyMode()) damage /= 2;
  if (!h->Invulnerable) h->Life -= damage;
  h->HitQueue().SetAttacker(b->GetName());
  if (b->GetUserIndex() == 0) {
    // PrevLife must still be positive, so another hit on a character already down does not add to
    // the kill counts.
    if (h->Life <= 0 && h->PrevLife > 0) {
      SaveVarInc("Stats.Bishop", 1);
      SaveVarInc("Stats.Killer", 1);
    }
    const bool police = h->IsType("WalkChar") && static_cast<WalkChar*>(h)->GetActCtrl() &&
                        PoliceLike(static_cast<WalkChar*>(h));
    cAlarmStatus& alarm = g_World->Alarm();
    // A kill or a hit on active police sets the alarm to full; otherwise it climbs by 0.1, for
    // example from 0.3 to 0.4.
    alarm.SetLevel(h->Life <= 0 || police ? 1.0f : alarm.GetLevel() + 0.1f);
  }
  if (cBaseLogic* logic = GetCharLogic(h)) logic->OnSpecialAttack(b);
}

// Draws the ray for a shot already traced; it changes no life. With no pooled effect to be had it
// returns early, which skips the sounds and the rumble too.
void BishopRay(WalkChar* b, const KindShot& shot) {
  auto* fx = StartPooled<cFXBishopAttack>(gvFXBishopAttackFile.Str(), kBishopRayLife, [](PoolObject&) {});
  if (!fx) return;
  Vector3 p, a;
  b->GetModel()->GetPos(p);
  b->GetModel()->GetAngles(a);
  Vector3 spin, offset;
  // An upright unit vector is spun around the Z axis by a random turn and then rotated with the
  // model, which gives a random direction across the bishop's line of fire.
  rotate_euler(spin, Vector3{0, 1, 0}, Vector3{0, 0, RandomTurn()});
  rotate_euler(offset, spin, a);
  offset.Scale(offset, RandomFraction() * gvBishopAttackRandOff.value);
  Vector3 muzzle;
  rotate_euler(muzzle, Vector3{gvBishopAttackPosX.value, gvBishopAttackPosY.value, gvBishopAttackPosZ.value}, a);
  muzzle.AddTo(p);
  Vector3 end = shot.point;
  // A hit character is struck at its centre in the picture, whatever point the trace touched.
  if (shot.hit) shot.hit->GetCenterPos(end);
  // Both ends move along the same offset, so the ray stays roughly parallel to the true line. An
  // offset of 40 shifts the start by 24 to 36 and the end by 36 to 44.
  const float k1 = RandomInRange(0.9f, 1.1f), k2 = RandomInRange(0.6f, 0.9f);
  Vector3 from, to, d;
  from.Add(muzzle, d.Scale(offset, k2));
  to.Add(end, d.Scale(offset, k1));
  fx->SetBishop(b);
  fx->SetShot(from, to);
  PlayKindSound(gvBishopShootSound.Str(), gvBishopShootSoundVol.value, muzzle);
  PlayKindSound(gvBishopHitSound.Str(), gvBishopHitSoundVol.value, end);
  RumbleIfViewed(b, 0.5f, 0.5f, 0.25f);
}

void BishopEndActionEnd(cAbstractFile* params) { SpecialActionRepeatNamed(params, "BishopEndActionEnd"); }

void FXBishopSellLife(cAbstractFile* params) {
  char seller[kNameSize], buyer[kNameSize];
  if (!ReadName(params, seller, "FXBishopSellLife") || !ReadName(params, buyer, "FXBishopSellLife")) return;
  StartBishopSellLifeFX(g_World->FindEntity(seller), g_World->FindEntity(buyer));
}

NativeCallback g_bishopCallbacks[] = {{"BishopAttack", BishopAttack},
                                      {"BishopEndActionEnd", BishopEndActionEnd},
                                      {"FXBishopSellLife", FXBishopSellLife}};

} // namespace

void BishopAttack(cAbstractFile* params) {
  WalkChar* b = ReadActor(params, "BishopAttack");
  if (!b || b->Life <= 0) return;
  SpecialActionAttack(b, gvBishopAmmoCost.value);
  const float v = gvBishopAngleVariation.value * static_cast<float>(kDegToRad);
  // Maps the random fraction onto plus or minus the variation: with 60 degrees, a fraction of 0.75
  // gives +30 degrees.
  const float deviation = RandomFraction() * 2 * v - v;
  Vector3 body, push, velocity;
  b->GetAng(body);
  // The recoil points along positive Z, while the muzzle offset lies on negative Z, so it pushes
  // away from the shot. It is added to the current velocity and does not replace it.
  rotate_euler(push, Vector3{0, 0, kBishopRecoil}, Vector3{body.x, body.y + deviation, body.z});
  b->GetVel(velocity);
  b->SetVel(velocity.AddTo(push));
  const KindShot shot = FireKindShot(b, kBishopRange, false);
  if (shot.hit) BishopHurt(b, shot.hit);
  BishopRay(b, shot);
}
