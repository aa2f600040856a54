#pragma once
#include "game/entities/ObjNetState.h"

class Obj;
class cAbstractFile;

// What a missile's network record carries besides its motion; the missile
// entity fills it before a write and takes it after a read.
struct MissileNetData {
  static constexpr int kNameSize = 128;
  static constexpr int kMaxSentBees = 0x3F;

  bool active = true;
  // The entity it homes on (sent while inactive: the entity hit) and the
  // entity that fired it (sent while active); "" for none.
  char target[kNameSize] = "";
  char parent[kNameSize] = "";
  int variant = 0;   // 0..3
  int bees = 0;      // the server's bee count; -1 read for an inactive missile
  float fireDelayTime = 0;
  float fireRemainTime = 0;
};

// Writes a missile's record: its motion (position, angles and velocity; wide
// for receivers within 5000 units; the owner bit marks an inactive missile),
// then the target's net number while inactive, or the parent's net number,
// the variant with the bee count and the fire delay while active.
void WriteMissileRecord(ObjNetState& state, Obj* missile, float distanceSq, bool force, const MissileNetData& data,
                        cAbstractFile* stream);
// Reads a record into the state and `out`; false, with nothing taken, for a
// record cut short or carrying a number that is not one.
bool ReadMissileRecord(ObjNetState& state, cAbstractFile* stream, MissileNetData& out);
