/*
 * Places engine models at the dummies of a ship's slots, poses their animations and reports their
 * names and transforms. SetMotor marks a slot as used and passes it to MotorSlot::Load, which
 * finds the ship's dummies, loads one or two models and attaches the effects last. Init has to
 * bind the ship first, as SetMotor refuses without an owner. Animations come after the motor,
 * since their path is built from the name that Load stores. Changing the motors clears
 * layout_.known, because the gathered layout points into the slots.
 */
#include "game/entities/Vehicle/VehicleMotors.h"

#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/NamePath.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"

#include <cmath>
#include <cstdio>

GVarString gvEnginePathFmt("EnginePathFmt", 0, "Models/Vehicles/Engines/%s/%s.m3d",
                           "The full path of the Vehicle Engines.");

namespace {

constexpr int kPathSize = 512;

// Fills the format with the motor name and a file name. A model passes its own name twice, so
// motor X gives "Models/Vehicles/Engines/X/X.m3d" by default; an animation passes its name as the
// second. On failure the path must not be used.
bool EnginePath(char (&path)[kPathSize], const char* motor, const char* file) {
  if (FormatNamePath(path, sizeof path, gvEnginePathFmt.Str(), motor, file)) return true;
  LogError("ERROR : engine '%s' : no path from EnginePathFmt '%s' (too long or not two %%s); refused\n", motor,
           gvEnginePathFmt.Str());
  return false;
}

} // namespace

// -- MotorSlot -----------------------------------------------------------------

void MotorSlot::Unload() {
  name[0] = 0;
  loopLoaded = thrustLoaded = false;
  for (int n = 0; n < 2; ++n) {
    if (models[n].HasModel()) models[n].Disable();
    // A node of -1 is what marks an instance as not placed: Placed, SetActive, LoadAnim and
    // Animate all go by it, even if the model object still holds data.
    nodes[n] = -1;
  }
  effects.Release();
}

// Clears the slot, then places up to two instances. On a failure the slot stays empty, with no
// name and a count of 0.
int MotorSlot::Load(Car* ship, int slotIndex, const char* motorName, const Vector3& scale) {
  Unload();
  effects.Release();
  if (!motorName || !*motorName) return 0;
  char cut[kNameSize];
  // Names are cut to 31 characters here, and the path is built from the cut form, so the stored
  // name and the loaded file agree.
  StrCopy(cut, motorName, sizeof cut);
  // The owner is set before anything can bind, because Release has just dropped it and Attach
  // refuses to work without one.
  effects.SetOwner(ship, nullptr, this);
  char path[kPathSize];
  if (!EnginePath(path, cut, cut)) return 0;
  CEngModel* shipModel = ship->GetModel();
  Vector3 at, angles;
  ship->GetModelPos(at);
  ship->GetModelAng(angles);
  int placed = 0;
  for (int n = 0; n < 2 && shipModel->HasModel(); ++n) {
    char dummy[16];
    VehicleMotors::DummyName(slotIndex, n, dummy);
    nodes[n] = shipModel->FindNode(dummy);
    // The search stops at the first missing dummy, so a ship with only the "_02" dummy gets no
    // engine. CountMotorDummies counts the same way.
    if (nodes[n] == -1) break;
    shipModel->GetNodeLocalMatrix(dummies[n], nodes[n]);
    models[n].LoadScaled(path, scale);
    if (!models[n].HasModel()) {
      // The node was found but the model was not loaded: without this reset Placed would count the
      // instance.
      nodes[n] = -1;
      break;
    }
    models[n].SetPivotNode("DC_Ship_Link");
    models[n].SetPos(at);
    models[n].SetAngles(angles);
    if (ship->IsActive()) models[n].Enable();
    else models[n].Disable();
    ++placed;
  }
  if (placed > 0) StrCopy(name, cut, sizeof name);
  // Attach looks up the nodes and models, so it must follow the loop. With nothing placed it finds
  // no motor model and stays unbound.
  effects.Attach();
  return placed;
}

void MotorSlot::SetActive(bool active, bool) {
  for (int n = 0; n < 2; ++n) {
    if (nodes[n] < 0 || !models[n].HasModel()) continue;
    if (active) models[n].Enable();
    else models[n].Disable();
  }
  if (!active && effects.IsBound()) effects.Reset();
}

void MotorSlot::LoadAnim(const char* animation, int channel, float& length) {
  for (int n = 0; n < 2; ++n) {
    if (nodes[n] < 0 || !models[n].HasModel()) continue;
    char path[kPathSize];
    // The path is the same for both instances, so a failure ends the loop; a missing animation
    // skips just that model.
    if (!EnginePath(path, name, animation)) return;
    models[n].LoadAnim(path);
    const int index = models[n].FindAnim(animation);
    if (index < 0) {
      LogError("ERROR : engine '%s' has no animation '%s'\n", name, animation);
      continue;
    }
    models[n].SetAnim(index, channel);
    float fps = 0;
    models[n].GetAnimLength(index, &length, &fps);
  }
}

void MotorSlot::SetLoopAnim(const char* animation) {
  if (loopLoaded || !animation) return;
  // Set before loading, so a failed load is not tried again until Unload clears the flag. A null
  // name does not use up the attempt.
  loopLoaded = true;
  LoadAnim(animation, 1, loopLength);
}

void MotorSlot::SetThrustAnim(const char* animation) {
  if (thrustLoaded || !animation) return;
  thrustLoaded = true;
  LoadAnim(animation, 0, thrustLength);
}

void MotorSlot::Animate(float p, float loopStep) {
  if (loopLoaded) {
    // Within one length the remainder is the sum itself: the division is
    // needed only on the frame the loop wraps.
    const float t = loopTime + loopStep;
    // With length 2, time 1.9 and step 0.3 the sum 2.2 wraps to 0.2. A length of zero holds the
    // loop at its start.
    loopTime = loopLength > 0 ? (std::fabs(t) < loopLength ? t : std::fmod(t, loopLength)) : 0;
  }
  // The thrust channel 0 and the loop channel 1 of each engine are posed
  // in one call: those of the two kinds that were loaded.
  const float times[2] = {(p + 1) * thrustLength * 0.5f, loopTime};
  // Both kinds give channels 0 to 1, thrust alone 0 to 0, loop alone 1 to 1. With neither, first
  // is 1 and last is 0, and nothing is posed.
  const int first = thrustLoaded ? 0 : 1, last = loopLoaded ? 1 : 0;
  if (first > last) return;
  for (int n = 0; n < 2; ++n)
    if (nodes[n] >= 0 && models[n].HasModel()) models[n].SetAnimTimes(first, last - first + 1, times + first);
}

// -- VehicleMotors -------------------------------------------------------------

VehicleMotors::~VehicleMotors() {
  shipEffects_.Release();
  for (MotorSlot& slot : slots_) {
    if (!slot.inUse) continue;
    // Reset must come before Release: it reads the owner to leave a dead ship's trails fading, and
    // Release drops that owner.
    slot.effects.Reset();
    slot.effects.Release();
  }
}

void VehicleMotors::Init(Car* ship) {
  // A second binding is refused and the first owner stays.
  if (owner_) {
    LogError("ERROR : the motors of '%s' are bound twice\n", ship ? ship->GetName() : "");
    return;
  }
  owner_ = ship;
}

void VehicleMotors::DummyName(int slot, int instance, char out[16]) {
  // Slot 0, instance 1 gives "DC_EngineA_02": 13 characters and the terminator, within the 16 of
  // the buffer.
  std::snprintf(out, 16, "DC_Engine%c_0%c", 'A' + slot, '1' + instance);
}

void VehicleMotors::ClearMotors() {
  idle_ = prevVisible_ = false;
  level_ = 0;
  // The layout holds pointers to the models and dummies of the slots about to be emptied. The
  // slots themselves stay in use and answer with no motor.
  layout_.known = false;
  for (MotorSlot& slot : slots_)
    if (slot.inUse) slot.Unload();
}

void VehicleMotors::AttachShipEffects() {
  // Passing the set and no slot makes the effects look for exhausts in the ship's own model.
  shipEffects_.SetOwner(owner_, this, nullptr);
  shipEffects_.Attach();
}

void VehicleMotors::SetActive(bool active) {
  if (!active) level_ = 0;
  for (MotorSlot& slot : slots_)
    if (slot.inUse) slot.SetActive(active, active);
  if (!active && shipEffects_.IsBound()) shipEffects_.Reset();
}

void VehicleMotors::SetRenderEffect(int effect) {
  for (MotorSlot& slot : slots_)
    if (slot.inUse)
      for (CEngModel& m : slot.models)
        if (m.HasModel()) m.SetRenderEffect(effect);
}

void VehicleMotors::SetRenderEffectParam(int index, float value) {
  for (MotorSlot& slot : slots_)
    if (slot.inUse)
      for (CEngModel& m : slot.models)
        if (m.HasModel()) m.SetRenderEffectParam(index, value);
}

void VehicleMotors::RenderNow() {
  for (MotorSlot& slot : slots_)
    if (slot.inUse)
      for (int n = 0; n < 2; ++n)
        if (slot.nodes[n] >= 0 && slot.models[n].HasModel()) slot.models[n].RenderNow(1);
}

int VehicleMotors::SetMotor(int slot, const char* name, float sx, float sy, float sz) {
  if (slot < 0 || slot >= kSlots || !owner_) return 0;
  // Stays set even if the load places nothing; GetMotor then answers "" and 0.
  slots_[slot].inUse = true;
  layout_.known = false;
  return slots_[slot].Load(owner_, slot, name, Vector3{sx, sy, sz});
}

const char* VehicleMotors::GetMotor(int slot, int* count) const {
  const MotorSlot* s = Slot(slot);
  const int placed = s ? s->Placed() : 0;
  if (count) *count = placed;
  return placed > 0 ? s->name : "";
}

int VehicleMotors::CountMotorDummies(int slot) const {
  if (slot < 0 || slot >= kSlots || !owner_ || !owner_->GetModel()->HasModel()) return 0;
  int n = 0;
  char dummy[16];
  for (; n < 2; ++n) {
    DummyName(slot, n, dummy);
    if (owner_->GetModel()->FindNode(dummy) < 0) break;
  }
  return n;
}

namespace {

bool NodeTransform(CEngModel* model, int node, Vector3* position, Vector3* angles) {
  Matrix4 m;
  model->GetNodeMatrix(m, node, false, nullptr, -1);
  // Row 3 of the matrix holds the translation. Either output may be null when the caller wants
  // just the other.
  if (position) position->Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  if (angles) *angles = m.GetEulerAngles();
  return true;
}

} // namespace

bool VehicleMotors::GetMotorTransform(int slot, int instance, Vector3* position, Vector3* angles) const {
  const MotorSlot* s = Slot(slot);
  // A slot comes into use through SetMotor, which needs an owner, so owner_ is not tested again
  // here.
  if (!s || instance < 0 || instance > 1 || s->nodes[instance] < 0 || !owner_->GetModel()->HasModel()) return false;
  return NodeTransform(owner_->GetModel(), s->nodes[instance], position, angles);
}

// Looks the dummy up by name, so it also answers for a slot without a motor, unlike
// GetMotorTransform.
bool VehicleMotors::GetDummyTransform(int slot, int instance, Vector3* position, Vector3* angles) const {
  if (slot < 0 || slot >= kSlots || instance < 0 || instance > 1 || !owner_) return false;
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return false;
  char dummy[16];
  DummyName(slot, instance, dummy);
  const int node = model->FindNode(dummy);
  return node >= 0 && NodeTransform(model, node, position, angles);
}

void VehicleMotors::SetLoopAnim(int slot, const char* animation) {
  if (MotorSlot* s = Slot(slot)) s->SetLoopAnim(animation);
}

void VehicleMotors::SetThrustAnim(int slot, const char* animation) {
  if (MotorSlot* s = Slot(slot)) s->SetThrustAnim(animation);
}
