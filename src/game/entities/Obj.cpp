/*
 * Runs an entity in fixed steps on a clock of its own and shows it at poses blended between those
 * steps. The position and angles hold the simulated pose, prevStepPos and prevStepAng the start of
 * the blend, displayPos and displayAng what the model gets. Update first blends and places the
 * model, then runs the steps that are due, each calling OnObjSlot before Step moves the entity and
 * runs its AI. SetPos and SetAng write all three poses at once, so a placed entity does not glide
 * there. The GetSet methods reach the fields by attribute name and leave names they do not know to
 * Entity.
 */
#include "game/entities/Obj.h"
#include "game/global/Maths3D.h"

#include "game/ai/AI.h"
#include "game/entities/AIUpdateScope.h"
#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/entities/AttributeAccess.h"
#include "game/entities/Camera/Cam.h"
#include "game/entities/Camera/FCam.h"
#include "game/entities/EmbeddedFX.h"
#include "game/entities/ObjNetState.h"
#include "game/entities/ScriptNumbers.h"
#include "game/entities/TypeName.h"
#include "game/global/AppState.h"
#include "game/global/Log.h"
#include "game/world/EntityFactory.h"
#include "game/world/NetSession.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

GVarFloat gvMssnRadarBlinkTime("MssnRadarBlinkTime", 0, 5.0f, "Time blinking if the new mission is assigned.");
GVarInt gvActiveExtrapolation("ActiveExtrapolation", 0, 0,
                              "1 Uses Extrapolation if possible, 0 Uses Interpolation allways");

namespace {

// A jump longer than 3000 units between steps is shown at once.
constexpr float kTeleportDistanceSq = 9000000.0f;
// Fixed steps one update runs at most: a clock scaled without bounds by a
// script would otherwise hold the game in one frame.
constexpr int kMaxStepsPerUpdate = 200;


// Writes v times scale; with kRadToDeg as the scale, stored radians come out as degrees.
void ReadVector(const Vector3& v, double scale, double* x, double* y, double* z) {
  *x = v.x * scale;
  *y = v.y * scale;
  *z = v.z * scale;
}

Vector3 VectorFrom(double x, double y, double z, double scale) {
  return Vector3{static_cast<float>(x * scale), static_cast<float>(y * scale), static_cast<float>(z * scale)};
}

// A clock speed or fade time a script may set: a number, not negative.
bool ValidClockValue(const char* entity, const char* attr, double value) {
  // The comparison fails for a value that is not a number, and isfinite stops infinity.
  if (value >= 0 && std::isfinite(value)) return true;
  LogFault("ERROR : '%s'->%s : %g is no speed or time\n", entity, attr, value);
  return false;
}

} // namespace

Obj::Obj(const char* name, float x, float y, float z) : Entity(name, x, y, z) {
  sounds.SetId("snd");
  sounds.SetOwner(this);
  link.Bind(this);
  // All three positions start equal, so the first update has nothing to blend and does not slide
  // the entity in from elsewhere.
  prevStepPos = displayPos = position;
  CreateStepClock();
  // Exists only when the net flags are set, so its users must test for null as Update does.
  if (AppNetFlags() != 0) netState = new ObjNetState();
}

Obj::~Obj() {
  // The cameras let go first, since the follow camera targets this object and riding ones point to
  // it.
  if (followCam) followCam->SetTarget(nullptr);
  FreeRidingCameras();
  delete stepClock;
  delete netState;
  DeleteEffect();
}

void Obj::DeleteEffect() {
  if (!effect) return;
  effect->Stop();
  delete effect;
  effect = nullptr;
}

bool Obj::IsType(const char* type) const { return IsTypeName(type, "Obj") || Entity::IsType(type); }

// Replaces the clock, dropping any part of a step already counted; the destructor deletes the last
// one.
void Obj::CreateStepClock() {
  delete stepClock;
  stepClock = new cCountdown(kStepPeriod);
}

void Obj::UpdateTime() {
  const float worldTime = g_World->GetTime();
  // A second call at the same world time must not advance the clock twice.
  if (worldTime == lastWorldTime) return;
  float step = g_World->Clock().GetDeltaTime();
  const float worldSpeed = g_World->GetTimeSpeed();
  // Undoes the world's speed: at half speed a delta of 0.01 becomes 0.02. Near a standstill the
  // division is left out, as it would blow the step up.
  if (UseRealTime && worldSpeed > 0.01f) step /= worldSpeed;
  clock.Update(step);
  lastWorldTime = worldTime;
}

void Obj::Update() {
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  // With next to no time passed, sounds, display and steps are all left as they are.
  if (dt <= 0.000001f) return;
  sounds.Update(dt);
  const bool extrapolate = gvActiveExtrapolation.value && !followCam;
  const float period = stepClock->period;
  // The share of the current step still to run: 1 just after a step, falling to 0 as the next one
  // comes due.
  const float f = stepClock->remaining / period;

  Vector3 target, diff;
  if (Vector3::Equal(position, prevStepPos) && !extrapolate) {
    displayPos = position;
  } else {
    target = position;
    // Extrapolation aims one period ahead of the simulated position instead of at it.
    if (extrapolate) target.AddTo(diff.Scale(velocity, period));
    diff.Sub(prevStepPos, target);
    // Blends from the previous pose to the target. From 0 to 10 with f at 0.25 the result is 10 +
    // (0 - 10) * 0.25 = 7.5, so without extrapolation the display trails the simulation by up to
    // one step.
    displayPos.Add(target, diff.Scale(diff, f));
  }
  if (Vector3::Equal(angles, prevStepAng) && !extrapolate) {
    displayAng = angles;
  } else {
    target = angles;
    if (extrapolate) target.AddTo(diff.Scale(angVel, period));
    diff.Sub(prevStepAng, target);
    // Takes the short way round: from 350 to 10 degrees the raw difference of 340 becomes -20, and
    // the model does not spin almost a full turn.
    WrapAngles(diff);
    displayAng.Add(target, diff.Scale(diff, f));
  }

  link.Update(dt);
  UpdateModelTransform();
  if (followCam) followCam->Follow(f);

  if (stepClock->Step(dt)) {
    float s;
    int steps = 0;
    while (stepClock->Expired(&s)) {
      if (++steps > kMaxStepsPerUpdate) {
        LogWarning("WARNING : '%s' skips fixed steps (its clock runs %g times faster than the world's)\n", GetName(),
                   clock.GetSpeed());
        // The steps still owed are dropped and a full period starts; otherwise the backlog would
        // carry over into the next frame.
        stepClock->remaining = stepClock->period;
        break;
      }
      if (netState) netState->NewStep();
      // The old pose must be saved before the callback and Step can change it, or there would be
      // nothing to blend from.
      prevStepPos = position;
      prevStepAng = angles;
      // Starts the new blend at the point the last one aimed for, so the display does not jump
      // back when a step begins.
      if (extrapolate) {
        prevStepPos.AddTo(diff.Scale(velocity, period));
        prevStepAng.AddTo(diff.Scale(angVel, period));
      }
      // Name first, then step length: native callbacks such as the door slots read them in this
      // order. It runs before Step, so the callback sees the entity before this step's move.
      if (OnObjSlot.IsSet()) {
        OnObjSlot.AddParamString(GetName());
        OnObjSlot.AddParamFloat(s);
        OnObjSlot.Execute(false);
      }
      Step(s);
      if (followCam) followCam->Turn(s);
    }
    target = position;
    if (extrapolate) target.AddTo(diff.Scale(velocity, period));
    // Compares squared lengths, hence 3000 * 3000. Moving the blend's start onto its target stops
    // the model from being drawn sweeping across the gap.
    if (diff.Sub(target, prevStepPos).LengthSq() > kTeleportDistanceSq) prevStepPos = target;
  }
  if (effect) effect->Update(dt);
}

// Stands in for Update without fixed steps: the clock and the AI's time still advance and the
// follow camera still shakes, but there is no move, no callback and no model transform.
void Obj::UpdateInactive() {
  UpdateTime();
  const float dt = clock.GetDeltaTime();
  if (dt <= 0.000001f) return;
  if (cAI* agent = GetAI()) {
    AIUpdateScope running;
    agent->UpdateTime(dt);
  }
  sounds.StopAll();
  if (followCam) followCam->Quake(dt);
}

void Obj::Step(float s) {
  // The move comes first, so the AI decides from the position this step has reached.
  move.Update(this, s);
  // A change of RadarShow starts the blink time afresh. It then counts down by s in each step, the
  // present one included, and runs on below zero.
  if (RadarShow != lastRadarShow) {
    lastRadarShow = RadarShow;
    blinkTime = gvMssnRadarBlinkTime.value;
  }
  blinkTime -= s;
  if (cAI* agent = GetAI()) {
    AIUpdateScope running;
    agent->Update(s);
  }
}

// Uses the blended pose, not the simulated one. The effect follows last, once the model stands in
// its new place.
void Obj::UpdateModelTransform() {
  if (model.HasModel()) {
    model.SetAngles(displayAng);
    model.SetPos(displayPos);
  }
  if (effect) effect->PostTransform();
}

void Obj::SetPos(const Vector3& p) {
  Entity::SetPos(p);
  // Without this the next update would blend from the old place to the new one.
  prevStepPos = displayPos = p;
  UpdateModelTransform();
}

void Obj::SetAng(const Vector3& a) {
  angles = prevStepAng = displayAng = a;
  UpdateModelTransform();
  // The follow camera's orbit jumps to the new pitch and yaw as well; roll is not passed on.
  if (followCam) followCam->SnapOrbit(a.x, a.y);
}

void Obj::SetVel(const Vector3& v) {
  // While a move is running the call is dropped, not kept for later.
  if (!move.IsMoving()) velocity = v;
}

void Obj::SetActive(bool on) {
  Entity::SetActive(on);
  if (model.HasModel()) {
    if (on) {
      model.Enable();
      // A link update of zero time and a new transform bring the model to the current pose as it
      // is enabled, so it does not reappear where it was switched off.
      link.Update(0);
      UpdateModelTransform();
    } else {
      model.Disable();
    }
  }
  if (effect) effect->Enable(on);
}

void Obj::SetModel(const char* file, float sx, float sy, float sz, int) {
  // The effect belongs to the old model and goes before it.
  DeleteEffect();
  // Cameras riding the old model get off before it goes, and ride the new
  // one when it has a camera node.
  const std::vector<Cam*> riders = FreeRidingCameras();
  LoadModel(file, Vector3{sx, sy, sz});
  for (Cam* rider : riders) rider->SetEntityLink(GetName());
  link.FindRiderNodes();
}

void Obj::LoadModel(const char* file, const Vector3& scale) {
  if (!file || !*file) {
    // A null or empty name unloads the model and leaves viewOffset as it was.
    model.Load(nullptr);
    return;
  }
  model.LoadScaled(file, scale);
  if (!model.HasModel()) return;
  model.SetPivotNode("DC_Root");
  model.SetPos(position);
  model.SetAngles(angles);
  const int cameraNode = model.FindNode("DC_Camera"), rootNode = model.FindNode("DC_Root");
  if (cameraNode >= 0 && rootNode >= 0) {
    Vector3 cameraPos, rootPos;
    model.GetNodePos(cameraPos, cameraNode, false);
    model.GetNodePos(rootPos, rootNode, false);
    // The camera node's place relative to the root, both read without animation: heights of 180
    // and 100 give 80. A model lacking either node keeps the earlier offset. GetCamView builds on
    // this value.
    viewOffset.Sub(cameraPos, rootPos);
  }
  // A model loaded while the entity is inactive must stay hidden until SetActive enables it.
  if (!active) model.Disable();
  if (IsType("item")) CreateObjEmbeddedFX(this, model.GetName(), &effect);
}

// Unlinks the cameras that ride this object and returns them, so that SetModel can seat them
// again. They are gathered in a first pass and released in a second, so the walk over the entities
// is done before any link changes. A zero ridingCameras count saves the walk.
std::vector<Cam*> Obj::FreeRidingCameras() {
  std::vector<Cam*> riders;
  if (ridingCameras == 0 || !g_World) return riders;
  for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
    if (e->IsType("Cam") && static_cast<Cam*>(e)->GetRidden() == this) riders.push_back(static_cast<Cam*>(e));
  for (Cam* rider : riders) rider->SetEntityLink("");
  return riders;
}

void Obj::SetFX(const char* name) {
  if (IsQueuedForDeletion()) return;
  // A name the object factory does not know keeps the effect an earlier
  // factory (the character one) installed.
  CreateObjEmbeddedFX(this, model.HasModel() ? model.GetName() : "", &effect);
  SetMiscFX(this, name);
}

// Takes ownership of state and deletes the old one, so the state already held must not be passed
// in. Null is allowed and ends the per-step call in Update.
void Obj::ReplaceNetState(ObjNetState* state) {
  delete netState;
  netState = state;
}

void Obj::SetNetRes(const char* resource) {
  const int index = NetResourceIndex(resource);
  // An unknown resource name gives -1 and leaves the current value alone.
  if (index != -1) netRes = static_cast<unsigned char>(index);
}

bool Obj::HasStaticMapCollision() { return model.HasModel() && model.CollideMesh && model.CollisionEnabled; }

void Obj::SetStaticMapCollision(bool on) {
  if (model.HasModel()) GetModel()->EnableCollision(on, true);
  else LogWarning("SetStaticMapCollision(%d) Entity '%s' has no model\n", on ? 1 : 0, GetName());
}

void Obj::RenderModel() {
  if (model.HasModel()) model.RenderNow(1);
}

void Obj::GetCamView(Vector3& p, Vector3& a) {
  GetCenterPos(p);
  if (!followCam) {
    Vector3 own;
    GetAng(own);
    // Without a follow camera the view comes from the entity's own angles, with pitch negated and
    // yaw turned by half a circle.
    a.Set(-own.x, own.y + kPi, 0);
    return;
  }
  // Seen from the follow camera's side, raised with its elevation.
  const Vector3& view = followCam->EngineCamera().angles;
  a.Set(view.x, view.y, 0);
  Vector3 offset = viewOffset;
  // A negative CamAng raises the point: -30 degrees at a distance of 200 adds sin(30) * 200 = 100.
  // The change is made on a copy, so viewOffset itself stays as loaded.
  offset.y += std::sin(-followCam->CamAng) * followCam->GetDistance();
  rotate_euler(offset, offset, Vector3{-view.x, view.y + kPi, view.z});
  p.AddTo(offset);
}

// On entry aim is a deviation from the camera's view; on return it holds pitch and yaw worked out
// from the entity's own position and the point hit. This makes an aim from the body meet what the
// view points at.
void Obj::AdjustAim(Vector3& aim, float range, Entity** target) {
  Vector3 p, view;
  GetCamView(p, view);
  Vector3 ray{0, 0, range};
  // The order matters: the ray is turned by the aim first and then by the view, which keeps the
  // aim relative to the view.
  RotatePitchYaw(ray, aim.x, aim.y);
  RotatePitchYaw(ray, view.x, view.y);
  Vector3 end, hitPoint;
  end.Add(p, ray);
  // The end point is both limit and result here, so the entity test that follows stops at the map
  // and does not reach through a wall.
  WorldLineTest(&p, &end, &end, nullptr);
  g_World->TestLine(this, CMASK_LIFE, p, end, hitPoint, target, true);
  Vector3 dir;
  aim = DirToAngles(dir.Sub(position, hitPoint));
  aim.z = 0;
}

// Returns false and leaves out untouched when there is no model or no such node. The position is
// the translation in the matrix's fourth row.
bool Obj::NodePosition(const char* nodeName, bool animated, Vector3& out) {
  if (!model.HasModel()) return false;
  const int node = model.FindNode(nodeName);
  if (node < 0) return false;
  Matrix4 m;
  model.GetNodeMatrix(m, node, animated, nullptr, GetPretransformChan());
  out.Set(m.m[3][0], m.m[3][1], m.m[3][2]);
  return true;
}

bool Obj::GetSetInt(const char* attr, int* value, bool set) {
  if (!attr) return false;
  // Link and sounds are asked first, so a name they claim never reaches the tests below. A true
  // result means the name was recognised, even where a bad value was logged and refused.
  if (link.GetSetInt(attr, value, set) || sounds.GetSetInt(attr, value, set)) return true;
  if (IsAttribute(attr, "RadarShow")) {
    Access(RadarShow, value, set);
    return true;
  }
  if (IsAttribute(attr, "MoveFade")) {
    Access(move.MoveFade, value, set);
    return true;
  }
  if (IsAttribute(attr, "UseRealTime")) {
    AccessFlag(UseRealTime, value, set);
    return true;
  }
  if (IsAttribute(attr, "MoveViewAng")) {
    AccessFlag(move.MoveViewAng, value, set);
    return true;
  }
  if (IsAttribute(attr, "MapCollision")) {
    if (set) SetStaticMapCollision(*value != 0);
    else *value = HasStaticMapCollision() ? 1 : 0;
    return true;
  }
  if (IsAttribute(attr, "RenderEffect")) {
    if (!model.HasModel()) {
      if (set) LogFault("ERROR : '%s'->RenderEffect : the object has no model\n", GetName());
      else *value = 0;
    } else if (!set) {
      *value = model.GetRenderEffect();
    } else if (*value < 0 || *value > 8) {
      // The allowed range includes both ends; a refused value leaves the effect as it was.
      LogFault("ERROR : '%s'->RenderEffect : %d is no render effect (0 to 8)\n", GetName(), *value);
    } else {
      SetRenderEffect(*value);
    }
    return true;
  }
  return Entity::GetSetInt(attr, value, set);
}

bool Obj::GetSetFloat(const char* attr, double* value, bool set) {
  if (!attr) return false;
  if (link.GetSetFloat(attr, value, set) || sounds.GetSetFloat(attr, value, set)) return true;
  if (IsAttribute(attr, "MoveTime")) {
    // This one can only be written; a read reports the name as unhandled.
    if (!set) return false;
    move.SetMoveTime(static_cast<float>(*value));
    return true;
  }
  if (IsAttribute(attr, "TimeSpeed")) {
    if (!set) *value = clock.GetSpeed();
    else if (ValidClockValue(GetName(), attr, *value)) clock.SetSpeed(static_cast<float>(*value));
    return true;
  }
  if (IsAttribute(attr, "EndTimeSpeed")) {
    if (!set) *value = clock.GetTargetSpeed();
    else if (ValidClockValue(GetName(), attr, *value)) clock.SetTargetSpeed(static_cast<float>(*value));
    return true;
  }
  if (IsAttribute(attr, "FadeTimeSpeed")) {
    if (!set) *value = clock.GetSpeedFadeTime();
    else if (ValidClockValue(GetName(), attr, *value)) clock.SetSpeedFadeTime(static_cast<float>(*value));
    return true;
  }
  if (IsAttribute(attr, "RenderEffectParam0")) {
    if (!model.HasModel()) {
      if (set) LogFault("ERROR : '%s'->RenderEffectParam0 : the object has no model\n", GetName());
      else *value = 0;
    } else if (set) {
      SetRenderEffectParam(0, static_cast<float>(*value));
    } else {
      // The model fills a float while the caller's value is a double, hence the local.
      float param = 0;
      model.GetRenderEffectParam(0, &param);
      *value = param;
    }
    return true;
  }
  return Entity::GetSetFloat(attr, value, set);
}

bool Obj::GetSetString(const char* attr, const char** value, bool set) {
  if (!attr) return false;
  if (link.GetSetString(attr, value, set)) return true;
  if (IsAttribute(attr, "OnEndMove")) {
    // Setting binds the function by name, but reading gives a fixed text and not the bound name.
    if (set) move.OnEndMove.SetFunc(*value);
    else *value = "<ObjMove.OnEnd> function";
    return true;
  }
  if (IsAttribute(attr, "CamName")) {
    if (set) return false;
    *value = followCam ? followCam->GetName() : "";
    return true;
  }
  if (IsAttribute(attr, "NetRes")) {
    if (set) SetNetRes(*value);
    else *value = NetResourceName(netRes);
    return true;
  }
  if (IsAttribute(attr, "OnObjSlot")) {
    if (set) OnObjSlot.SetFunc(*value);
    else *value = "<OnObjSlot> function";
    return true;
  }
  if (sounds.GetSetString(attr, value, set)) return true;
  return Entity::GetSetString(attr, value, set);
}

bool Obj::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!attr) return false;
  if (link.GetSetVector(attr, x, y, z, set)) return true;
  // The node's name follows the prefix, whose length is 11 or 8 characters: "NodePos_Head" asks
  // for node "Head" with animation, "NT_NodePos_Head" without.
  const bool staticNode = std::strncmp(attr, "NT_NodePos_", 11) == 0;
  if (staticNode || std::strncmp(attr, "NodePos_", 8) == 0) {
    Vector3 p;
    if (set || !NodePosition(attr + (staticNode ? 11 : 8), !staticNode, p)) return false;
    ReadVector(p, 1, x, y, z);
    return true;
  }
  if (IsAttribute(attr, "MoveAng") || IsAttribute(attr, "MovePos")) {
    // Angles are kept in radians and exchanged in degrees: a script's 180 is stored as pi, and
    // reading multiplies it back. Positions use a scale of 1.
    const double scale = IsAttribute(attr, "MoveAng") ? kRadToDeg : 1.0;
    Vector3& v = IsAttribute(attr, "MoveAng") ? move.MoveAng : move.MovePos;
    if (set) {
      if (AcceptNumbers(this, attr, *x, *y, *z)) v = VectorFrom(*x, *y, *z, 1.0 / scale);
    } else {
      ReadVector(v, scale, x, y, z);
    }
    return true;
  }
  if (IsAttribute(attr, "SndPos")) {
    if (set) return false;
    Vector3 p;
    GetSoundPos(p);
    ReadVector(p, 1, x, y, z);
    return true;
  }
  if (IsAttribute(attr, "CamTgt")) {
    // Overrides the offset taken from the model's nodes; loading a model that has both nodes
    // replaces it again.
    if (set) viewOffset = VectorFrom(*x, *y, *z, 1);
    else ReadVector(viewOffset, 1, x, y, z);
    return true;
  }
  if (IsAttribute(attr, "Ang")) {
    if (set) {
      // Goes through SetAng so that the blend, the model and the follow camera turn along with the
      // angles.
      SetAng(VectorFrom(*x, *y, *z, kDegToRad));
    } else {
      Vector3 a;
      GetAng(a);
      ReadVector(a, kRadToDeg, x, y, z);
    }
    return true;
  }
  if (IsAttribute(attr, "PvRot") || IsAttribute(attr, "PvPos")) {
    // Pivot changes go straight to the model and cannot be read back.
    if (!set) return false;
    if (!model.HasModel()) {
      LogFault("ERROR : '%s'->%s : the object has no model\n", GetName(), attr);
    } else if (IsAttribute(attr, "PvRot")) {
      model.SetPivotRotation(VectorFrom(*x, *y, *z, kDegToRad));
    } else {
      model.SetPivot(VectorFrom(*x, *y, *z, 1), true, false);
    }
    return true;
  }
  if (sounds.GetSetVector(attr, x, y, z, set)) return true;
  return Entity::GetSetVector(attr, x, y, z, set);
}

namespace {
// Constructed at program start, which ties the type name "Obj" to the function that makes one.
const EntityType g_objType("Obj", MakeEntity<Obj>);
} // namespace
