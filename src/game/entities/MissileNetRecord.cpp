/*
 * Packs a missile's state into a network record and unpacks it again. Both directions start with
 * the shared motion record, whose owner bit tells which of two tails follows, so the fields must
 * be written and read in the same order.
 */
#include "game/entities/MissileNetRecord.h"

#include "game/entities/NetStream.h"
#include "game/global/StrUtil.h"
#include "game/world/NetSession.h"

#include <cstdio>

namespace {

constexpr float kWideRangeSq = 25000000.0f;  // 5000 units
constexpr uint16_t kNoEntity = 0xFFFF;
constexpr float kBurningMin = 0.01f;

// The number after "net" of a replicated entity's name; none for others.
uint16_t NetNumber(const char* name) {
  const int number = NetIdFromName(name);
  return number < 0 ? kNoEntity : static_cast<uint16_t>(number);
}

void NetName(char (&out)[MissileNetData::kNameSize], uint16_t number) {
  if (number == kNoEntity) out[0] = 0;
  else std::snprintf(out, sizeof out, "net%d", number);
}

} // namespace

void WriteMissileRecord(ObjNetState& state, Obj* missile, float distanceSq, bool force, const MissileNetData& d,
                        cAbstractFile* stream) {
  int flags = ObjNetState::kPosition | ObjNetState::kAnglesXY | ObjNetState::kAngleZ | ObjNetState::kVelocity;
  if (distanceSq < kWideRangeSq) flags |= ObjNetState::kWide;
  if (!d.active) flags |= ObjNetState::kOwnerBit;
  state.Write(flags, missile, stream, force);
  NetWriter out(stream);
  if (!d.active) {
    out.Put<uint16_t>(NetNumber(d.target));
    return;
  }
  out.Put<uint16_t>(NetNumber(d.parent));
  // Variant in the top two bits, bee count in the lower six: variant 2 with 5 bees gives 128 + 5 =
  // 133.
  out.Put<uint8_t>(static_cast<uint8_t>((d.variant & 3) << 6 | (d.bees & MissileNetData::kMaxSentBees)));
  const bool burning = d.fireDelayTime >= kBurningMin && d.fireRemainTime >= kBurningMin;
  const float delay = d.fireDelayTime * 100;
  // Hundredths in one byte, with 0 kept for "not burning": 0.5 goes out as 50, and 3 is capped at
  // 255, read back as 2.55.
  out.Put<uint8_t>(static_cast<uint8_t>(burning ? (delay >= 255 ? 255 : delay) : 0));
}

bool ReadMissileRecord(ObjNetState& state, cAbstractFile* stream, MissileNetData& out) {
  NetReader in(stream);
  NetMotion motion;
  ObjNetState::Parse(in, motion);
  const bool inactive = (motion.flags & ObjNetState::kOwnerBit) != 0;
  const uint16_t number = in.Get<uint16_t>();
  const uint8_t swarm = inactive ? 0 : in.Get<uint8_t>();
  const uint8_t delay = inactive ? 0 : in.Get<uint8_t>();
  // The whole record is read before it is accepted, so a refused one leaves both the state and
  // `out` untouched.
  if (!state.Accept(in)) return false;
  state.Take(motion);
  out.active = !inactive;
  if (inactive) {
    out.bees = -1;
    NetName(out.target, number);
    return true;
  }
  NetName(out.parent, number);
  out.variant = swarm >> 6;
  out.bees = swarm & MissileNetData::kMaxSentBees;
  out.fireDelayTime = delay * 0.01f;
  // The remaining time is not sent; a nonzero delay only says that the missile burns, so a long
  // time is filled in.
  out.fireRemainTime = delay != 0 ? 10000.0f : 0.0f;
  return true;
}
