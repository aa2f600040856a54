#pragma once
#include "game/global/GVar.h"
#include "game/global/HeapString.h"
#include "game/global/Maths3D.h"
#include "game/global/Nto1Links.h"
#include "game/logic/Logic.h"
#include "game/pyinterface/PyFunction.h"

#include <vector>

class Entity;

// A named group of entities that the world keeps by name: the game logic
// hooks death and damage handlers on a whole group and gives each member its
// local logic object. An entity belongs to at most one list.
class NamedEntityList {
public:
  // What GetSetVar answered.
  enum VarKind { kNotHandled = 0, kText = 1, kFloat = 2, kInt = 3 };

  explicit NamedEntityList(const char* listName);
  // Detaches the remaining members, which then belong to no list.
  ~NamedEntityList();
  NamedEntityList(const NamedEntityList&) = delete;
  NamedEntityList& operator=(const NamedEntityList&) = delete;

  const char* GetName() const { return name.Str(); }
  // The member that joined last, or null.
  Entity* GetFirst() const;
  int Count() const { return numElems; }
  // The member nearest to the point (each floor between counts as 20000
  // units), the excluded one left out; null when none.
  Entity* GetNearest(const Vector3& point, const Entity* excluded, float* distance) const;
  // The list's attributes by name (any case): "OnDeath"/"OnDamage" set,
  // "First"/"Near<entity>" read as text, "Num" read as an int.
  int GetSetVar(const char* var, bool set, const char** text, double* number, int* integer);

  // A member and the character logic of its local logic object (or null).
  struct MemberLogic {
    Entity* member;
    cBaseLogic* logic;
  };
  // Called by a joining entity: its local logic object (or null).
  cLogic* CreateLocalLogic(Entity* entity) { return creator(entity); }
  // The entity joins with the local logic object it got here.
  void AddMember(Entity& entity, Nto1Link& node, cLogic* logic);
  // The entity leaves the list.
  void RemoveMember(Entity& entity, Nto1Link& node);
  void SetLocalLogicCreator(LocalLogicCreator make) { creator = make; }
  // The members with their character logics, in joining order (the first
  // member is the last one), kept beside the list so that a walk over the
  // logics reads one array; changes whenever a member joins or leaves, which
  // `Revision` counts.
  const std::vector<MemberLogic>& MemberLogics() const { return memberLogics; }
  unsigned Revision() const { return revision; }

  cPy_Function OnDeath;
  cPy_Function OnDamage;

private:
  HeapString name;
  LocalLogicCreator creator;
  Nto1Link members;
  int numElems = 0;
  std::vector<MemberLogic> memberLogics;
  unsigned revision = 0;
};

// An iteration over the map's dummies whose names match the pattern, exactly
// (ignoring case) or with wildcards.
void StartDummySearch(const char* pattern, bool wildcards);
// The next match: its name, position, and pitch and yaw of its forward
// direction, and its dummy flag; false (outputs untouched) at the end.
bool NextDummySearch(char* name, int nameSize, Vector3* position, float angles[2], bool* flag);
// The same with the three Euler angles of the dummy and no flag.
bool NextDummySearchEuler(char* name, int nameSize, Vector3* position, Vector3* angles);
extern GVarString gvShowDummy; // "ShowDummy"
// The debug view of the GVar ShowDummy: every dummy whose name matches its
// pattern as a red wire sphere with a red line up to the top of the floor.
void DrawDummies();
