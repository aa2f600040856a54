#pragma once
#include "game/engine3d/OlvexEngParticles.h"
#include "game/global/GVar.h"
#include "game/world/FX/Frame/FXBase.h"

extern GVarString gvFXBankerStealFile;   // "FXBankerStealFile"
extern GVarFloat gvBankerStealPosX;      // "BankerStealPosX"
extern GVarFloat gvBankerStealPosY;      // "BankerStealPosY"
extern GVarFloat gvBankerStealPosZ;      // "BankerStealPosZ"
extern GVarString gvBankerSteal1Sound;   // "BankerSteal1Sound"
extern GVarString gvBankerSteal2Sound;   // "BankerSteal2Sound"
extern GVarString gvBankerSteal3Sound;   // "BankerSteal3Sound"
extern GVarFloat gvBankerStealSoundVol;  // "BankerStealSoundVol"

// A stream of money particles from a robbed character to the thief, one
// particle each interval while the pooled life lasts beyond its last 0.65 s
// (so the last coins arrive). The pooled model sits on the thief.
class cFXStealStream : public FXBase {
public:
  static constexpr float kStopLife = 0.65f;

  void Attach(PoolObject* object) override { BindParticles(object, particles, "Dummy01"); }
  bool Step(PoolObject* object, ObjPool* pool) override { return object->DefaultStep(pool); }
  void Release(PoolObject*) override;
  void Update(PoolObject* object, float t) override;

  EntityLink thief{this};
  EntityLink victim{this};
  CEngParticles particles;
  float clock = 0;

protected:
  // The seconds between two particles; false when nothing is to be shown.
  virtual bool Interval(Obj* thief, Obj* victim, float* seconds) = 0;
  // Places the pooled model on the thief.
  virtual void PlaceModel(PoolObject* object, Obj* thief) = 0;
  // Start and end of one particle's flight along the random direction u.
  virtual void Ends(Obj* thief, Obj* victim, const Vector3& u, Vector3* start, Vector3* end) = 0;
  // After each emission.
  virtual void Emitted(Obj*) {}
};

// The banker's stream (type 72): quicker the farther his target, ending at
// his "DF_BankerSteal" node, clinking with three alternating sounds.
class cFXBankerSteal : public cFXStealStream {
public:
  static constexpr const char* kClassName = "cFXBankerSteal";

  void SetBanker(Obj* banker);
  void SetTarget(Obj* target);

  int node = -1;
  int toggle = 0;
  int lastChoice = -1;

protected:
  bool Interval(Obj* thief, Obj* victim, float* seconds) override;
  void PlaceModel(PoolObject* object, Obj* thief) override;
  void Ends(Obj* thief, Obj* victim, const Vector3& u, Vector3* start, Vector3* end) override;
  void Emitted(Obj* victim) override;
};

// The policeman's stream (type 73): steady and silent, from the robbed
// character's body to a random point of his own.
class cFXPoliceSteal : public cFXStealStream {
public:
  static constexpr const char* kClassName = "cFXPoliceSteal";
  static constexpr float kInterval = 0.04f;

  void SetAttacker(Obj* police);
  void SetAttacked(Obj* robbed);

protected:
  bool Interval(Obj*, Obj*, float* seconds) override;
  void PlaceModel(PoolObject* object, Obj* thief) override;
  void Ends(Obj* thief, Obj* victim, const Vector3& u, Vector3* start, Vector3* end) override;
};
