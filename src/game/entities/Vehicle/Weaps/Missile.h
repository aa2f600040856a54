#pragma once
#include "game/entities/WithLife.h"
#include "game/pyinterface/PyFunction.h"

#include <span>
#include <vector>

struct PoolObject;
class ObjPool;

// Every shot that lives longer than a frame: it flies along its angles at
// its speed, may home on a target at a limited turn rate, wander (Dumb),
// spin in place (Cloud) or fall, tests its path against the map and the
// life-bearing entities, and reports hits to its script callbacks. It may
// carry a swarm of bees: pooled objects of its model's pool that fly around
// it inside a sphere and are spent one by one on hits, over time, or all at
// once when the missile ends.
class Missile : public WithLife {
public:
  static constexpr int kTextSize = 128;
  static constexpr int kInsideSlots = 4;
  // A swarm holds at most this many bees: counts come from scripts and peers.
  static constexpr int kMaxBees = 1024;
  enum MoveType { Linear, Dumb, Cloud, Fall };
  enum HitKind { HitNone, HitOnce, HitInOut, HitInside };

  Missile(const char* name, float x, float y, float z);
  ~Missile() override;

  void Update() override;
  void UpdateInactive() override;
  const char* GetType() const override { return "Missile"; }
  bool IsType(const char* type) const override;
  void SetActive(bool on) override;
  void SetPos(const Vector3& p) override;
  // Deleted while it flies or holds bees: it ends as a hit does.
  void OnDelete() override;
  void OnCollide(Entity* other, const Vector3& point, const Vector3& normal) override;
  void SetModel(const char* file, float sx, float sy, float sz, int flag) override;
  void SetFX(const char* name) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
  void Step(float step) override;
  void SetAng(const Vector3& a) override;
  void SetVel(const Vector3& v) override;
  void OnDeath() override;
  void WriteNetData(float distanceSq, cAbstractFile* stream, int flag) override;
  void ReadNetData(cAbstractFile* stream, int flag) override;

  virtual void MoveDumb(float step);
  virtual void MoveCloud(float step);
  virtual void MoveFall(float step);
  virtual void UpdateSwarm(float dt);
  virtual void UpdateSwarmSound(float dt);
  virtual void UpdateLifeTime();
  virtual void UpdateVelocity();
  // Spends `count` bees; true when the missile ended.
  virtual bool Hit(int count, float step);
  virtual void AddBees(int count);
  virtual void SetSwarmCount(int count);
  virtual void SteerBees(const Vector3& point);

  // The setters of the weapons that make missiles.
  void SetHiddenSwarm(bool on);
  void SetSwarmNumber(int n) { nSwarm = n < 0 ? 0 : n; }
  void SetLifeTime(float t);
  void SetParent(const char* entityName);
  void SetTarget(const char* entityName);
  void SetSwarmRadius(float r);
  void SetSwarmTopRadius(float r);
  void SetSwarmRadiusGrow(float v);
  void SetSpeed(float v);
  void SetSwarmSpeed(float v);
  void SetTurnSpeed(float radiansPerSecond);
  void SetMoveType(int type);
  void SetNoWorldHit(bool on) { NoWorldHit = on; }
  void SetPersistent(bool on) { persistent_ = on; }
  void SetSwarmHit(bool on) { swarmHit_ = on; }
  void SetSwarmDeathTime(float t);
  void SetHideMain(bool on);
  void SetHitType(int type);
  void SetVariant(int v) { variant_ = v; }
  int GetSwarmCount() const;

  int GetSwarmNumber() const { return nSwarm; }
  float GetLifeTime() const { return LifeTime; }
  float GetSpeed() const { return Speed; }
  float GetSwarmSpeed() const { return SwarmSpeed; }
  float GetTurnSpeed() const { return TurnSpeed; }
  float GetSwarmRadius() const { return Radius; }
  float GetSwarmTopRadius() const { return TopRadius; }
  int GetMoveType() const { return Type; }
  int GetHitType() const { return HitType; }
  int GetVariant() const { return variant_; }
  bool IsSwarmHidden() const { return HiddenSwarm; }
  const char* GetParent() const { return Parent; }
  const char* GetTarget() const { return Target; }
  const char* GetModelFile() const { return modelFile_; }
  const Vector3& GetVelocityVector() const { return velocity; }
  // The newest bee, the first that hits spend.
  PoolObject* FirstBee() const { return bees_.empty() ? nullptr : bees_.back(); }
  // Every bee, the newest last.
  std::span<PoolObject* const> Bees() const { return bees_; }
  cPy_Function& OnHitCallback() { return OnHit; }
  cPy_Function& OnBeeDeathCallback() { return OnBeeDeath; }
  void SetFallOutAtmosphere(bool on) { FallOutAtmosphere = on; }

  // The received bee count of a missile replicated from the server (-1 once
  // the server's is inactive).
  int NetnSwarm = 0;

private:
  // A client's copy of a server's missile: follows the received record and
  // spends bees down to the server's count.
  void FollowServer(float step);
  // Entity hits of one step by hit type; true when the missile ended.
  bool HitEntities(const Vector3& from, float step);
  void UpdateInOut(const Vector3& from);
  void Home(float step);
  // OnHit with (name, parent, entity) and, for the enter and leave reports,
  // a flag.
  void ReportHit(const char* entityName, const int* flag);
  void BeeDied(PoolObject* bee);
  PoolObject* TakeFirstBee();
  ObjPool* BeePool();
  // Releases every bee to the pool as it is, without callbacks.
  void RecycleBees();
  // After a change of model: the bees, taken from the old model's pool, go
  // back to it, and the new model's pool gives as many in their places.
  void ReplaceBees(const char* oldModelFile);

  bool HideMain = false;
  float SwDthTime = 0;
  float LifeTime = 1.0f;
  float Speed = 0;
  float TurnSpeed = 1.5707964f;
  char Parent[kTextSize] = "";
  char Target[kTextSize] = "";
  char modelFile_[kTextSize] = "";
  int Type = Linear;
  float swarmClock_ = 0;
  bool persistent_ = true;
  bool swarmHit_ = false;
  int nSwarm = 0;
  bool HiddenSwarm = false;
  // The bees in one array, walked without waiting on a link per bee; the
  // newest is last and is spent first.
  std::vector<PoolObject*> bees_;
  // Bees with an effect, whose updates the walk over the bees calls.
  int effectBees_ = 0;
  float SwarmSpeed = 30000.0f;
  Vector3 swarmCentre_{0, 0, 0};
  float Radius = 100.0f;
  float TopRadius = 1000.0f;
  float RadiusGrow = 1000.0f;
  char inside_[kInsideSlots][kTextSize] = {};
  int HitType = HitOnce;
  int variant_ = 0;
  bool NoWorldHit = false;
  bool FallOutAtmosphere = false;
  cPy_Function OnBeeDeath;
  cPy_Function OnHit;
};

// The missile of that name, or null (logged) for a missing entity or one of
// another kind; `who` names the caller in the log line.
Missile* MissileNamed(const char* name, const char* who);
