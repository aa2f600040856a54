// A missile's network data: the record of its motion, then its target once
// it is spent, or its parent, variant, bee count and fire delay while it
// flies. A client spends bees down to the server's count in its step.
#include "game/entities/MissileNetRecord.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/Vehicle/Weaps/Missile.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

void Missile::WriteNetData(float distanceSq, cAbstractFile* stream, int flag) {
  if (!netState) return;
  MissileNetData data;
  data.active = IsActive();
  StrCopy(data.target, Target, sizeof data.target);
  StrCopy(data.parent, Parent, sizeof data.parent);
  data.variant = variant_;
  data.bees = nSwarm;
  data.fireDelayTime = FireDelayTime;
  data.fireRemainTime = FireRemainTime;
  WriteMissileRecord(*netState, this, distanceSq, flag != 0, data, stream);
}

void Missile::ReadNetData(cAbstractFile* stream, int flag) {
  if (!netState) return;
  MissileNetData data;
  if (!ReadMissileRecord(*netState, stream, data)) {
    LogError("ERROR : network record of '%s' refused: %s\n", GetName(), netState->RefusalReason());
    return;
  }
  if (flag) {
    SetAng(netState->angles);
    SetPos(netState->position);
  }
  NetnSwarm = data.bees;
  if (!data.active) {
    StrCopy(Target, data.target, sizeof Target);
    return;
  }
  StrCopy(Parent, data.parent, sizeof Parent);
  variant_ = data.variant;
  FireDelayTime = data.fireDelayTime;
  FireRemainTime = data.fireRemainTime;
}
