#pragma once
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/global/Nto1Links.h"
#include "game/pyinterface/PyFunction.h"

class Obj;

// Carries an object's shown model onto a node of another object's model,
// blending in and out over time; the object's own position stays.
class ModMove {
public:
  ModMove();
  ~ModMove() { UnlinkAll(); }
  ModMove(const ModMove&) = delete;
  ModMove& operator=(const ModMove&) = delete;

  // Once, by the owner's constructor.
  void Bind(Obj* owner);
  // Rides the named node of the named object's model; an empty entity name
  // unlinks. A name that names no such object and node is reported and
  // leaves the record unlinked.
  void Link(const char* entityName, const char* nodeName);
  // The object whose model the owner rides, or null.
  Obj* LinkedTo() const { return Target(); }
  // Leaves the target and releases every record that rides the owner.
  void UnlinkAll();
  // The owner has a new model (or none): the records riding it find their
  // nodes again by name; one whose node the new model lacks rides nothing
  // until it is linked anew.
  void FindRiderNodes();
  // Places the owner's shown model for the frame.
  void Update(float step);

  bool GetSetInt(const char* name, int* value, bool set);
  bool GetSetFloat(const char* name, double* value, bool set);
  bool GetSetString(const char* name, const char** value, bool set);
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set);

  Vector3 OffModPos{0, 0, 0};
  float OffMul = 0;
  float DeltaOffMul = 0;
  bool UseLinkAng = false;
  bool OffModPosAsPos = false;

private:
  void Unlink();
  Obj* Target() const;

  Obj* Parent = nullptr;
  Nto1Link linked;  // the records that ride this owner
  Nto1Link link;    // this record in its target's ring
  int node = -1;
  HeapString linkedNodeName;
};

// Moves an object to a position and orientation over a time with an easing
// curve, then holds it there and reports the end once.
class ObjMove {
public:
  // t > 0 starts a move at the next step from wherever the object then is;
  // t <= 0 stops it.
  void SetMoveTime(float t);
  bool IsMoving() const { return moving; }
  // The move is set and has reached its end: the object is held there.
  bool HasArrived() const { return moving && elapsed >= duration; }
  // A fixed step of the object.
  void Update(Obj* object, float step);

  Vector3 MovePos{0, 0, 0};
  Vector3 MoveAng{0, 0, 0};  // radians
  cPy_Function OnEndMove;
  int MoveFade = 0;
  bool MoveViewAng = true;

private:
  Vector3 startPos{0, 0, 0}, startAng{0, 0, 0}, prevPos{0, 0, 0}, prevAng{0, 0, 0};
  float elapsed = -1;
  float duration = -1;
  bool moving = false;
};
