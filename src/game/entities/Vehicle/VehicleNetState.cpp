/*
 * Packs a ship's state into a network record and applies received ones. A record opens with 16
 * flag bits that also decide which optional values follow, then carries either a short part
 * (weapon and camera height) or the full combat part, then the base class's motion, and last a
 * sequence byte if the owner bit is set. Nothing in the stream labels the values, so writing and
 * parsing must keep the same order and widths. Read parses everything into locals and applies it
 * only once the record is accepted.
 */
#include "game/entities/Vehicle/VehicleNetState.h"

#include "game/entities/Camera/FCam.h"
#include "game/entities/NetStream.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// The combat part in the order it is sent. Values the flags leave out of a record keep the zeros
// set here.
struct VehicleNetState::ServerPart {
  uint8_t ammoBits = 0;
  uint16_t targetId = 0;
  Vector3 targetPoint{0, 0, 0};
  uint8_t fireDelay = 0;
  uint16_t life = 0;
  uint8_t weapon = 0;
  uint8_t hitState = 0;
  uint16_t hitTargetId = 0;
  Vector3 hitPos{0, 0, 0};
  uint8_t attackerMark = 0;
  uint16_t attackerId = 0;
  uint16_t ammo = 0;
  uint16_t upgrades = 0;
  uint8_t upgradeTime = 0;
};

namespace {

constexpr int kNetPrefixLength = 3;
constexpr int kNoNetNumber = 512;

// Clamps before the cast, since converting an out-of-range float to an integer is undefined.
// Fractions are cut, and NaN and both infinities give 0.
uint16_t ToU16(float v) { return static_cast<uint16_t>(v <= 0 || !std::isfinite(v) ? 0 : v >= 65535 ? 65535 : v); }
uint8_t ToU8(float v) { return static_cast<uint8_t>(v <= 0 || !std::isfinite(v) ? 0 : v >= 255 ? 255 : v); }

// The number after the third character, as atoi reads it (0 when there is
// none). Every ship record sends one: the usual names, digits to the end or
// no number at all, are read here without the library's general path.
uint16_t DigitsAfterPrefix(const char* name) {
  // Tests the characters one by one so that a name shorter than the prefix is never read past its
  // end.
  if (!name || !name[0] || !name[1] || !name[2] || !name[3]) return 0;
  const char* p = name + kNetPrefixLength;
  unsigned v = 0;
  int n = 0;
  while (n < 9 && p[n] >= '0' && p[n] <= '9') v = v * 10 + static_cast<unsigned>(p[n++] - '0');
  // The loop stops at nine digits, which always fit in 32 bits; a tenth digit sends the name to
  // atoi. "net12" gives 12 and "net7a" gives 7. The cast keeps the low 16 bits, so 70000 would
  // come out as 4464.
  if (n > 0 && (p[n] < '0' || p[n] > '9')) return static_cast<uint16_t>(v);
  const bool startsNumber = (*p >= '0' && *p <= '9') || *p == '+' || *p == '-' || *p == ' ' || (*p >= '\t' && *p <= '\r');
  return startsNumber ? static_cast<uint16_t>(std::atoi(p)) : 0;
}

WeaponTables* LevelWeapons() { return g_World ? &g_World->Weapons() : nullptr; }

} // namespace

int NetNumberOfName(const char* name) {
  // Names without the prefix, and null, get 512, while a bare "net" gives 0.
  if (!name || std::strncmp(name, "net", kNetPrefixLength) != 0) return kNoNetNumber;
  return DigitsAfterPrefix(name);
}

// Condenses the ship's state into the bits that open a record. An entity target wins over a point
// target, so at most one of the two bits is set and the reader knows which value to expect.
int VehicleNetState::BuildFlags() const {
  Car& c = *owner_;
  const VehicleControl& k = c.Control();
  int f = 0;
  if (k.trigger1) f |= kTrigger1;
  if (k.trigger2) f |= kTrigger2;
  if (c.IsStopped()) f |= kStopped;
  if (c.IsActive()) f |= kActive;
  if (c.MotorDCnt > 0) f |= kHacked | (c.BoostDeact ? kBoostDisabled : 0);
  if (c.EMICounter > 0) f |= kEMI;
  if (c.FireRemainTime > 0) f |= kBurning;
  if (k.Acc > 0.5f) f |= kForward;
  if (k.Acc < -0.5f) f |= kBackward;
  if (k.Str < -0.5f) f |= kStrafeLeft;
  if (k.Str > 0.5f) f |= kStrafeRight;
  if (c.BoostWait == 0) f |= kBoostReady;
  if (c.Weapons().GetTargetName()) f |= kTargetEntity;
  else if (c.Weapons().GetTargetPoint()) f |= kTargetPoint;
  if (k.fireToggle) f |= kFireToggle;
  return f;
}

// --- Writing ------------------------------------------------------------------

void VehicleNetState::WriteServerPart(cAbstractFile* stream, int flags) {
  // Expects flags fresh from BuildFlags: the point target is dereferenced on the strength of its
  // bit alone.
  Car& c = *owner_;
  cWeaponManager& w = c.Weapons();
  NetWriter out(stream);
  out.Put<uint8_t>(static_cast<uint8_t>(w.AmmoBits(kMaxSentWeapons)));
  if (flags & kTargetEntity) out.Put<uint16_t>(static_cast<uint16_t>(NetNumberOfName(w.GetTargetName())));
  else if (flags & kTargetPoint) out.PutVector(*w.GetTargetPoint());
  if (flags & kBurning) {
    // The delay travels in hundredths of a second, so 0.25 is sent as 25 and anything from 2.55 up
    // as 255. The byte is written even when the delay is unusable, because the burning bit has
    // already promised it.
    uint8_t delay = 0;
    if (c.FireDelayTime < 0.01f || c.FireRemainTime < 0.01f)
      LogWarning("FireDelayTime is 0 or less in '%s'\n", c.GetName());
    else delay = ToU8(c.FireDelayTime * 100);
    out.Put<uint8_t>(delay);
  }
  out.Put<uint16_t>(ToU16(static_cast<float>(c.Life)));
  out.Put<uint8_t>(static_cast<uint8_t>(w.GetAcWeap()));
  WeaponHitQueue& q = c.HitQueue();
  uint8_t state = 0;
  q.PackState(&state);
  out.Put<uint8_t>(state);
  // The top bit of the state byte tells the reader whether a 16-bit target number or a position
  // comes next.
  if (state & 0x80) out.Put<uint16_t>(static_cast<uint16_t>(NetNumberOfName(q.GetTargetName())));
  else out.PutVector(q.GetHitPos());
  out.Put<uint8_t>(q.GetAttackerMark());
  const Entity* attacker = q.GetAttacker();
  // With no attacker the ship's own number is sent, so the field is always present.
  out.Put<uint16_t>(DigitsAfterPrefix(attacker ? attacker->GetName() : c.GetName()));
  out.Put<uint16_t>(ToU16(w.GetWeaponAmmo(w.GetAcWeap())));
  out.Put<uint16_t>(static_cast<uint16_t>(w.UpgradeBits()));
  out.Put<uint8_t>(ToU8(w.GetUpgradeTime(w.GetAcWeap())));
}

void VehicleNetState::Write(int flags, Obj* entity, cAbstractFile* stream, bool force) {
  Car& c = *owner_;
  vehicleFlags = BuildFlags();
  NetWriter out(stream);
  out.Put<uint16_t>(static_cast<uint16_t>(vehicleFlags));
  if (IsNetEntity(c.GetName())) {
    out.Put<uint8_t>(static_cast<uint8_t>(c.Control().GetAcWeap()));
    // The camera's height offset from its pitch and distance: an angle of -30 degrees in radians
    // at distance 10 gives 5. Without a follow camera it is 0.
    cameraHeight = c.followCam ? std::sin(-c.followCam->CamAng) * c.followCam->GetDistance() : 0;
    out.Put<float>(cameraHeight);
  } else {
    WriteServerPart(stream, vehicleFlags);
  }
  // While the mark lasts, each write narrows the motion flags to the correction mask and uses up
  // one count. The part written above is not affected.
  if (correctionMark > 0) {
    flags &= kCorrectionMask;
    --correctionMark;
  }
  ObjNetState::Write(flags, entity, stream, force);
  if (!(lastFlags & kOwnerBit)) return;
  // The low half of the sequence counts forced velocities and the high half forced full states,
  // each wrapping by itself: 0x2F becomes 0x20 for the first, 0x3F for the second. Only the first
  // write of a countdown steps it; the repeats carry the same number, so they don't pass for new
  // events.
  if (forceVelMark == kForceWrites) sequence = static_cast<unsigned char>((sequence & 0xF0) | ((sequence + 1) & 0x0F));
  if (forceAllMark == kForceWrites) sequence = static_cast<unsigned char>(sequence + 16);
  if (forceVelMark > 0) --forceVelMark;
  if (forceAllMark > 0) --forceAllMark;
  out.Put<uint8_t>(sequence);
}

int VehicleNetState::GetChangeFlags(int flags, Obj* entity) {
  flags = ObjNetState::GetChangeFlags(flags, entity);
  if (owner_->IsActive()) flags |= kPosition;
  // Kept because Write looks here for the owner bit when it decides whether the sequence byte
  // follows.
  lastFlags = flags;
  return flags;
}

// --- Reading ------------------------------------------------------------------

void VehicleNetState::ParseServerPart(NetReader& in, int flags, ServerPart& p) {
  p.ammoBits = in.Get<uint8_t>();
  if (flags & kTargetEntity) p.targetId = in.Get<uint16_t>();
  else if (flags & kTargetPoint) p.targetPoint = in.GetVector();
  if (flags & kBurning) p.fireDelay = in.Get<uint8_t>();
  p.life = in.Get<uint16_t>();
  p.weapon = in.Get<uint8_t>();
  p.hitState = in.Get<uint8_t>();
  if (p.hitState & 0x80) p.hitTargetId = in.Get<uint16_t>();
  else p.hitPos = in.GetVector();
  p.attackerMark = in.Get<uint8_t>();
  p.attackerId = in.Get<uint16_t>();
  p.ammo = in.Get<uint16_t>();
  p.upgrades = in.Get<uint16_t>();
  p.upgradeTime = in.Get<uint8_t>();
}

bool VehicleNetState::ValidServerPart(const ServerPart& p) const {
  // A ship with no weapons accepts any index; ApplyServerPart then skips selecting it.
  return p.weapon < owner_->Weapons().NumWeapons() || owner_->Weapons().NumWeapons() == 0;
}

void VehicleNetState::ApplyHits(const ServerPart& p) {
  WeaponHitQueue& q = owner_->HitQueue();
  bool changed = false;
  // Names are made only for news: most records repeat the last hit and
  // attacker.
  char name[16];
  // UnpackState tells entity hits from position hits and reports through changed whether this is a
  // new one. A repeated hit only updates the queue instead of being added again.
  if (q.UnpackState(p.hitState, &changed)) {
    if (changed) {
      NetEntityName(name, p.hitTargetId);
      q.AddHitOn(name, 0);
    } else {
      q.Update();
    }
  } else {
    const Vector3 at = g_World && g_World->Grid().GridOk() ? g_World->Grid().ClampToBox(p.hitPos) : p.hitPos;
    if (changed) q.AddHitAt(at, 0);
    else q.Update();
  }
  // An unchanged mark means the same attack as before, so the attacker is taken once.
  if (p.attackerMark == q.GetAttackerMark()) return;
  NetEntityName(name, p.attackerId);
  q.TakeAttacker(p.attackerMark, name);
}

void VehicleNetState::ApplyServerPart(const ServerPart& p) {
  Car& c = *owner_;
  cWeaponManager& w = c.Weapons();
  const WeaponTables* t = LevelWeapons();
  w.TakeAmmoBits(p.ammoBits, kMaxSentWeapons);
  char name[16];
  if (vehicleFlags & kTargetEntity) {
    NetEntityName(name, p.targetId);
    w.SetTargetEntity(name);
  } else if (vehicleFlags & kTargetPoint) {
    const Vector3 at = g_World && g_World->Grid().GridOk() ? g_World->Grid().ClampToBox(p.targetPoint) : p.targetPoint;
    w.SetTargetPoint(&at);
  } else {
    w.SetTargetEntity(nullptr);
  }
  if (vehicleFlags & kBurning) {
    c.FireDelayTime = p.fireDelay * 0.01f;
    // The record carries no remaining time, so the fire is given a long one and burns until a
    // record comes without the bit. A delay of 0 puts it out.
    c.FireRemainTime = p.fireDelay != 0 ? 10000.0f : 0.0f;
  } else {
    c.FireRemainTime = 0;
  }
  c.SetActive((vehicleFlags & kActive) != 0);
  const bool hacked = (vehicleFlags & kHacked) != 0;
  // As with fire, 10 stands in for the unsent remaining time of hacking and EMI; a record without
  // the bit clears it at once.
  c.MotorDCnt = hacked ? 10.0f : 0.0f;
  c.BoostDeact = hacked && (vehicleFlags & kBoostDisabled);
  c.EMICounter = (vehicleFlags & kEMI) ? 10.0f : 0.0f;
  // A ship that dies with this record is made active whatever its active bit says. The test needs
  // the old life, so it comes before the assignment.
  if (c.Life > 0 && p.life == 0) c.SetActive(true);
  c.Life = p.life;
  if (w.NumWeapons() > 0) w.TakeNetWeapon(p.weapon);
  ApplyHits(p);
  // Ammo and upgrade time belong to the active weapon, so they are set after the received weapon
  // has been selected.
  if (const WeaponDesc* active = t ? t->Weap(w.GetAcWeap()) : nullptr) w.SetAmmo(active->iAmmo, p.ammo);
  w.TakeUpgradeBits(p.upgrades);
  w.SetUpgradeTime(w.GetAcWeap(), p.upgradeTime);
}

bool VehicleNetState::Read(cAbstractFile* stream) {
  NetReader in(stream);
  const int flags = in.Get<uint16_t>();
  const bool fromClient = (AppNetFlags() & kNetServer) != 0;
  int weapon = 0;
  float height = 0;
  ServerPart part;
  if (fromClient) {
    weapon = in.Get<uint8_t>();
    height = in.GetFloat();
    if (weapon >= owner_->Weapons().NumWeapons() && owner_->Weapons().NumWeapons() > 0) in.Refuse();
  } else {
    ParseServerPart(in, flags, part);
    if (!ValidServerPart(part)) in.Refuse();
  }
  NetMotion motion;
  Parse(in, motion);
  // Without the owner bit no sequence byte was sent, and reading one would run past the record's
  // end.
  const unsigned char received = (motion.flags & kOwnerBit) ? in.Get<uint8_t>() : sequence;
  if (!Accept(in)) return false;
  // Set before ApplyServerPart, which reads its flags from this member.
  vehicleFlags = flags;
  if (fromClient) {
    owner_->Control().SetWeapon(weapon);
    cameraHeight = height;
  } else {
    ApplyServerPart(part);
  }
  Take(motion);
  if (motion.flags & kOwnerBit) {
    // Compared for any difference, not for a step of one, so a change still shows after lost
    // records. Going from 0x21 to 0x31 marks a full state only, from 0x21 to 0x22 a velocity only.
    if ((received & 0xF0) != (sequence & 0xF0)) forceAllMark = 1;
    if ((received & 0x0F) != (sequence & 0x0F)) forceVelMark = 1;
    sequence = received;
  }
  return true;
}
