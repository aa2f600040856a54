#pragma once
#include "game/actions/ActClassCamera.h"
#include "game/actions/Action.h"
#include "game/actions/NodeAngleModifier.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/global/DList.h"
#include "game/global/HashTable.h"
#include "game/global/HeapString.h"
#include "game/pyinterface/PyFunction.h"

class WithLife;

// The values of an action class that the entity kinds read: sound offset,
// pre-transform channel, flags and tuning of walking, flight and falls, the
// radii and the fall sound.
struct ActClassSettings {
  float soundDispX = 0, soundDispY = 0, soundDispZ = 0;
  int pretransformChan = 0;
  bool skipInitOnChange = true;
  bool dinaShip = false;
  bool discardable = false;
  bool canBePossessed = false;
  bool relaxAlarm = false;
  bool fireAsSelect = false;
  bool strafeChar = true;
  bool canFly = false;
  bool canJump = false;
  float initEndWalkInterpFactor = 2;
  float yModelDisp = 0;
  float minTimeWalking = 0.3f;
  float flyFallAccel = 200;
  float flySpeed = 1000;
  float flyFric = 3;
  float flyAccel = 600;
  float sRadius = 10, vRadius = 60, wRadius = 60;
  float minFallDist = 30;
  float maxTimeToExtraRelax = 2;
  float minTimeToExtraRelax = 5;
  float turnAngLimit = 45 * static_cast<float>(kDegToRad);
  HeapString fallSound;
  float fallSoundVol = 0;
};

// One kind of animated entity: its model (a template never drawn, into which
// the actions' animations are loaded), its actions by name, the default
// action, node angle modifiers, camera settings, tuning, sounds and
// callbacks. Entities are animated by it through their action controllers,
// which count themselves in `refCount`.
class cActClass {
public:
  static constexpr int kActionBuckets = 457;
  static constexpr int kNodeModifiers = 9;

  explicit cActClass(const char* className);
  ~cActClass();
  cActClass(const cActClass&) = delete;
  cActClass& operator=(const cActClass&) = delete;

  // A new action; null, with the hash table's warning, for a name the class
  // has already (the first one stays).
  cAction* AddAction(const char* name);
  cAction* GetAction(const char* name) const;
  // None when the class has no action of that name.
  void SetDefAction(const char* name);
  // Loads the model once; a second path is refused with a warning.
  void SetModelFile(const char* path);
  void AddSoundRes(const char* path);
  // Runs OnFreeResources, unloads the class's sounds and releases its model
  // with the animation scenes.
  void FreeResources();
  // The class's camera settings on the view of the entity's follow camera;
  // an entity whose controller class is named "Functionary" zooms while its
  // action trigger is held (with energy left).
  void ApplyCamera(ActCameraView& view, WithLife* entity, bool actionPress, float energy);
  // The class's properties by name (any case); the kind answered, 0 for a
  // name it does not have or a value it refuses.
  int GetSetVar(const char* name, bool set, const char** text, double* number, int* integer);

  const char* GetName() const { return name_.Str(); }
  CEngModel& Model() { return model_; }
  const char* GetModelFile() const { return modelFile_.Get(); }
  cAction* GetDefAction() const { return defAction_; }
  cAction* GetFirstAction() const { return firstAction_; }

  CNodeAngleModifier nodeModifiers[kNodeModifiers];
  ActClassCamera camera;
  ActClassSettings settings;
  cPy_Function ActionPress, ActionRelease, PhotoPress, PossessionPress, OnCreate, OnFreeResources;
  int refCount = 0;

private:
  int NodeVar(const char* rest, bool set, const char** text, double* number);
  int TextVar(const char* name, bool set, const char** text);

  HeapString name_;
  CHashTable3<cAction> actions_{kActionBuckets, true};
  cAction* firstAction_ = nullptr;
  cAction* lastAction_ = nullptr;
  HeapString modelFile_;
  cAction* defAction_ = nullptr;
  CEngModel model_;
  CDList<HeapString> soundNames_;
};
