#pragma once
#include "game/entities/ObjNetState.h"

#include <cstdint>

class Car;

// A ship's network record: the motion record of every object, preceded by
// the vehicle part (the flags word, then what a client reports of its own
// ship or what the server sends of any ship) and followed, when the motion
// flags carry the owner bit, by the correction sequence byte.
class VehicleNetState : public ObjNetState {
public:
  // Bits of the vehicle flags word.
  enum : int {
    kTrigger1 = 0x0001, kTrigger2 = 0x0002, kStopped = 0x0004, kActive = 0x0008,
    kBoostDisabled = 0x0010, kHacked = 0x0020, kEMI = 0x0040, kBurning = 0x0080,
    kForward = 0x0100, kBackward = 0x0200, kStrafeLeft = 0x0400, kStrafeRight = 0x0800,
    kBoostReady = 0x1000, kTargetEntity = 0x2000, kTargetPoint = 0x4000, kFireToggle = 0x8000,
  };
  // Angles and spins left out while a contact correction runs.
  static constexpr int kCorrectionMask = 0x93;
  // A force mark lives for two writes, so that the sequence changes once.
  static constexpr int kForceWrites = 2;
  static constexpr int kCorrectionWrites = 3;
  static constexpr int kMaxSentWeapons = 8;

  explicit VehicleNetState(Car* owner) : owner_(owner) {}

  bool Read(cAbstractFile* stream) override;
  void Write(int flags, Obj* entity, cAbstractFile* stream, bool force) override;
  int GetChangeFlags(int flags, Obj* entity) override;

  // The flags word as the owner stands now.
  int BuildFlags() const;

  unsigned char sequence = 0;
  int forceVelMark = 0;
  int forceAllMark = 0;
  int correctionMark = 0;
  float cameraHeight = 0;
  int vehicleFlags = 0;

private:
  struct ServerPart;
  void WriteServerPart(cAbstractFile* stream, int flags);
  static void ParseServerPart(NetReader& in, int flags, ServerPart& part);
  bool ValidServerPart(const ServerPart& part) const;
  void ApplyServerPart(const ServerPart& part);
  void ApplyHits(const ServerPart& part);

  Car* owner_;
};

// The number a network name carries after "net"; 512 for other names.
int NetNumberOfName(const char* name);
