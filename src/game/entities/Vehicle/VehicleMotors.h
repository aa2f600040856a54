#pragma once
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Vehicle/VehicleMotorsEffects.h"
#include "game/global/GVar.h"

class Car;

extern GVarString gvEnginePathFmt; // "EnginePathFmt"

// One engine kind placed on a ship, once or twice, at the ship model's
// dummies "DC_Engine<slot letter>_01" and "_02", with its loop and thrust
// animations and its effects.
struct MotorSlot {
  static constexpr int kNameSize = 32;

  // Places the engine; answers how many instances were placed.
  int Load(Car* ship, int slotIndex, const char* name, const Vector3& scale);
  void Unload();
  void SetActive(bool active, bool shipActive);
  void SetLoopAnim(const char* animation);
  void SetThrustAnim(const char* animation);
  // A frame's pose of the placed engines: the thrust animation at p, from
  // -1 (full reverse: its first frame) to 1 (full thrust: its last), and the
  // loop animation on by `loopStep`, wrapping at its length.
  void Animate(float p, float loopStep);
  int Placed() const { return (nodes[0] >= 0) + (nodes[1] >= 0); }

  // Set once a motor was asked for in the slot: until then the slot
  // answers as absent.
  bool inUse = false;
  CEngModel models[2];
  int nodes[2] = {-1, -1};
  // Where each placed instance sits in the ship model's space: its dummy's
  // unanimated matrix, read once when the motor is placed.
  Matrix4 dummies[2] = {};
  char name[kNameSize] = "";
  bool loopLoaded = false;
  float loopLength = 0, loopTime = 0;
  bool thrustLoaded = false;
  float thrustLength = 0;
  VehicleMotorsEffects effects;

private:
  void LoadAnim(const char* animation, int channel, float& length);
};

// The ship's motor set: up to four slots of interchangeable engines and the
// motors built into the ship's own model, with their effects, driven every
// frame from the ship's thrust, speed and boost.
class VehicleMotors {
public:
  static constexpr int kSlots = 4;

  VehicleMotors() { shipEffects_.SetFxClass(1); }
  ~VehicleMotors();
  VehicleMotors(const VehicleMotors&) = delete;
  VehicleMotors& operator=(const VehicleMotors&) = delete;

  void Init(Car* ship);
  void ReleaseShipEffects() { shipEffects_.Release(); }
  void ClearMotors();
  void AttachShipEffects();
  void SetActive(bool active);
  void SetRenderEffect(int effect);
  void SetRenderEffectParam(int index, float value);
  void RenderNow();
  void Update();

  int SetMotor(int slot, const char* name, float sx, float sy, float sz);
  // The slot's motor name ("" when nothing is placed) and placed count.
  const char* GetMotor(int slot, int* count = nullptr) const;
  int CountMotorDummies(int slot) const;
  bool GetMotorTransform(int slot, int instance, Vector3* position, Vector3* angles) const;
  bool GetDummyTransform(int slot, int instance, Vector3* position, Vector3* angles) const;
  void SetLoopAnim(int slot, const char* animation);
  void SetThrustAnim(int slot, const char* animation);

  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);

  MotorSlot* Slot(int slot) { return SlotInUse(slot) ? &slots_[slot] : nullptr; }
  const MotorSlot* Slot(int slot) const { return SlotInUse(slot) ? &slots_[slot] : nullptr; }
  VehicleMotorsEffects& ShipEffects() { return shipEffects_; }
  Car* Owner() const { return owner_; }
  bool IsIdle() const { return idle_; }
  float EngineLevel() const { return level_; }

  // The dummy name of a slot's instance: "DC_EngineA_01" .. "DC_EngineD_02".
  static void DummyName(int slot, int instance, char out[16]);

private:
  // The effect block of one motor set for this frame.
  struct Frame;
  static constexpr int kEngines = kSlots * 2;
  // The placed engine instances in slot order, each with the dummy it sits
  // at and the turn of that dummy among the different turns of them all,
  // gathered when the motors change. Engine dummies mostly lie parallel:
  // the angles are taken out of a product once for each turn, and kept
  // with the ship's turn rows they came from while the ship does not turn.
  struct EngineLayout {
    struct Engine {
      CEngModel* model;
      const Matrix4* dummy;
      int turn;
      // The dummy's place row, beside the rest: the dummies are not read
      // again while the ship does not turn.
      float place[4];
    };
    bool known = false;
    // Every dummy only turns, scales and moves: an engine's place is then
    // the place row of its product with the ship's matrix alone.
    bool affine = false;
    int count = 0, turns = 0;
    Engine engines[kEngines];
    const Matrix4* turnDummies[kEngines];
    Vector3 angles[kEngines];
    bool anglesKnown = false;
    float shipRows[3][4] = {};
  };
  void GatherEngines();
  // Places every engine instance at its dummy under the ship's matrix.
  void PlaceEngines(const Matrix4& shipMatrix);
  void RunEffects(VehicleMotorsEffects& fx, Frame& f, int* glowIndex);
  void EmitCalima(const Frame& f);
  bool SlotInUse(int slot) const { return slot >= 0 && slot < kSlots && slots_[slot].inUse; }

  Car* owner_ = nullptr;
  // Held in the set itself: the frame walks them without a pointer each.
  MotorSlot slots_[kSlots];
  bool idle_ = false;
  bool prevVisible_ = false;
  float level_ = 0;
  EngineLayout layout_;
  VehicleMotorsEffects shipEffects_;
  // The heat haze's birth positions, which its particle system keeps using.
  Vector3 calimaPositions_[8] = {};
};
