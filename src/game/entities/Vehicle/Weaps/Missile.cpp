/*
 * Sets up and tears down a missile, takes the values that scripts and firing weapons give it, and
 * reports its hits. The angles and Speed define the motion and velocity is worked out from them by
 * UpdateVelocity, so a new Speed has to pass through it. Motion and swarm values that are not
 * finite are logged and refused, and the old value stays. Bees belong to the pool of the current
 * model file, which ties SetModel to the swarm. A collision only notes a name here; the step
 * decides what the touch means.
 */
#include "game/entities/Vehicle/Weaps/Missile.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Weaps/MissileShared.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/entities/Vehicle/Weaps/MissileEffects.h"
#include "game/world/EntityFactory.h"
#include "game/world/NetSession.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"

#include <cmath>
#include <cstring>

Missile::Missile(const char* name, float x, float y, float z) : WithLife(name, x, y, z) {
  cMask = CMASK_LIFE | CMASK_WEAPON;
  // A full first period: missiles step without a random start phase.
  stepClock->remaining = stepClock->nextReload = stepClock->period;
  FireAtenuationFactor = -1.0f;
}

void Missile::OnDelete() {
  // One more than the swarm holds takes Hit past its last bee into its ending: with 3 bees, 3 - 4
  // is -1, below the limit with or without HideMain.
  if (IsActive() || !bees_.empty()) Hit(nSwarm + 1, 0);
}

Missile::~Missile() {
  // What is left goes back as it is: no script runs while the world takes
  // the missile apart.
  RecycleBees();
  OnBeeDeath.Clear();
  OnHit.Clear();
}

bool Missile::IsType(const char* type) const {
  if (type && (std::strcmp(type, "Missile") == 0 || std::strcmp(type, "WithLife") == 0 ||
               std::strcmp(type, "Obj") == 0))
    return true;
  return Entity::IsType(type);
}

void Missile::SetActive(bool on) {
  WithLife::SetActive(on);
  if (model.HasModel() && HideMain) model.Disable();
}

void Missile::SetPos(const Vector3& p) {
  if (!missile_detail::Finite(p, GetName(), "position")) return;
  WithLife::SetPos(p);
}

// Only the angles change: velocity keeps its old direction until UpdateVelocity runs.
void Missile::SetAng(const Vector3& a) {
  if (!missile_detail::Finite(a, GetName(), "angles")) return;
  Vector3 w{WrapAngle(a.x), WrapAngle(a.y), WrapAngle(a.z)};
  WithLife::SetAng(w);
}

// Zero angles point along -z, giving (0, 0, -Speed). A positive x angle climbs, so pi / 2 gives
// about (0, Speed, 0). The z angle is roll and has no part in it.
void Missile::UpdateVelocity() {
  const float cp = std::cos(angles.x);
  velocity.Set(-cp * std::sin(angles.y) * Speed, std::sin(angles.x) * Speed, -cp * std::cos(angles.y) * Speed);
}

void Missile::SetVel(const Vector3& v) {
  if (!missile_detail::Finite(v, GetName(), "velocity")) return;
  // DirToAngles is given the reverse of the flight direction, as in Home. Speed becomes the
  // length, so a negative Speed does not survive this call.
  Vector3 back;
  back.Scale(v, -1);
  SetAng(DirToAngles(back));
  Speed = v.Length();
  UpdateVelocity();
}

void Missile::SetSpeed(float v) {
  if (!missile_detail::Finite(v, GetName(), "Speed")) return;
  Speed = v;
  UpdateVelocity();
}

void Missile::SetSwarmSpeed(float v) {
  if (missile_detail::Finite(v, GetName(), "SwarmSpeed")) SwarmSpeed = v;
}

void Missile::SetTurnSpeed(float radiansPerSecond) {
  if (missile_detail::Finite(radiansPerSecond, GetName(), "TurnSpeed")) TurnSpeed = radiansPerSecond;
}

void Missile::SetLifeTime(float t) {
  if (missile_detail::Finite(t, GetName(), "LifeTime")) LifeTime = t;
}

void Missile::SetSwarmRadius(float r) {
  if (missile_detail::Finite(r, GetName(), "Radius")) Radius = r;
}

void Missile::SetSwarmTopRadius(float r) {
  if (missile_detail::Finite(r, GetName(), "TopRadius")) TopRadius = r;
}

void Missile::SetSwarmRadiusGrow(float v) {
  if (missile_detail::Finite(v, GetName(), "RadiusGrow")) RadiusGrow = v;
}

void Missile::SetSwarmDeathTime(float t) {
  if (missile_detail::Finite(t, GetName(), "SwDthTime")) SwDthTime = t;
}

void Missile::SetMoveType(int type) {
  // GetSetString indexes its name table with Type unchecked, so nothing outside the enum may get
  // in.
  if (type >= Linear && type <= Fall) Type = type;
  else LogError("ERROR: '%s': %d is no missile move type\n", GetName(), type);
}

void Missile::SetHiddenSwarm(bool on) {
  // A hidden swarm is a bare count without pooled bees. Switching while nSwarm is not 0 would
  // leave the count and bees_ in disagreement.
  if (nSwarm != 0) {
    LogWarning("WARNING: <%s>.HiddenSwarm can't be modified!\n", GetName());
    return;
  }
  HiddenSwarm = on;
}

void Missile::SetParent(const char* entityName) { StrCopy(Parent, entityName ? entityName : "", kTextSize); }

void Missile::SetTarget(const char* entityName) { StrCopy(Target, entityName ? entityName : "", kTextSize); }

void Missile::SetHideMain(bool on) {
  HideMain = on;
  if (!model.HasModel()) return;
  // An inactive missile stays unseen even when HideMain is cleared.
  if (HideMain || !active) model.Disable();
  else model.Enable();
}

// A replicated missile answers with the count last received, which may run ahead of the bees it
// still shows.
int Missile::GetSwarmCount() const { return IsNetEntity(GetName()) ? NetnSwarm : nSwarm; }

void Missile::OnDeath() {
  *Target = 0;
  WithLife::OnDeath();
}

void Missile::SetModel(const char* file, float sx, float sy, float sz, int flag) {
  if (!file || !*file) return;
  WithLife::SetModel(file, sx, sy, sz, flag);
  char oldModelFile[kTextSize];
  StrCopy(oldModelFile, modelFile_, kTextSize);
  StrCopy(modelFile_, file, kTextSize);
  // BeePool reads modelFile_, so the new name is stored first and the old one is passed on to find
  // the pool the bees came from.
  if (!bees_.empty() && std::strcmp(oldModelFile, modelFile_) != 0) ReplaceBees(oldModelFile);
  if (!model.HasModel()) return;
  Vector3 link, root;
  if (NodePosition("DC_Ship_Link", false, link) && NodePosition("DC_Root", false, root)) {
    // The link node sits where the missile was put.
    Vector3 d, turned;
    // The turned offset from root to link is taken off the position: with zero angles and the link
    // 3 ahead of the root, the missile moves back by 3.
    d.Sub(link, root);
    rotate_euler(turned, d, angles);
    Vector3 p;
    p.Sub(position, turned);
    SetPos(p);
    model.SetPos(position);
  }
  SetHideMain(HideMain);
}

void Missile::SetFX(const char* name) {
  if (IsQueuedForDeletion() || !name) return;
  StartMissileFX(this, name);
}

void Missile::OnCollide(Entity* other, const Vector3&, const Vector3&) {
  // The missile's own parent and things without life leave no touch, so UpdateInOut reports
  // neither.
  if (!other || std::strcmp(other->GetName(), Parent) == 0 || !other->IsType("WithLife")) return;
  missile_detail::Touch(other->GetName());
}

void Missile::ReportHit(const char* entityName, const int* flag) {
  OnHit.AddParamString(GetName());
  OnHit.AddParamString(Parent);
  OnHit.AddParamString(entityName);
  if (flag) OnHit.AddParamInt(*flag);
  OnHit.Execute();
}

void Missile::SetHitType(int type) {
  if (type == HitType) return;
  // Whoever was reported as entered gets the matching leave report, flag 0, before the type
  // changes. The endings of a missile switch to HitNone for this reason.
  if (HitType == HitInOut) {
    const int left = 0;
    for (char* entry : inside_)
      if (*entry) ReportHit(entry, &left);
  }
  HitType = type;
}

Missile* MissileNamed(const char* name, const char* who) {
  Entity* e = g_World && name ? g_World->FindEntity(name) : nullptr;
  if (!e) {
    LogError("ERROR: %s: no missile '%s'\n", who, name ? name : "");
    return nullptr;
  }
  // The type test must come before the cast below, which checks nothing itself.
  if (!e->IsType("Missile")) {
    LogError("ERROR: %s: '%s' is a %s, not a missile\n", who, name, e->GetType());
    return nullptr;
  }
  return static_cast<Missile*>(e);
}

namespace {
const EntityType g_missileType("Missile", MakeEntity<Missile>);
} // namespace
