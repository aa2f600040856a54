#pragma once
#include "game/global/Maths3D.h"

class Obj;
class NetReader;
class cAbstractFile;

// The motion of an object as a network record carries it.
struct NetMotion {
  int flags = 0;
  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  Vector3 angVel{0, 0, 0};
};

// The replication record of one object in a network game. The sender keeps
// what it sent last and which motion groups changed enough to be sent
// again (a change is repeated in the writes of the next five steps, then
// the group stays silent); the receiver keeps what it received last and
// applies it to the object, extrapolating for half a second after a packet.
class ObjNetState {
public:
  // Change flags of the record's first byte.
  static constexpr int kWide = 0x01;
  static constexpr int kPosition = 0x02;
  static constexpr int kAnglesXY = 0x04;
  static constexpr int kAngleZ = 0x08;
  static constexpr int kVelocity = 0x10;
  static constexpr int kAngVelXY = 0x20;
  static constexpr int kAngVelZ = 0x40;
  static constexpr int kOwnerBit = 0x80;
  static constexpr int kGroups = 6;
  static constexpr int kResends = 5;
  // The apply timer a read sets: the received state is copied once, then
  // extrapolated until the timer runs out.
  static constexpr float kFreshPacket = 0.5f;

  ObjNetState();
  virtual ~ObjNetState() = default;
  ObjNetState(const ObjNetState&) = delete;
  ObjNetState& operator=(const ObjNetState&) = delete;

  // Re-arms the per-step ticks, so that each resend counter falls at most
  // once per fixed step.
  virtual void NewStep();
  // Reads a record (positions clamped into the collision grid's box); false,
  // and nothing taken, when it is short or carries a number that is not one.
  virtual bool Read(cAbstractFile* stream);
  // Writes the object's motion: with `force` exactly the given flags,
  // otherwise those whose groups changed or still repeat.
  virtual void Write(int flags, Obj* entity, cAbstractFile* stream, bool force);
  virtual int GetChangeFlags(int flags, Obj* entity);
  // Copies a fresh packet into the object once, then extrapolates.
  virtual void Apply(Obj* entity, float step, bool extrapolate);

  // Why the last Read refused its record ("" after a good one).
  const char* RefusalReason() const { return refusal_; }
  // Takes the reader's verdict on a record read in parts: false, with the
  // reason kept, for a refusal.
  bool Accept(const NetReader& in);

  // The two halves of Read, for records that carry more after this one.
  static void Parse(NetReader& in, NetMotion& out);
  void Take(const NetMotion& motion);
  static void Encode(cAbstractFile* stream, int flags, const NetMotion& motion);

  float applyTimer = 0;
  Vector3 position{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 velocity{0, 0, 0};
  Vector3 angVel{0, 0, 0};
  int lastFlags = 0;
  int counters[kGroups];
  unsigned char ticks[kGroups];

protected:
  const char* refusal_ = "";
};
