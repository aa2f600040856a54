// The Olvex functions of the world: players, named entity lists, cameras,
// the collision grid, floors, the map's dummies and the line and sphere
// tests against map and entities.
#include "game/engine3d/OlvexEngCollision.h"
#include "game/entities/Entity.h"
#include "game/entities/More/ArrowIndicator.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/global/Maths3D.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/Modules/PyEntity.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

#include <cmath>

namespace {


// Functions here reach the world through this reference, so each of them needs a world to exist;
// Check states that precondition before the pointer is used.
World& TheWorld() {
  Check(g_World);
  return *g_World;
}

// The handle is made from the entity's name, so NewPyEntity looks the entity up in the world
// again. A null entity and a null handle both turn into None, so callers need no test of their
// own.
PyObject* EntityOrNone(Entity* e) {
  PyObject* object = e ? NewPyEntity(e->GetName()) : nullptr;
  return object ? object : PyNone();
}

PyObject* OlvexUsrEntity(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  // A player outside 0 to 3 is outside the contract: a null result.
  if (player < 0 || player >= World::kPlayers) return nullptr;
  // A valid player number without an entity gives None, so scripts must test the result.
  return EntityOrNone(TheWorld().GetPlayer(player));
}

PyObject* OlvexCreateEntityList(PyObject*, PyObject* args) {
  const char* listName;
  ScriptArgs a(args);
  if (!a.Parse("s", &listName)) return nullptr;
  Check(TheWorld().CreateEntityList(listName));
  return PyNone();
}

// The value travels as text whatever the attribute is, and the list's own result code goes back to
// the script as a number. An unknown list is logged as a fault and gives a null result.
PyObject* OlvexEntityListSet(PyObject*, PyObject* args) {
  const char *listName, *attribute, *value;
  ScriptArgs a(args);
  if (!a.Parse("sss", &listName, &attribute, &value)) return nullptr;
  NamedEntityList* list = TheWorld().GetEntityList(listName);
  if (!list) {
    LogFault("ERROR: EntityListSet '%s','%s','%s' list not found.\n", listName, attribute, value);
    return nullptr;
  }
  // The true asks for a write. The number and integer slots are null because a write reads the
  // text slot alone.
  return PyLong_FromLong(list->GetSetVar(attribute, true, &value, nullptr, nullptr));
}

// The type of the script's result follows the attribute: text, float or int.
PyObject* OlvexEntityListGet(PyObject*, PyObject* args) {
  const char *listName, *attribute;
  ScriptArgs a(args);
  if (!a.Parse("ss", &listName, &attribute)) return nullptr;
  NamedEntityList* list = TheWorld().GetEntityList(listName);
  if (!list) {
    LogFault("ERROR: EntityListGet '%s','%s' List Not Found.\n", listName, attribute);
    return nullptr;
  }
  const char* text = nullptr;
  double number = 0;
  int integer = 0;
  // The false asks for a read. The returned kind tells which of the three slots was filled, so
  // just that one may be used; a kind outside the three is logged as a fault.
  switch (list->GetSetVar(attribute, false, &text, &number, &integer)) {
  case NamedEntityList::kText: return PyFromText(text);
  case NamedEntityList::kFloat: return PyFloat_FromDouble(number);
  case NamedEntityList::kInt: return PyLong_FromLong(integer);
  default: LogFault("ERROR: EntityListGet '%s','%s' Typecast error.\n", listName, attribute); return nullptr;
  }
}

PyObject* OlvexSetCam(PyObject*, PyObject* args) {
  int player;
  const char* camera;
  ScriptArgs a(args);
  if (!a.Parse("is", &player, &camera)) return nullptr;
  return PyLong_FromLong(TheWorld().SetCam(player, camera));
}

PyObject* OlvexGetCam(PyObject*, PyObject* args) {
  int player;
  ScriptArgs a(args);
  if (!a.Parse("i", &player)) return nullptr;
  return PyFromText(TheWorld().GetCamName(player));
}

PyObject* OlvexGetMinCamDist(PyObject*, PyObject* args) {
  Vector3 p;
  ScriptArgs a(args);
  if (!a.Parse("fff", &p.x, &p.y, &p.z)) return nullptr;
  // The world answers with the squared distance, so the root is taken here: 25 becomes 5.
  return PyFloat_FromDouble(std::sqrt(TheWorld().MinCamDistSq(p)));
}

// The sizes are read as doubles and narrowed by ScriptFloat, while the fault message prints the
// numbers the script gave.
PyObject* OlvexSetGrid(PyObject*, PyObject* args) {
  double x, y, z;
  ScriptArgs a(args);
  if (!a.Parse("ddd", &x, &y, &z)) return nullptr;
  const Vector3 cell{ScriptFloat(x), ScriptFloat(y), ScriptFloat(z)};
  // A refused size leaves the old grid in use. The script gets 1 either way, so the log alone
  // shows the refusal.
  if (!TheWorld().Grid().Rebuild(cell))
    LogFault("ERROR : SetGrid(%g, %g, %g): no collision grid of that cell size; the grid stays\n", x, y, z);
  return PyLong_FromLong(1);
}

PyObject* OlvexGetFloor(PyObject*, PyObject* args) {
  float y;
  ScriptArgs a(args);
  if (!a.Parse("f", &y)) return nullptr;
  return PyLong_FromLong(TheWorld().Floors().GetFloor(y));
}

PyObject* OlvexCreateElements(PyObject*, PyObject* args) {
  ScriptArgs a(args);
  if (!a.Parse("")) return nullptr;
  TheWorld().Elements().CreateElements();
  return PyNone();
}

PyObject* OlvexCallElements(PyObject*, PyObject* args) {
  const char* function;
  ScriptArgs a(args);
  if (!a.Parse("s", &function)) return nullptr;
  TheWorld().Elements().CallElements(function);
  return PyNone();
}

PyObject* OlvexSwitchMissionArrows(PyObject*, PyObject* args) {
  const char *missionFile, *targetFile;
  ScriptArgs a(args);
  if (!a.Parse("ss", &missionFile, &targetFile)) return nullptr;
  SwitchArrowModels(missionFile, targetFile);
  return PyNone();
}

// Begins a search whose state is kept outside this function; NextDummySearch then fetches the
// matches. Wildcards count unless the script passes 0 as the second argument.
PyObject* OlvexStartDummySearch(PyObject*, PyObject* args) {
  const char* pattern;
  int wildcards = 1;
  ScriptArgs a(args);
  if (!a.Parse("s|i", &pattern, &wildcards)) return nullptr;
  StartDummySearch(pattern, wildcards != 0);
  return PyNone();
}

// Each call hands out one dummy, and None tells the script that there is no further one.
PyObject* OlvexNextDummySearch(PyObject*, PyObject* args) {
  if (!NoArguments(args)) return nullptr;
  char name[64];
  Vector3 p;
  float angles[2];
  bool flag;
  if (!NextDummySearch(name, sizeof name, &p, angles, &flag)) return PyNone();
  // The angles are turned from radians to degrees, so pi/2 reaches the script as 90. The N code
  // gives the name's reference over to the tuple, so it must not be released here.
  return Py_BuildValue("(N(ddd)(dd)i)", PyFromText(name), p.x, p.y, p.z, angles[0] * kRadToDeg, angles[1] * kRadToDeg,
                       flag ? 1 : 0);
}

// Runs in two steps, map first and entities second, and reports one hit for both.
PyObject* OlvexTestLine(PyObject*, PyObject* args) {
  double fx, fy, fz, tx, ty, tz;
  const char* maskText;
  ScriptArgs a(args);
  if (!a.Parse("(ddd)(ddd)s", &fx, &fy, &fz, &tx, &ty, &tz, &maskText)) return nullptr;
  Vector3 from{ScriptFloat(fx), ScriptFloat(fy), ScriptFloat(fz)};
  Vector3 to{ScriptFloat(tx), ScriptFloat(ty), ScriptFloat(tz)};
  const int mask = ParseCollisionMask(maskText);
  Vector3 end;
  // This test fills end, which is then both the map's hit point and the far end of the entity
  // test.
  const bool mapHit = WorldLineTest(&from, &to, &end, nullptr);
  Entity* hit = nullptr;
  Vector3 out;
  // Entities are sought between from and end, not up to the target. On a line from 0 to 10 with a
  // wall at 4, the search covers 0 to 4, so an entity at 7 behind the wall is not reported.
  TheWorld().TestLine(nullptr, mask, from, end, out, &hit, true);
  if (!hit && !mapHit) return PyNone();
  // An entity found on the shortened line lies before the map's hit point, so it wins when both
  // were hit.
  const Vector3& point = hit ? out : end;
  // An empty name marks a hit on the map. The N code passes the name's reference to the tuple.
  return Py_BuildValue("((ddd)N)", point.x, point.y, point.z, PyFromText(hit ? hit->GetName() : ""));
}

// Both tests run in full, and an entity outranks the map: its name is returned even when the
// sphere touches the map too. The empty text means the map alone, None means neither.
PyObject* OlvexTestSphere(PyObject*, PyObject* args) {
  double x, y, z, radius;
  const char* maskText;
  const char* askerName = "";
  ScriptArgs a(args);
  if (!a.Parse("dddds|s", &x, &y, &z, &radius, &maskText, &askerName)) return nullptr;
  Vector3 centre{ScriptFloat(x), ScriptFloat(y), ScriptFloat(z)};
  const int mask = ParseCollisionMask(maskText);
  // The same centre serves as start and end, so the sphere is tested where it stands and not along
  // a path.
  const bool mapHit = WorldSphereCollisionTest(&centre, &centre, ScriptFloat(radius), nullptr, nullptr);
  Entity* asker = TheWorld().FindEntity(askerName);
  Entity* hit = nullptr;
  TheWorld().TestSphere(asker, mask, centre, ScriptFloat(radius), &hit, true, nullptr);
  if (hit) return PyFromText(hit->GetName());
  return mapHit ? PyFromText("") : PyNone();
}

// The common end of both argument forms of SphereCall. It turns the mask text into bits and the
// numbers into floats, and returns the world's answer as an int.
PyObject* SphereCallOn(double x, double y, double z, double radius, const char* maskText, const char* function,
                       int ignoreGeometry) {
  const Vector3 centre{ScriptFloat(x), ScriptFloat(y), ScriptFloat(z)};
  return PyLong_FromLong(TheWorld().SphereCall(ParseCollisionMask(maskText), centre, ScriptFloat(radius),
                                               function, ignoreGeometry != 0));
}

// The centre as three numbers, or as one sequence of three.
PyObject* OlvexSphereCall(PyObject*, PyObject* args) {
  double x, y, z, radius;
  const char *maskText, *function;
  int ignoreGeometry = 1;
  ScriptArgs flat(args);
  // The forms cannot be confused: the flat one takes 6 or 7 arguments, the one with a sequence
  // takes 4 or 5. Geometry is ignored unless the script passes 0 as the last argument.
  if (flat.Parse("ddddss|i", &x, &y, &z, &radius, &maskText, &function, &ignoreGeometry))
    return SphereCallOn(x, y, z, radius, maskText, function, ignoreGeometry);
  // The failed first attempt must not leave an error behind, or the interpreter would reject the
  // result of a second attempt that succeeds. When both fail, the script sees the error of the
  // second form.
  PyErr_Clear();
  ScriptArgs tupled(args);
  if (!tupled.Parse("(ddd)dss|i", &x, &y, &z, &radius, &maskText, &function, &ignoreGeometry)) return nullptr;
  return SphereCallOn(x, y, z, radius, maskText, function, ignoreGeometry);
}

} // namespace

// The script name on the left is what scripts call, so changing one breaks them. The null row must
// stay last.
PyMethodDef OlvexWorldFunctions[] = {
    {"UsrEntity", OlvexUsrEntity, METH_VARARGS, "UsrEntity(player): the entity player 0..3 controls, or None."},
    {"CreateEntityList", OlvexCreateEntityList, METH_VARARGS, "CreateEntityList(name): a named entity list."},
    {"EntityListSet", OlvexEntityListSet, METH_VARARGS, "EntityListSet(list,attribute,value): 1 handled, 0 not."},
    {"EntityListGet", OlvexEntityListGet, METH_VARARGS, "EntityListGet(list,attribute): First, Near<name> or Num."},
    {"SetCam", OlvexSetCam, METH_VARARGS, "SetCam(player,camera): 0 done, 1 bad player, 2 not a camera."},
    {"GetCam", OlvexGetCam, METH_VARARGS, "GetCam(player): the player's camera name."},
    {"GetMinCamDist", OlvexGetMinCamDist, METH_VARARGS, "GetMinCamDist(x,y,z): distance to the nearest camera."},
    {"SetGrid", OlvexSetGrid, METH_VARARGS, "SetGrid(x,y,z): the collision grid's new cell size."},
    {"GetFloor", OlvexGetFloor, METH_VARARGS, "GetFloor(y): the floor level of a height."},
    {"CreateElements", OlvexCreateElements, METH_VARARGS, "CreateElements(): the map's elements, once a level."},
    {"CallElements", OlvexCallElements, METH_VARARGS, "CallElements(f): f(kind,x,y,z,ax,ay) for each element."},
    {"SwitchMissionArrows", OlvexSwitchMissionArrows, METH_VARARGS,
     "SwitchMissionArrows(mission,target): new arrow model files."},
    {"StartDummySearch", OlvexStartDummySearch, METH_VARARGS, "StartDummySearch(pattern[,wildcards])."},
    {"NextDummySearch", OlvexNextDummySearch, METH_VARARGS, "NextDummySearch(): (name,pos,angles,1) or None."},
    {"TestLine", OlvexTestLine, METH_VARARGS, "TestLine(from,to,mask): (point,name), name '' for the map, or None."},
    {"TestSphere", OlvexTestSphere, METH_VARARGS, "TestSphere(x,y,z,r,mask[,asker]): name, '' for the map, or None."},
    {"SphereCall", OlvexSphereCall, METH_VARARGS, "SphereCall(x,y,z,r,mask,f[,ignoreGeometry]): 1 when f was called."},
    {nullptr, nullptr, 0, nullptr},
};
