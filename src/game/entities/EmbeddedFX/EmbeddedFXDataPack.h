#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/EmbeddedFXKit.h"

class GVarFloat;
extern GVarFloat gvDataPackLaserSize;  // "DataPackLaserSize"
extern GVarFloat gvDataPackLaserLong;  // "DataPackLaserLong"
extern GVarFloat gvDataPackInterTime;  // "DataPackInterTime"

// The data pack: a red laser beam below it, and a glow and letters that fade
// in when it is filled and out when it is emptied.
class EmbeddedFXDataPack : public EmbeddedFX {
public:
  bool Start() override;
  void Stop() override;
  void Update(float dt) override;
  void PostTransform() override {}
  void Enable(bool active) override;
  bool Attach(Obj* owner);
  // The requested state; the change shows over the interpolation time.
  void SetStatus(bool on) { status_ = on; }
  float GetLevel() const { return level_; }
  CEngTrails& Laser() { return laserTrail_; }

private:
  Obj* owner_ = nullptr;
  bool shown_ = false;
  bool status_ = false;
  bool currentStatus_ = false;
  float level_ = 0;
  int rootIndex_ = -1;
  int glowIndex_ = -1;
  FXParticles glow_;
  int lettersIndex_ = -1;
  FXParticles letters_;
  int laserIndex_ = -1;
  FXParticles laser_;
  CEngTrails laserTrail_;
};
