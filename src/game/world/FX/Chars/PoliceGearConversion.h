#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/engine3d/OlvexEngParticles.h"
#include "game/engine3d/OlvexEngTrails.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

class WalkChar;

extern GVarString gvFXCharacterPoliceGearConversionFile; // "FXCharacterPoliceGearConversionFile"

// A policeman turning into a gear (type 76) while he plays "Fusion": a ring
// of flames rises around him, three armours play their fusion on his body
// and dissolve in turn, their plates burst into sparks at their own times
// and a glow swirls over his head. Times are seconds since SetPolice.
class cFXPoliceGearConversion : public FXBase {
public:
  static constexpr const char* kClassName = "cFXPoliceGearConversion";
  static constexpr int kArmours = 3, kMaxPlates = 15, kRibbons = 4, kFlames = 60, kFlamesPerRibbon = 15;
  // The fade window [from, to] of each armour.
  static constexpr float kFadeFrom[kArmours] = {2.6f, 3.0f, 3.2f};
  static constexpr float kFadeTo[kArmours] = {2.9f, 3.1f, 3.5f};

  ~cFXPoliceGearConversion() override;
  void Attach(PoolObject* object) override;
  void Update(PoolObject* object, float t) override;
  bool Step(PoolObject* object, ObjPool* pool) override;
  void Release(PoolObject* object) override;

  // Dresses him in the armours and throws the opening dust and embers; a
  // policeman without a model or the root node of his legs, or armours
  // that did not load, are refused (logged) and nothing is shown.
  void SetPolice(WalkChar* police);

  EntityLink police{this};
  float T = 0, Tp = 0;
  CEngParticles particles;
  float glowClock = 0;
  int rootNode = -1;
  CEngTrails ribbons[kRibbons];
  int flameCount = 0;
  float streamClock = 0;
  CEngModel armours[kArmours];
  int anims[kArmours] = {-1, -1, -1};
  int plateCount[kArmours] = {};
  int plateNode[kArmours][kMaxPlates];
  bool burst[kArmours][kMaxPlates] = {};
  float burstTime[kArmours][kMaxPlates] = {};
  struct Flame {
    Vector3 pos;
    float w, v, a, L;
  } flames[kFlames] = {};

private:
  void DisableArmours();
  void Opening(WalkChar* police);
  void Flames(WalkChar* police, float u, float dt, bool visible);
  void Glow(WalkChar* police, float dt);
  void PlateBursts();
};
