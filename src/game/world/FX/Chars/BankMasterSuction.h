#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class Obj;

extern GVarFloat gvBankMasterBatonPosX; // "BankMasterBatonPosX"
extern GVarFloat gvBankMasterBatonPosY; // "BankMasterBatonPosY"
extern GVarFloat gvBankMasterBatonPosZ; // "BankMasterBatonPosZ"

// The bank master's suction (effect type 90): fourteen streams of coins
// leave the robbed character one after the other and fly along a curve into
// the bank master's baton from behind it, each in 0.5 s; one coin sound
// plays per use.
class cFXBankMasterSuction : public FXBase {
public:
  static constexpr const char* kClassName = "cFXBankMasterSuction";
  static constexpr int kStreams = 14;

  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject* object) override;

  // Characters without a model are refused (logged).
  void SetBankMaster(Obj* master);
  void SetTarget(Obj* target);
  // Staggers the streams' departures and draws their spread and spin.
  void Start();

  // A stream's transparency at progress p (0 to 1): fading in over the
  // first tenth, out over the last fifth.
  static int StreamTransparency(float p);

  struct Stream {
    float progress = 0;
    Vector3 offset{0, 0, 0};
    float spin = 0;
  };
  EntityLink master{this};
  EntityLink target{this};
  CEngParticles particles;
  Stream streams[kStreams];
  int soundCounter = 0;
  int lastSound = 0;

private:
  void Clink(Obj* master);
};
