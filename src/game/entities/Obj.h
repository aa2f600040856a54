#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Entity.h"
#include "game/entities/ObjMove.h"
#include "game/global/Countdown.h"
#include "game/global/GVar.h"
#include "game/global/Timer.h"
#include "game/pyinterface/PyFunction.h"
#include "game/sound/EntitySound.h"
#include "game/sound/SndInterface.h"

#include <vector>

class Cam;
class EmbeddedFX;
class FCam;
class ObjNetState;
class cAbstractFile;

extern GVarFloat gvMssnRadarBlinkTime;  // "MssnRadarBlinkTime"
extern GVarInt gvActiveExtrapolation;   // "ActiveExtrapolation"

// An entity with a model: orientation, velocity and angular velocity, a clock
// of its own, a fixed 0.05 s simulation step with the display interpolated
// (or extrapolated) in between, a sound slot, a script callback per step, a
// timed move, a model link, an embedded effect and radar marking.
class Obj : public Entity, public SoundOwner {
public:
  static constexpr float kStepPeriod = 0.05f;

  Obj(const char* name, float x, float y, float z);
  ~Obj() override;

  void Update() override;
  void UpdateInactive() override;
  const char* GetType() const override { return "Obj"; }
  bool IsType(const char* type) const override;
  void SetPos(const Vector3& p) override;
  void SetActive(bool on) override;
  void SetModel(const char* file, float sx, float sy, float sz, int flag) override;
  void AdjustAim(Vector3& angles, float range, Entity** target) override;
  void SetFX(const char* name) override;
  bool GetSetInt(const char* name, int* value, bool set) override;
  bool GetSetFloat(const char* name, double* value, bool set) override;
  bool GetSetString(const char* name, const char** value, bool set) override;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;

  // One fixed step: the timed move, the radar blink, the AI's step.
  virtual void Step(float step);
  // Puts the model where the object is shown.
  virtual void UpdateModelTransform();
  virtual void CreateStepClock();
  virtual int GetPretransformChan() { return 0; }
  virtual void GetModelPos(Vector3& out) { out = displayPos; }
  virtual void GetModelAng(Vector3& out) { out = displayAng; }
  virtual void GetHeadingAng(Vector3& out) { GetModelAng(out); }
  virtual void GetCenterPos(Vector3& out) { out = displayPos; }
  virtual void GetCenterAng(Vector3& out) { out = displayAng; }
  void GetSoundPos(Vector3& out) override { GetCenterPos(out); }
  virtual void GetAng(Vector3& out) { out = angles; }
  // The "snd" sound slots.
  SndInterface& GetSndInterface() { return sounds; }
  virtual void SetAng(const Vector3& a);
  void GetVel(Vector3& out) override { out = velocity; }
  // Ignored while the timed move runs.
  virtual void SetVel(const Vector3& v);
  virtual void GetAngVel(Vector3& out) { out = angVel; }
  virtual void SetAngVel(const Vector3& v) { angVel = v; }
  virtual CEngModel* GetModel() { return &model; }
  // The effect the object owns, or null.
  EmbeddedFX* GetEmbeddedFX() const { return effect; }
  // Where the object's view is seen from, and its angles.
  virtual void GetCamView(Vector3& position, Vector3& viewAngles);
  virtual float GetRadius() { return 0; }
  virtual void WriteNetData(float distanceSq, cAbstractFile* stream, int flag) {}
  virtual bool NetUpdateNeeded(float distanceSq) { return true; }
  virtual void ReadNetData(cAbstractFile* stream, int flag) {}
  virtual void SetRenderEffect(int effect) { model.SetRenderEffect(effect); }
  virtual void SetRenderEffectParam(int index, float value) { model.SetRenderEffectParam(index, value); }
  virtual void RenderModel();

  void SetNetRes(const char* resource);
  unsigned char GetNetRes() const { return netRes; }
  // The network replication record: made at construction while a network
  // game runs, none otherwise.
  ObjNetState* GetReplicationState() const { return netState; }
  // Replaces (and deletes) the record; null leaves none.
  void ReplaceNetState(ObjNetState* state);
  // Advances the own clock once per world time.
  void UpdateTime();
  bool HasStaticMapCollision();
  void SetStaticMapCollision(bool on);

  const Vector3& GetDisplayPos() const { return displayPos; }
  const Vector3& GetDisplayAng() const { return displayAng; }
  cTimer& Clock() { return clock; }
  ObjMove& Move() { return move; }
  ModMove& ModelLink() { return link; }
  // The callback run at every fixed step with the name and the step.
  cPy_Function& ObjSlot() { return OnObjSlot; }
  // The offset from the model position that views of the object aim at.
  const Vector3& GetViewOffset() const { return viewOffset; }
  // Set and cleared by the follow camera that follows this object.
  FCam* followCam = nullptr;
  // Cameras riding a node of the model (kept by the cameras themselves).
  int ridingCameras = 0;
  int RadarShow = 0;
  // Counts down from MssnRadarBlinkTime after each change of RadarShow.
  float RadarBlinkTime() const { return blinkTime; }

protected:
  // The movers write the simulated and the shown state directly.
  friend class ModMove;
  friend class ObjMove;
  // The network record reads and writes the motion directly.
  friend class ObjNetState;

  // What every frame's update reads comes first.
  cCountdown* stepClock = nullptr;
  float lastWorldTime = -1;
  bool UseRealTime = false;
  EmbeddedFX* effect = nullptr;
  // Asked at every fixed step.
  ObjNetState* netState = nullptr;
  Vector3 prevStepAng{0, 0, 0}, prevStepPos{0, 0, 0};
  Vector3 displayAng{0, 0, 0}, displayPos{0, 0, 0};
  Vector3 angles{0, 0, 0};
  Vector3 velocity{0, 0, 0}, angVel{0, 0, 0};
  cTimer clock;
  int lastRadarShow = 0;
  float blinkTime = 0;
  cPy_Function OnObjSlot;
  CEngModel model;
  SndInterface sounds{1};
  ModMove link;
  ObjMove move;
  unsigned char netRes = 0;
  Vector3 viewOffset{0, 50, -50};

  // The translation of a model node's world matrix, static or animated;
  // false when the model has no such node.
  bool NodePosition(const char* node, bool animated, Vector3& out);

private:
  void DeleteEffect();
  // The cameras riding the model get off it, before the model goes; answers them.
  std::vector<Cam*> FreeRidingCameras();
  void LoadModel(const char* file, const Vector3& scale);
};
