/*
 * Moves an object in two ways: ModMove shows its model on a node of another object's model,
 * weighted by OffMul, while ObjMove drives the simulated position and angles to a goal over a set
 * time. ModMove writes just the shown state; ObjMove also derives the velocities from the path.
 * Riders hang in a ring on the object that carries them, so either side can end the link. Bind has
 * to run before linking, which reads Parent.
 */
#include "game/entities/ObjMove.h"

#include "game/entities/Easing.h"
#include "game/entities/Obj.h"
#include "game/entities/ScriptNumbers.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/World.h"

#include <cstring>

ModMove::ModMove() : linked(), link(nullptr, this) {}

void ModMove::Bind(Obj* owner) {
  Check(Parent==NULL);
  Parent = owner;
  linked.InitHead(owner);
}

Obj* ModMove::Target() const { return static_cast<Obj*>(link.Root); }

void ModMove::Unlink() {
  if (link.IsLinked()) Nto1Link::Unlink(link);
  node = -1;
  linkedNodeName.Clear();
}

// Leaves the own target first, then empties the ring from the front: each rider's Unlink takes it
// out, so the loop ends when the head points at itself.
void ModMove::UnlinkAll() {
  Unlink();
  while (linked.next != &linked) static_cast<ModMove*>(linked.next->node)->Unlink();
}

void ModMove::FindRiderNodes() {
  CEngModel* model = Parent->GetModel();
  for (Nto1Link* n = linked.next; n != &linked; n = n->next) {
    auto* rider = static_cast<ModMove*>(n->node);
    // A rider whose node is not found gets -1 but keeps its link and name, so a later call with a
    // model that has the node picks it up again.
    rider->node = model->HasModel() ? model->FindNode(rider->linkedNodeName.Str()) : -1;
  }
}

void ModMove::Link(const char* entityName, const char* nodeName) {
  if (!*entityName) {
    Unlink();
    return;
  }
  Entity* e = g_World ? g_World->FindEntity(entityName) : nullptr;
  // The order matters: the cast to Obj needs the type check, and FindNode needs an entity with a
  // model. A record that is already linked keeps its old link when refused.
  const char* refusal = nullptr;
  if (!e) refusal = "no entity of that name";
  else if (!e->IsType("Obj")) refusal = "the entity is no object";
  else if (e == Parent) refusal = "an object cannot ride itself";
  else if (!static_cast<Obj*>(e)->GetModel()->HasModel()) refusal = "the object has no model";
  else if (link.IsLinked()) refusal = "the model rides a node already (unlink it first)";
  const int index = refusal ? -1 : static_cast<Obj*>(e)->GetModel()->FindNode(nodeName);
  if (!refusal && index == -1) refusal = "the model has no node of that name";
  if (refusal) {
    LogFault("ERROR : '%s'->LinkModel '%s,%s' : %s\n", Parent->GetName(), entityName, nodeName, refusal);
    return;
  }
  auto* target = static_cast<Obj*>(e);
  Nto1Link::Link(target->link.linked, link);
  node = index;
  linkedNodeName.Assign(nodeName);
}

void ModMove::Update(float step) {
  Obj* owner = Parent;
  Vector3& shownPos = owner->displayPos;
  Vector3& shownAng = owner->displayAng;
  if (OffModPosAsPos) {
    shownPos = OffModPos;
    return;
  }
  OffMul += step * DeltaOffMul;
  if (OffMul <= 0 || !link.IsLinked()) {
    OffMul = 0;
    return;
  }
  Obj* target = Target();
  Vector3 p, a;
  // A node the target's present model lacks counts as no model.
  if (target->GetModel()->HasModel() && node >= 0) {
    Matrix4 m;
    target->GetModel()->GetNodeMatrix(m, node, true, nullptr, target->GetPretransformChan());
    p.Set(m.m[3][0] + OffModPos.x, m.m[3][1] + OffModPos.y, m.m[3][2] + OffModPos.z);
    a = m.GetEulerAngles();
  } else {
    p.Add(shownPos, OffModPos);
    a = shownAng;
  }
  // These are copies because Scale below writes its result into own, which must not touch the
  // simulated position. At OffMul 0.25 the model stands at a quarter of p plus three quarters of
  // own.
  Vector3 own = owner->position, ownAng = owner->angles;
  if (OffMul > 1) {
    OffMul = 1;
    shownPos = p;
    if (UseLinkAng) shownAng = a;
    return;
  }
  Vector3 part;
  shownPos.Add(part.Scale(p, OffMul), own.Scale(own, 1 - OffMul));
  if (UseLinkAng) {
    Vector3 turn;
    turn.Sub(a, ownAng);
    // Takes the short way round: from 3.0 to -3.0 the difference of -6.0 becomes about 0.28.
    WrapAngles(turn);
    shownAng.Add(ownAng, turn.Scale(turn, OffMul));
  }
}

bool ModMove::GetSetInt(const char* attr, int* value, bool set) {
  bool* flag = IsAttribute(attr, "OffModPosAsPos") ? &OffModPosAsPos : IsAttribute(attr, "UseLinkAng") ? &UseLinkAng : nullptr;
  if (!flag) return false;
  if (set) *flag = *value != 0;
  else *value = *flag ? 1 : 0;
  return true;
}

bool ModMove::GetSetFloat(const char* attr, double* value, bool set) {
  float* field = IsAttribute(attr, "OffMul") ? &OffMul : IsAttribute(attr, "DeltaOffMul") ? &DeltaOffMul : nullptr;
  if (!field) return false;
  if (!set) *value = *field;
  else if (AcceptNumber(Parent, attr, *value)) *field = static_cast<float>(*value);
  return true;
}

// Write-only: a read is answered like an unknown attribute. "tank,turret" links to the node turret
// of tank, and an empty value unlinks.
bool ModMove::GetSetString(const char* attr, const char** value, bool set) {
  if (!IsAttribute(attr, "LinkModel") || !set) return false;
  // "entity,node": the text up to the first comma names the entity.
  char entityName[128] = "";
  const char* comma = std::strchr(*value, ',');
  const size_t length = comma ? static_cast<size_t>(comma - *value) : std::strlen(*value);
  if (length >= sizeof entityName) {
    LogFault("ERROR : '%s'->LinkModel : entity name too long\n", Parent->GetName());
    return true;
  }
  std::memcpy(entityName, *value, length);
  entityName[length] = 0;
  Link(entityName, comma ? comma + 1 : "");
  return true;
}

bool ModMove::GetSetVector(const char* attr, double* x, double* y, double* z, bool set) {
  if (!IsAttribute(attr, "OffModPos")) return false;
  if (set) {
    if (AcceptNumbers(Parent, attr, *x, *y, *z)) OffModPos.Set(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*z));
  } else {
    *x = OffModPos.x;
    *y = OffModPos.y;
    *z = OffModPos.z;
  }
  return true;
}

void ObjMove::SetMoveTime(float t) {
  moving = t > 0;
  if (moving) {
    elapsed = -1;
    duration = t;
  }
}

void ObjMove::Update(Obj* o, float s) {
  if (!moving || !(s > 0)) return;
  // Writes the goal back at every later step, undoing whatever moved the object in between. With a
  // duration of 0.1 and steps of 0.05, elapsed runs 0, 0.05, 0.1 and this branch takes over at the
  // fourth step.
  if (elapsed >= duration) {
    o->position = MovePos;
    o->angles = MoveAng;
    o->velocity.Set(0, 0, 0);
    o->angVel.Set(0, 0, 0);
    return;
  }
  Vector3 position = o->position, angles = o->angles, velocity, angVel;
  if (elapsed < 0) {
    elapsed = 0;
    startPos = position;
    startAng = angles;
    // Back-dates the previous pose by one step of the present velocity, so a first step that does
    // not yet shift the object keeps its velocity instead of dropping it to 0.
    prevPos.Sub(position, velocity.Scale(o->velocity, s));
    prevAng.Sub(angles, angVel.Scale(o->angVel, s));
  } else {
    elapsed += s;
  }
  const bool ends = elapsed >= duration;
  if (ends) elapsed = duration;
  const float f = EaseFraction(elapsed / duration, MoveFade);
  Vector3 a, b;
  position.Add(a.Scale(MovePos, f), b.Scale(startPos, 1 - f));
  velocity.Sub(position, prevPos).Scale(velocity, 1 / s);
  prevPos = position;
  Vector3 turn;
  turn.Sub(MoveAng, startAng);
  WrapAngles(turn);
  angles.Add(startAng, turn.Scale(turn, f));
  angVel.Sub(angles, prevAng);
  WrapAngles(angVel).Scale(angVel, 1 / s);
  prevAng = angles;
  o->position = position;
  o->angles = angles;
  o->velocity = velocity;
  o->angVel = angVel;
  if (ends) {
    // The object has its final pose and the fade is reset before the script runs, so a new move
    // set up by the script is not overwritten here.
    MoveFade = 0;
    if (OnEndMove.IsSet()) {
      OnEndMove.AddParamString(o->GetName());
      OnEndMove.Execute(true);
    }
  }
}
