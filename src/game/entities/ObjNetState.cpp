/*
 * Turns an object's motion into a compact stream and back, with one flag bit per group of values.
 * Going out, Write lets GetChangeFlags drop settled groups, unless forced, and Encode puts the
 * rest; coming in, Read parses into a separate NetMotion, and Take stores it once the reader
 * reports no fault. Apply then copies the stored groups into the object and afterwards coasts on
 * the velocity if asked. The stored vectors serve both directions, as the reference for changes
 * and as the received motion. NewStep has to run between steps for the resend counters to keep
 * falling.
 */
#include "game/entities/ObjNetState.h"

#include "game/entities/NetStream.h"
#include "game/entities/Obj.h"
#include "game/world/World.h"

#include <cmath>
#include <cstdint>

namespace {

// Angles wrapped to (-pi, pi] span +-127 narrow and +-32000 wide.
constexpr double kNarrowAngleOut = 40.42535554534142;
constexpr double kWideAngleOut = 10185.916357881302;
constexpr double kNarrowAngleIn = 0.024736950028266088;
constexpr double kWideAngleIn = 0.00009817477042468103;
constexpr float kNarrowSpeed = 30000;
constexpr double kNarrowSpinLimit = 13.29940890019679;
constexpr double kNarrowSpinOut = 9.549296585513721;
constexpr double kNarrowSpinIn = 0.10471975511965977;
// The wide spin is 64 times coarser than the narrow one: kept, since it
// is what peers send.
constexpr double kWideSpinLimit = 214466.0584850632;
constexpr double kWideSpinOut = 0.1492077591486519;
constexpr double kWideSpinIn = 6.702064327658225;

// The group bit of each resend counter, in counter order.
constexpr int kGroupBits[ObjNetState::kGroups] = {ObjNetState::kPosition, ObjNetState::kAnglesXY,
                                                  ObjNetState::kAngleZ,   ObjNetState::kVelocity,
                                                  ObjNetState::kAngVelXY, ObjNetState::kAngVelZ};

// Integer part toward zero; what is no number sends 0.
long Trunc(double v) { return std::isfinite(v) ? static_cast<long>(v) : 0; }

// The angle is wrapped first so that the scaled value fits its integer. An angle of 1.0 goes out
// narrow as 40 and returns as about 0.9895; wide it is 10185 and returns as about 0.9999.
void PutAngle(NetWriter& out, float angle, bool wide) {
  const double a = WrapAngle(angle);
  if (wide) out.Put<int16_t>(static_cast<int16_t>(Trunc(a * kWideAngleOut)));
  else out.Put<int8_t>(static_cast<int8_t>(Trunc(a * kNarrowAngleOut)));
}

float GetAngle(NetReader& in, bool wide) {
  if (wide) return static_cast<float>(in.Get<int16_t>() * kWideAngleIn);
  return static_cast<float>(in.Get<int8_t>() * kNarrowAngleIn);
}

// The limits are tested before scaling, so large and infinite spins send the end value instead of
// overflowing the integer; what is no number fails both tests and sends 0. A narrow spin of 5 goes
// out as 47 and returns as about 4.92.
void PutSpin(NetWriter& out, float spin, bool wide) {
  if (wide) {
    const long v = spin >= kWideSpinLimit ? 32000 : spin <= -kWideSpinLimit ? -32000 : Trunc(spin * kWideSpinOut);
    out.Put<int16_t>(static_cast<int16_t>(v));
  } else {
    const long v = spin >= kNarrowSpinLimit ? 127 : spin <= -kNarrowSpinLimit ? -127 : Trunc(spin * kNarrowSpinOut);
    out.Put<int8_t>(static_cast<int8_t>(v));
  }
}

float GetSpin(NetReader& in, bool wide) {
  if (wide) return static_cast<float>(in.Get<int16_t>() * kWideSpinIn);
  return static_cast<float>(in.Get<int8_t>() * kNarrowSpinIn);
}

bool Within(float a, float b, float tolerance) { return std::fabs(a - b) < tolerance; }

} // namespace

ObjNetState::ObjNetState() {
  for (int i = 0; i < kGroups; ++i) {
    counters[i] = kResends;
    ticks[i] = 1;
  }
}

void ObjNetState::NewStep() {
  for (unsigned char& tick : ticks) tick = 1;
}

// Reads the groups in the order Encode writes them. Nothing but the leading flags tells them
// apart, so both methods must change together. A group that is not flagged leaves its part of m as
// it was.
void ObjNetState::Parse(NetReader& in, NetMotion& m) {
  m.flags = in.Get<uint8_t>();
  const bool wide = (m.flags & kWide) != 0;
  if (m.flags & kPosition) {
    m.position = in.GetVector();
    if (g_World && g_World->Grid().GridOk()) m.position = g_World->Grid().ClampToBox(m.position);
  }
  if (m.flags & kAnglesXY) {
    m.angles.x = GetAngle(in, wide);
    m.angles.y = GetAngle(in, wide);
  }
  if (m.flags & kAngleZ) m.angles.z = GetAngle(in, wide);
  if (m.flags & kVelocity) {
    if (wide) {
      m.velocity = in.GetVector();
    } else {
      m.velocity.x = in.Get<int16_t>();
      m.velocity.y = in.Get<int16_t>();
      m.velocity.z = in.Get<int16_t>();
    }
  }
  if (m.flags & kAngVelXY) {
    m.angVel.x = GetSpin(in, wide);
    m.angVel.y = GetSpin(in, wide);
  }
  if (m.flags & kAngVelZ) m.angVel.z = GetSpin(in, wide);
}

void ObjNetState::Take(const NetMotion& m) {
  if (m.flags & kPosition) position = m.position;
  if (m.flags & kAnglesXY) {
    angles.x = m.angles.x;
    angles.y = m.angles.y;
  }
  if (m.flags & kAngleZ) angles.z = m.angles.z;
  if (m.flags & kVelocity) velocity = m.velocity;
  if (m.flags & kAngVelXY) {
    angVel.x = m.angVel.x;
    angVel.y = m.angVel.y;
  }
  if (m.flags & kAngVelZ) angVel.z = m.angVel.z;
  lastFlags = m.flags;
  applyTimer = kFreshPacket;
}

bool ObjNetState::Read(cAbstractFile* stream) {
  NetReader in(stream);
  NetMotion m;
  Parse(in, m);
  if (!Accept(in)) return false;
  Take(m);
  return true;
}

bool ObjNetState::Accept(const NetReader& in) {
  refusal_ = in.FaultText();
  return in.Ok();
}

void ObjNetState::Encode(cAbstractFile* stream, int flags, const NetMotion& m) {
  NetWriter out(stream);
  const bool wide = (flags & kWide) != 0;
  out.Put<uint8_t>(static_cast<uint8_t>(flags));
  if (flags & kPosition) out.PutVector(m.position);
  if (flags & kAnglesXY) {
    PutAngle(out, m.angles.x, wide);
    PutAngle(out, m.angles.y, wide);
  }
  if (flags & kAngleZ) PutAngle(out, m.angles.z, wide);
  if (flags & kVelocity) {
    if (wide) {
      out.PutVector(m.velocity);
    } else {
      // Shortens the whole vector so that each component fits 16 bits and the direction stays:
      // (60000, 0, 0) goes out as (30000, 0, 0).
      Vector3 v = m.velocity;
      const float length = v.Length();
      if (length > kNarrowSpeed) v.Scale(v, kNarrowSpeed / length);
      out.Put<int16_t>(static_cast<int16_t>(Trunc(v.x)));
      out.Put<int16_t>(static_cast<int16_t>(Trunc(v.y)));
      out.Put<int16_t>(static_cast<int16_t>(Trunc(v.z)));
    }
  }
  if (flags & kAngVelXY) {
    PutSpin(out, m.angVel.x, wide);
    PutSpin(out, m.angVel.y, wide);
  }
  if (flags & kAngVelZ) PutSpin(out, m.angVel.z, wide);
}

void ObjNetState::Write(int flags, Obj* entity, cAbstractFile* stream, bool force) {
  // A forced write sends every group asked for and leaves the references and counters alone.
  if (force) lastFlags = flags;
  else flags = GetChangeFlags(flags, entity);
  NetMotion m;
  m.position = entity->position;
  m.angles = entity->angles;
  m.velocity = entity->velocity;
  m.angVel = entity->angVel;
  Encode(stream, flags, m);
}

// Compares with the values last recorded, not with the previous call, so slow drift adds up: a
// position creeping along one axis by 3 units a call passes at 3, 6 and 9 and counts as changed at
// 12, where 144 is no longer below 100.
int ObjNetState::GetChangeFlags(int flags, Obj* entity) {
  const Vector3 &p = entity->position, &a = entity->angles, &v = entity->velocity, &w = entity->angVel;
  Vector3 d;
  const bool unchanged[kGroups] = {
      d.Sub(p, position).LengthSq() < 100,
      Within(a.x, angles.x, 0.05f) && Within(a.y, angles.y, 0.05f),
      Within(a.z, angles.z, 0.05f),
      d.Sub(v, velocity).LengthSq() < 10,
      Within(w.x, angVel.x, 0.1f) && Within(w.y, angVel.y, 0.1f),
      Within(w.z, angVel.z, 0.1f),
  };
  for (int g = 0; g < kGroups; ++g) {
    if (!(flags & kGroupBits[g])) continue;
    if (!unchanged[g]) {
      counters[g] = kResends;
      switch (g) {
      case 0: position = p; break;
      case 1: angles.x = a.x, angles.y = a.y; break;
      case 2: angles.z = a.z; break;
      case 3: velocity = v; break;
      case 4: angVel.x = w.x, angVel.y = w.y; break;
      default: angVel.z = w.z; break;
      }
    } else if (counters[g] < 1) {
      flags &= ~kGroupBits[g];
    } else if (ticks[g]) {
      // A counter falls at most once per NewStep. At 2, the group is sent and the counter drops to
      // 1; a second write in the same step sends it again and leaves the 1.
      ticks[g] = 0;
      --counters[g];
    }
  }
  lastFlags = flags;
  return flags;
}

void ObjNetState::Apply(Obj* entity, float step, bool extrapolate) {
  // The exact comparison holds because Take assigns this very value. Subtracting a nonzero step
  // ends the match, so a packet is copied once, with no extrapolation in that step.
  if (applyTimer == kFreshPacket) {
    if (lastFlags & kPosition) entity->position = position;
    if (lastFlags & kAnglesXY) {
      entity->angles.x = angles.x;
      entity->angles.y = angles.y;
    }
    if (lastFlags & kAngleZ) entity->angles.z = angles.z;
    if (lastFlags & kVelocity) entity->velocity = velocity;
    if (lastFlags & kAngVelXY) {
      entity->angVel.x = angVel.x;
      entity->angVel.y = angVel.y;
    }
    if (lastFlags & kAngVelZ) entity->angVel.z = angVel.z;
    applyTimer -= step;
    return;
  }
  Vector3 d;
  if (extrapolate) {
    entity->position.AddTo(d.Scale(entity->velocity, step));
    entity->angles.AddTo(d.Scale(entity->angVel, step));
  }
  // The packet has aged out: this step's motion still counts, then the velocities go to 0 so that
  // the object does not coast on without news. With extrapolation off they stay.
  if (applyTimer <= 0) {
    if (extrapolate) {
      entity->velocity = Vector3{0, 0, 0};
      entity->angVel = Vector3{0, 0, 0};
    }
  } else {
    applyTimer -= step;
  }
}
