// The Olvex functions of the effect pools: a pool's set-up, the staged
// debris vectors and the drop of one debris object.
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/pyinterface/ScriptFileNames.h"
#include "game/world/ObjPool.h"
#include "game/world/World.h"
#include "game/world/WorldGVars.h"

namespace {

// Configures pools of effect objects, each named by its model file, and launches objects from
// them. A script sets up a pool with SetDebrisSys, stages position, angles, velocity and spin one
// vector at a time with SetDebrisValue, then calls DropDebris, which copies the staged values into
// a pool object. The staged template is shared by all pools and is not reset by a drop, so later
// drops reuse whatever was not staged again.
constexpr double kDebrisDegToRad = 0.017453292519943295;

// The pool of that name in the running world; null (logged) when there is
// no world, or the name is no model file a pool can use.
ObjPool* DebrisPool(const char* function, const char* name) {
  if (!g_World) {
    LogError("ERROR: %s: no world\n", function);
    return nullptr;
  }
  if (!*name) {
    LogError("ERROR: %s: a pool is named by its model file: the empty name is refused\n", function);
    return nullptr;
  }
  return ScriptFileName(function, name) ? g_World->GetObjPool(name) : nullptr;
}

PyObject* OlvexSetDebrisSys(PyObject*, PyObject* args) {
  const char* name;
  int count = 4, bounce = 0, typeId = 0;
  // Gravity's default is read from the game variable at the time of the call, so a script that
  // omits it gets the current value.
  double maxDist = 10000, friction = 1.0, scale = 1.0, gravity = gvGravity.value;
  ScriptArgs a(args);
  if (!a.Parse("s|iddddii", &name, &count, &maxDist, &friction, &scale, &gravity, &bounce, &typeId)) return nullptr;
  // Removal is handled before DebrisPool, so it skips the name checks and does nothing, without a
  // log line, when no world runs.
  if (count <= 0) {
    if (g_World) g_World->RemoveObjPool(name);
    return PyNone();
  }
  ObjPool* pool = DebrisPool("SetDebrisSys", name);
  if (!pool) return PyNone();
  // Objects beyond the idle limit would be made only to be freed again.
  if (count > pool->idleLimit) {
    LogError("ERROR: SetDebrisSys: '%s': %d objects asked for, %d made (the pool's idle limit)\n", name, count,
             pool->idleLimit);
    count = pool->idleLimit;
  }
  // The limit is stored squared, so it can be compared with a squared distance without a root:
  // 10000 becomes 1e8. The squaring is done in double before narrowing.
  pool->cullDistSq = ScriptFloat(maxDist * maxDist);
  pool->friction = ScriptFloat(friction);
  pool->scale = ScriptFloat(scale);
  pool->gravity = ScriptFloat(gravity);
  pool->collide = bounce != 0;
  // The count has been cut to the idle limit by now: 50 asked of a pool with a limit of 32 makes
  // 32.
  pool->Preallocate(count, static_cast<unsigned>(typeId));
  return PyNone();
}

PyObject* OlvexDropDebris(PyObject*, PyObject* args) {
  const char* name;
  double life;
  ScriptArgs a(args);
  if (!a.Parse("sd", &name, &life)) return nullptr;
  ObjPool* pool = DebrisPool("DropDebris", name);
  if (!pool) return PyNone();
  PoolObject* o = pool->NewObject();
  const DebrisTemplate& staged = Debris();
  o->pos = staged.pos;
  o->ang = staged.ang;
  o->vel = staged.vel;
  o->angVel = staged.angVel;
  o->life = ScriptFloat(life);
  // Activation comes last, so the object goes live with its position, motion and lifetime already
  // filled in.
  pool->Activate(o);
  return PyNone();
}

PyObject* OlvexSetDebrisValue(PyObject*, PyObject* args) {
  int which;
  double x, y, z;
  ScriptArgs a(args);
  if (!a.Parse("iddd", &which, &x, &y, &z)) return nullptr;
  DebrisTemplate& staged = Debris();
  // Selects the staged vector: 0 position, 1 angles, 2 velocity, 3 angular velocity. Another
  // number leaves the pointer null and is only logged.
  Vector3* target = which == 0 ? &staged.pos : which == 1 ? &staged.ang : which == 2 ? &staged.vel
                  : which == 3 ? &staged.angVel : nullptr;
  if (!target) {
    LogWarning("WARNING SetDebrisValue: %d not found\n", which);
    return PyNone();
  }
  // Only the two angular vectors are converted from degrees, so 90 is stored as about 1.5708;
  // position and velocity pass unchanged.
  const double k = which == 1 || which == 3 ? kDebrisDegToRad : 1.0;
  target->Set(ScriptFloat(x * k), ScriptFloat(y * k), ScriptFloat(z * k));
  return PyNone();
}

} // namespace

// Defined outside the unnamed namespace so that it has external linkage and other source files can
// refer to it.
PyMethodDef OlvexDebrisFunctions[] = {
    {"SetDebrisSys", OlvexSetDebrisSys, METH_VARARGS,
     "SetDebrisSys(pool[,n,maxdist,friction,scale,gravity,bounce,fx]): sets up a pool; n<=0 removes it."},
    {"DropDebris", OlvexDropDebris, METH_VARARGS, "DropDebris(pool,life): drops one object of the staged values."},
    {"SetDebrisValue", OlvexSetDebrisValue, METH_VARARGS,
     "SetDebrisValue(which,x,y,z): stages position, angles, velocity or angular velocity (degrees)."},
    {nullptr, nullptr, 0, nullptr}};
