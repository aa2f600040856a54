/*
 * Encodes and decodes motion and ship records over a cFileMem stream, keeping the state that each
 * end needs between records. Unless forced, a writer runs ChangeFlags on its MotionSender to pick
 * the value groups to send, and EncodeMotion writes a flags byte and those groups. A reader parses
 * into locals through Reader and stores them only when the whole record was good; ApplyFresh then
 * moves a received motion into an object once. Writers and readers must keep the same field order
 * and conditions.
 */
#pragma once
// The network records of an object's motion, a ship and a pick-up item,
// written plainly: plain structs instead of entities, one stream call per
// value, the same change tests, quantisation, checks and applying as the
// game's records and the same bytes (the benchmarks compare them). It is
// the reference the records are measured against.
#include "game/filesys/FileMem.h"
#include "game/global/Maths3D.h"

#include <cmath>
#include <cstdint>

namespace plain {

// The six value groups take consecutive bits from kPosition up, which ChangeFlags relies on when
// it forms kPosition << g: g = 3 gives 0x10, kVelocity.
constexpr int kWide = 0x01, kPosition = 0x02, kAnglesXY = 0x04, kAngleZ = 0x08, kVelocity = 0x10, kAngVelXY = 0x20,
              kAngVelZ = 0x40, kOwnerBit = 0x80;
// With one write per step, a changed value goes out once and then in five more steps while it
// stays unchanged, so it can survive a few lost packets.
constexpr int kResends = 5;
// Also the mark of a packet not yet applied: ApplyFresh tests the timer for exactly this value.
constexpr float kFreshPacket = 0.5f;

struct Motion {
  Vector3 position{0, 0, 0}, angles{0, 0, 0}, velocity{0, 0, 0}, angVel{0, 0, 0};
};

// What a sender keeps of a motion record: the last sent values and a
// resend counter and step tick per group.
struct MotionSender {
  Motion sent;
  int counters[6] = {kResends, kResends, kResends, kResends, kResends, kResends};
  unsigned char ticks[6] = {1, 1, 1, 1, 1, 1};
  void NewStep() {
    for (unsigned char& t : ticks) t = 1;
  }
};

// What a receiver keeps: the last received motion and the apply timer.
struct MotionReceiver {
  Motion got;
  int lastFlags = 0;
  float applyTimer = 0;
};

struct Box {
  Vector3 lo, hi;
  // The height is held only from below: with a box from -10000 to 10000, a y of 20000 stays and
  // one of -20000 becomes -10000.
  Vector3 Clamp(const Vector3& p) const {
    return Vector3{std::fmin(std::fmax(p.x, lo.x), hi.x), p.y < lo.y ? lo.y : p.y,
                   std::fmin(std::fmax(p.z, lo.z), hi.z)};
  }
};

template <typename T> void Put(cFileMem& s, T v) { s.Write(&v, sizeof v); }
inline void PutVector(cFileMem& s, const Vector3& v) {
  Put(s, v.x);
  Put(s, v.y);
  Put(s, v.z);
}

// A reader over what is left of a datagram: a short read or a number that
// is none spoils the record.
struct Reader {
  // ok stays false after the first failure: later reads return zero and leave the stream alone, so
  // a caller can read a whole record and test ok once at the end. left is counted at construction
  // and does not notice reads made by another Reader.
  cFileMem& s;
  int left;
  bool ok = true;
  explicit Reader(cFileMem& stream) : s(stream), left(stream.Size() - stream.GetPos()) {}
  template <typename T> T Get() {
    T v{};
    if (!ok || left < static_cast<int>(sizeof v)) {
      ok = false;
      return v;
    }
    s.Read(&v, sizeof v);
    left -= static_cast<int>(sizeof v);
    return v;
  }
  float GetFloat() {
    const float f = Get<float>();
    if (std::isfinite(f)) return f;
    ok = false;
    return 0;
  }
  Vector3 GetVector() {
    const float x = GetFloat(), y = GetFloat();
    return Vector3{x, y, GetFloat()};
  }
};

// Cuts towards zero; the finite test comes first because converting a NaN or an infinity to an
// integer is undefined.
inline long Trunc(double v) { return std::isfinite(v) ? static_cast<long>(v) : 0; }

// The factors map pi to 32000 when wide and to 127 when narrow. An angle of 1 is sent as 10185 or
// 40, and GetAngle turns these back into about 0.9999 or 0.9895.
inline void PutAngle(cFileMem& s, float a, bool wide) {
  const double w = WrapAngle(a);
  if (wide) Put<int16_t>(s, static_cast<int16_t>(Trunc(w * 10185.916357881302)));
  else Put<int8_t>(s, static_cast<int8_t>(Trunc(w * 40.42535554534142)));
}
inline float GetAngle(Reader& in, bool wide) {
  if (wide) return static_cast<float>(in.Get<int16_t>() * 0.00009817477042468103);
  return static_cast<float>(in.Get<int8_t>() * 0.024736950028266088);
}
// The limits are checked before the conversion so that the result fits its type; a NaN passes both
// tests and Trunc makes it 0. The wide form reaches further in coarser steps: 20 goes out as 2 and
// returns as 13.4, while the narrow form holds it at 127, or 13.3.
inline void PutSpin(cFileMem& s, float w, bool wide) {
  if (wide) {
    const double limit = 214466.0584850632;
    Put<int16_t>(s, static_cast<int16_t>(w >= limit ? 32000 : w <= -limit ? -32000 : Trunc(w * 0.1492077591486519)));
  } else {
    const double limit = 13.29940890019679;
    Put<int8_t>(s, static_cast<int8_t>(w >= limit ? 127 : w <= -limit ? -127 : Trunc(w * 9.549296585513721)));
  }
}
inline float GetSpin(Reader& in, bool wide) {
  if (wide) return static_cast<float>(in.Get<int16_t>() * 6.702064327658225);
  return static_cast<float>(in.Get<int8_t>() * 0.10471975511965977);
}

// The groups whose values moved past their tolerance, or still repeat.
inline int ChangeFlags(MotionSender& s, int flags, const Motion& m) {
  // The comparison is with the values last sent, not those of the last step, so a slow drift adds
  // up until it passes the tolerance.
  const Motion& o = s.sent;
  Vector3 d;
  const bool unchanged[6] = {
      d.Sub(m.position, o.position).LengthSq() < 100,
      std::fabs(m.angles.x - o.angles.x) < 0.05f && std::fabs(m.angles.y - o.angles.y) < 0.05f,
      std::fabs(m.angles.z - o.angles.z) < 0.05f,
      d.Sub(m.velocity, o.velocity).LengthSq() < 10,
      std::fabs(m.angVel.x - o.angVel.x) < 0.1f && std::fabs(m.angVel.y - o.angVel.y) < 0.1f,
      std::fabs(m.angVel.z - o.angVel.z) < 0.1f,
  };
  for (int g = 0; g < 6; ++g) {
    const int bit = kPosition << g;
    if (!(flags & bit)) continue;
    if (!unchanged[g]) {
      s.counters[g] = kResends;
      switch (g) {
      case 0: s.sent.position = m.position; break;
      case 1: s.sent.angles.x = m.angles.x, s.sent.angles.y = m.angles.y; break;
      case 2: s.sent.angles.z = m.angles.z; break;
      case 3: s.sent.velocity = m.velocity; break;
      case 4: s.sent.angVel.x = m.angVel.x, s.sent.angVel.y = m.angVel.y; break;
      default: s.sent.angVel.z = m.angVel.z; break;
      }
    } else if (s.counters[g] < 1) {
      flags &= ~bit;
    } else if (s.ticks[g]) {
      // Spent once per step: a second write in the same step still sends the group but uses up no
      // repeat.
      s.ticks[g] = 0;
      --s.counters[g];
    }
  }
  return flags;
}

inline void EncodeMotion(cFileMem& s, int flags, const Motion& m) {
  const bool wide = flags & kWide;
  Put<uint8_t>(s, static_cast<uint8_t>(flags));
  if (flags & kPosition) PutVector(s, m.position);
  if (flags & kAnglesXY) {
    PutAngle(s, m.angles.x, wide);
    PutAngle(s, m.angles.y, wide);
  }
  if (flags & kAngleZ) PutAngle(s, m.angles.z, wide);
  if (flags & kVelocity) {
    if (wide) {
      PutVector(s, m.velocity);
    } else {
      Vector3 v = m.velocity;
      const float length = v.Length();
      // Scaling the whole vector keeps its direction and brings each part within 16 bits: (60000,
      // 0, 0) goes out as (30000, 0, 0).
      if (length > 30000) v.Scale(v, 30000 / length);
      Put<int16_t>(s, static_cast<int16_t>(Trunc(v.x)));
      Put<int16_t>(s, static_cast<int16_t>(Trunc(v.y)));
      Put<int16_t>(s, static_cast<int16_t>(Trunc(v.z)));
    }
  }
  if (flags & kAngVelXY) {
    PutSpin(s, m.angVel.x, wide);
    PutSpin(s, m.angVel.y, wide);
  }
  if (flags & kAngVelZ) PutSpin(s, m.angVel.z, wide);
}

// Groups absent from the flags leave m untouched, and a failed read leaves zeros in it, so the
// caller must test in.ok before using the result.
inline int ParseMotion(Reader& in, const Box& box, Motion& m) {
  const int flags = in.Get<uint8_t>();
  const bool wide = flags & kWide;
  if (flags & kPosition) m.position = box.Clamp(in.GetVector());
  if (flags & kAnglesXY) {
    m.angles.x = GetAngle(in, wide);
    m.angles.y = GetAngle(in, wide);
  }
  if (flags & kAngleZ) m.angles.z = GetAngle(in, wide);
  if (flags & kVelocity) {
    if (wide) {
      m.velocity = in.GetVector();
    } else {
      m.velocity.x = in.Get<int16_t>();
      m.velocity.y = in.Get<int16_t>();
      m.velocity.z = in.Get<int16_t>();
    }
  }
  if (flags & kAngVelXY) {
    m.angVel.x = GetSpin(in, wide);
    m.angVel.y = GetSpin(in, wide);
  }
  if (flags & kAngVelZ) m.angVel.z = GetSpin(in, wide);
  return flags;
}

inline void TakeMotion(MotionReceiver& r, int flags, const Motion& m) {
  if (flags & kPosition) r.got.position = m.position;
  if (flags & kAnglesXY) r.got.angles.x = m.angles.x, r.got.angles.y = m.angles.y;
  if (flags & kAngleZ) r.got.angles.z = m.angles.z;
  if (flags & kVelocity) r.got.velocity = m.velocity;
  if (flags & kAngVelXY) r.got.angVel.x = m.angVel.x, r.got.angVel.y = m.angVel.y;
  if (flags & kAngVelZ) r.got.angVel.z = m.angVel.z;
  r.lastFlags = flags;
  r.applyTimer = kFreshPacket;
}

// A fresh packet copied into the object (the step after extrapolates).
inline void ApplyFresh(MotionReceiver& r, Motion& object, float step) {
  // The timer was set from the same constant, so the equality is exact. Subtracting a non-zero
  // step afterwards, 0.5 - 0.05 = 0.45, makes a second call do nothing until the next packet.
  if (r.applyTimer != kFreshPacket) return;
  const int f = r.lastFlags;
  if (f & kPosition) object.position = r.got.position;
  if (f & kAnglesXY) object.angles.x = r.got.angles.x, object.angles.y = r.got.angles.y;
  if (f & kAngleZ) object.angles.z = r.got.angles.z;
  if (f & kVelocity) object.velocity = r.got.velocity;
  if (f & kAngVelXY) object.angVel.x = r.got.angVel.x, object.angVel.y = r.got.angVel.y;
  if (f & kAngVelZ) object.angVel.z = r.got.angVel.z;
  r.applyTimer -= step;
}

// A motion record read whole, or nothing taken.
inline bool ReadMotion(cFileMem& s, const Box& box, MotionReceiver& r) {
  Reader in(s);
  Motion m;
  const int flags = ParseMotion(in, box, m);
  if (!in.ok) return false;
  TakeMotion(r, flags, m);
  return true;
}

inline void WriteMotion(cFileMem& s, MotionSender& sender, int flags, const Motion& m, bool force) {
  if (!force) flags = ChangeFlags(sender, flags, m);
  EncodeMotion(s, flags, m);
}

// A ship as its server record sees it, with a weapon table of its own.
struct Ship {
  static constexpr int kWeapons = 7, kAmmo = 3, kLevels = 15;
  Motion motion;
  MotionSender sender;
  MotionReceiver receiver;
  // The flags word's sources.
  bool trigger1 = false, trigger2 = false, fireToggle = false, active = true, boostDeact = false;
  float stopTimer = 0, motorDCnt = 0, emiCounter = 0, fireRemain = 0, fireDelay = 0, acc = 0, strafe = 0,
        boostWait = 0;
  int targetId = -1;  // -1: none
  bool targetPoint = false;
  Vector3 point{0, 0, 0};
  int flagsWord = 0;
  // Weapons, against the level's table.
  int nWeapons = kWeapons, acWeap = 0, life = 0;
  float ammo[kAmmo] = {};
  float minAmmo[kWeapons] = {};
  int ammoOf[kWeapons] = {};
  bool owned[kWeapons] = {};
  bool offline = false;
  bool levelAllowed[kWeapons][kLevels + 1] = {};
  int upgrade[kWeapons] = {};
  float upgradeTime[kWeapons] = {};
  // Hits and attacker.
  int newHits = 0, hitSequence = 0, hitTarget = -1, sentHitTarget = -1;
  unsigned char hitState = 0;
  Vector3 hitPos{0, 0, 0};
  float resetTime = -2, resetAfter = 1;
  unsigned char attackerMark = 0;
  int attackerId = 0;

  bool CanUpgrade(int i) const { return owned[i] || offline; }
};

inline uint16_t ToU16(float v) {
  return static_cast<uint16_t>(v <= 0 || !std::isfinite(v) ? 0 : v >= 65535 ? 65535 : v);
}
inline uint8_t ToU8(float v) { return static_cast<uint8_t>(v <= 0 || !std::isfinite(v) ? 0 : v >= 255 ? 255 : v); }

inline int FlagsWord(const Ship& c) {
  int f = 0;
  if (c.trigger1) f |= 0x0001;
  if (c.trigger2) f |= 0x0002;
  if (c.stopTimer <= 0) f |= 0x0004;
  if (c.active) f |= 0x0008;
  if (c.motorDCnt > 0) f |= 0x0020 | (c.boostDeact ? 0x0010 : 0);
  if (c.emiCounter > 0) f |= 0x0040;
  if (c.fireRemain > 0) f |= 0x0080;
  if (c.acc > 0.5f) f |= 0x0100;
  if (c.acc < -0.5f) f |= 0x0200;
  if (c.strafe < -0.5f) f |= 0x0400;
  if (c.strafe > 0.5f) f |= 0x0800;
  if (c.boostWait == 0) f |= 0x1000;
  // A target entity wins over a target point, so at most one of 0x2000 and 0x4000 is set and at
  // most one of the two fields follows.
  if (c.targetId >= 0) f |= 0x2000;
  else if (c.targetPoint) f |= 0x4000;
  if (c.fireToggle) f |= 0x8000;
  return f;
}

// The server's record of a ship.
inline void WriteShip(cFileMem& s, Ship& c, int motionFlags, bool force) {
  const int f = c.flagsWord = FlagsWord(c);
  Put<uint16_t>(s, static_cast<uint16_t>(f));
  uint8_t bits = 0;
  for (int i = 0; i < c.nWeapons && i < 8; ++i)
    if (c.ammo[c.ammoOf[i]] > c.minAmmo[i]) bits |= static_cast<uint8_t>(1 << i);
  Put<uint8_t>(s, bits);
  if (f & 0x2000) Put<uint16_t>(s, static_cast<uint16_t>(c.targetId));
  else if (f & 0x4000) PutVector(s, c.point);
  // Sent in hundredths, so 0.25 becomes 25. Zero tells the reader that no fire remains.
  if (f & 0x0080) Put<uint8_t>(s, c.fireDelay < 0.01f || c.fireRemain < 0.01f ? 0 : ToU8(c.fireDelay * 100));
  Put<uint16_t>(s, ToU16(static_cast<float>(c.life)));
  Put<uint8_t>(s, static_cast<uint8_t>(c.acWeap));
  // The hit state byte: news when there are hits or a new target.
  const unsigned char entityBit = c.hitTarget >= 0 ? 0x80 : 0;
  if (c.newHits <= 0 && c.hitTarget == c.sentHitTarget) {
    c.hitState = static_cast<unsigned char>((c.hitState & 0x7F) | entityBit);
  } else {
    c.newHits = c.newHits < 15 ? c.newHits : 15;
    ++c.hitSequence;
    // Bit 7 marks a target entity, bits 4 to 6 hold a running number and the low four the hits.
    // The number makes two equal volleys differ: 3 hits without a target give 0x13 and then 0x23,
    // starting from 0.
    c.hitState = static_cast<unsigned char>(entityBit | ((c.hitSequence & 7) << 4) | (c.newHits > 0 ? c.newHits : 0));
    c.newHits = 0;
    c.sentHitTarget = c.hitTarget;
  }
  Put<uint8_t>(s, c.hitState);
  if (c.hitState & 0x80) Put<uint16_t>(s, static_cast<uint16_t>(c.hitTarget));
  else PutVector(s, c.hitPos);
  Put<uint8_t>(s, c.attackerMark);
  Put<uint16_t>(s, static_cast<uint16_t>(c.attackerId));
  Put<uint16_t>(s, ToU16(c.ammo[c.ammoOf[c.acWeap]]));
  uint16_t upgrades = 0;
  for (int i = 0; i < c.nWeapons; ++i) {
    const int level = c.CanUpgrade(i) ? c.upgrade[i] : 0;
    // The weapons share one mask that says which levels exist, not whose they are: levels 1 and 3
    // give 0x0005. The reader sorts them out with its own table.
    if (level >= 1 && level <= Ship::kLevels) upgrades |= static_cast<uint16_t>(1 << (level - 1));
  }
  Put<uint16_t>(s, upgrades);
  Put<uint8_t>(s, ToU8(c.CanUpgrade(c.acWeap) ? c.upgradeTime[c.acWeap] : 0));
  if (!force) {
    motionFlags = ChangeFlags(c.sender, motionFlags, c.motion);
    // A ship that flies always sends where it is.
    if (c.active) motionFlags |= kPosition;
  }
  EncodeMotion(s, motionFlags, c.motion);
}

// A client's reading of the server's record of a ship, applied whole or
// not at all.
inline bool ReadShip(cFileMem& s, const Box& box, float now, Ship& c) {
  Reader in(s);
  const int f = in.Get<uint16_t>();
  const uint8_t bits = in.Get<uint8_t>();
  int targetId = 0;
  Vector3 point{0, 0, 0};
  if (f & 0x2000) targetId = in.Get<uint16_t>();
  else if (f & 0x4000) point = in.GetVector();
  const uint8_t fireDelay = (f & 0x0080) ? in.Get<uint8_t>() : 0;
  const uint16_t life = in.Get<uint16_t>();
  const uint8_t weapon = in.Get<uint8_t>();
  const uint8_t hitState = in.Get<uint8_t>();
  uint16_t hitTarget = 0;
  Vector3 hitPos{0, 0, 0};
  if (hitState & 0x80) hitTarget = in.Get<uint16_t>();
  else hitPos = in.GetVector();
  const uint8_t attackerMark = in.Get<uint8_t>();
  const uint16_t attackerId = in.Get<uint16_t>();
  const uint16_t ammo = in.Get<uint16_t>();
  const uint16_t upgrades = in.Get<uint16_t>();
  const uint8_t upgradeTime = in.Get<uint8_t>();
  if (weapon >= c.nWeapons && c.nWeapons != 0) in.ok = false;
  Motion m;
  const int motionFlags = ParseMotion(in, box, m);
  // Up to here only locals were filled, so a refused record leaves the ship as it was.
  if (!in.ok) return false;
  c.flagsWord = f;
  for (int i = 0; i < c.nWeapons && i < 8; ++i) {
    const float min = c.minAmmo[i], a = c.ammo[c.ammoOf[i]];
    // The bit tells only whether the ammo exceeds the minimum, so the count is moved just far
    // enough to agree: with a minimum of 10, a set bit raises 4 to 11 and a clear bit lowers 20 to
    // 9.
    if ((bits >> i) & 1) {
      if (a < min + 1) c.ammo[c.ammoOf[i]] = min + 1;
    } else if (a >= min - 1) {
      c.ammo[c.ammoOf[i]] = min < 1 ? 0 : min - 1;
    }
  }
  c.targetId = (f & 0x2000) ? targetId : -1;
  c.targetPoint = !(f & 0x2000) && (f & 0x4000);
  if (c.targetPoint) c.point = box.Clamp(point);
  if (f & 0x0080) {
    c.fireDelay = fireDelay * 0.01f;
    c.fireRemain = fireDelay != 0 ? 10000.0f : 0.0f;
  } else {
    c.fireRemain = 0;
  }
  c.active = (f & 0x0008) != 0;
  c.motorDCnt = (f & 0x0020) ? 10.0f : 0.0f;
  c.boostDeact = (f & 0x0020) && (f & 0x0010);
  c.emiCounter = (f & 0x0040) ? 10.0f : 0.0f;
  // Needs the old life, so it stands before the assignment, and after the active flag was taken,
  // which it overrides for the record in which life reaches 0.
  if (c.life > 0 && life == 0) c.active = true;
  c.life = life;
  if (c.nWeapons > 0 && weapon != c.acWeap) c.acWeap = weapon;
  // Hits: news restarts the queue, silence lets it lapse.
  const bool changed = hitState != c.hitState;
  c.hitState = hitState;
  if (changed) {
    c.newHits = hitState & 0x0F;
    if (hitState & 0x80) c.hitTarget = hitTarget;
    else c.hitTarget = -1, c.hitPos = box.Clamp(hitPos);
  } else if (c.resetTime < now) {
    // An unchanged byte clears the hits only once resetTime has passed, and then sets the next
    // time: at now = 5 with resetAfter 1, the following clear comes after 6.
    c.hitTarget = -1;
    c.newHits = 0;
    c.resetTime = now + c.resetAfter;
  }
  if (attackerMark != c.attackerMark) c.attackerMark = attackerMark, c.attackerId = attackerId;
  // Exact count for the active weapon; it comes after the bits and the weapon change so that it
  // has the last word on the right slot.
  c.ammo[c.ammoOf[c.acWeap]] = ammo;
  for (int i = 0; i < c.nWeapons; ++i) {
    // Takes the highest level whose bit is set and which this weapon may have by its table: with
    // 0x0005 and a table allowing only level 1, the result is 1; with no match it is 0.
    int level = Ship::kLevels;
    while (level > 0 && !(((upgrades >> (level - 1)) & 1) && c.CanUpgrade(i) && c.levelAllowed[i][level])) --level;
    c.upgrade[i] = level;
  }
  if (c.CanUpgrade(c.acWeap)) c.upgradeTime[c.acWeap] = upgradeTime <= 0 ? 0 : upgradeTime >= 200 ? 200 : upgradeTime;
  TakeMotion(c.receiver, motionFlags, m);
  return true;
}

} // namespace plain
