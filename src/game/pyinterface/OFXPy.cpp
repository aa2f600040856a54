// The OFX script module: effects that no entity starts by itself. The
// explosion, character and money effects join the table as they are built.
#include "game/entities/Entity.h"
#include "game/global/Log.h"
#include "game/pyinterface/ScriptModules.h"
#include "game/world/FX/BishopSellLife.h"
#include "game/world/FX/ShipExplosion.h"
#include "game/world/World.h"

#include <cmath>

namespace {

// Sets an entity's embedded effect by name. An entity that does not exist
// fails the call (logged) rather than stopping the game.
PyObject* OFXEmbeddedSet(PyObject*, PyObject* args) {
  const char *name, *effect;
  ScriptArgs a(args);
  if (!a.Parse("ss", &name, &effect)) return nullptr;
  Entity* entity = g_World && *name ? g_World->FindEntity(name) : nullptr;
  if (!entity) {
    LogError("ERROR: OFX.EmbeddedSet: no entity '%s'\n", name);
    PyErr_Format(PyExc_NameError, "OFX.EmbeddedSet: no entity '%s'", name);
    return nullptr;
  }
  entity->SetFX(effect);
  return PyNone();
}

// BishopSellLife(attacker name or "", attacked name): a bishop sells a life.
// A seller that is no living entity, or a buyer missing or not living,
// fails the call (logged) and shows nothing.
PyObject* OFXBishopSellLife(PyObject*, PyObject* args) {
  const char *seller, *buyer;
  ScriptArgs a(args);
  if (!a.Parse("ss", &seller, &buyer)) return nullptr;
  Entity* from = g_World && *seller ? g_World->FindEntity(seller) : nullptr;
  Entity* to = g_World && *buyer ? g_World->FindEntity(buyer) : nullptr;
  if (!g_World || !StartBishopSellLifeFX(from, to)) {
    PyErr_Format(PyExc_NameError, "OFX.BishopSellLife: '%s' cannot sell a life to '%s'", seller, buyer);
    return nullptr;
  }
  return PyNone();
}

constexpr int kMostFlames = 64;

// ShipExplosion(V3D Pos, V3D Vel, float scale, float time, float nflames,
// bool bcolision): a destroyed ship's blast. Values the blast cannot take
// fail the call (logged) and start nothing; more flames than 64 are cut.
PyObject* OFXShipExplosion(PyObject*, PyObject* args) {
  Vector3 pos, vel;
  float scale = 1, time = 1;
  int flames = 0, collision = 0;
  ScriptArgs a(args);
  if (!a.Parse("(fff)(fff)|ffii", &pos.x, &pos.y, &pos.z, &vel.x, &vel.y, &vel.z, &scale, &time, &flames, &collision))
    return nullptr;
  bool finite = true;
  for (float v : {pos.x, pos.y, pos.z, vel.x, vel.y, vel.z, scale, time}) finite = finite && std::isfinite(v);
  if (!finite || !(scale >= 0.01f) || !(time >= 0.01f) || flames < 0) {
    LogError("ERROR: OFX.ShipExplosion: scale %g, time %g and %d flames cannot make a blast\n", scale, time, flames);
    PyErr_Format(PyExc_ValueError, "OFX.ShipExplosion: scale and time must be at least 0.01 and flames not below 0");
    return nullptr;
  }
  if (flames > kMostFlames) {
    LogWarning("WARN: OFX.ShipExplosion: %d flames cut to %d\n", flames, kMostFlames);
    flames = kMostFlames;
  }
  StartShipExplosion(pos, vel, scale, time, flames, collision != 0);
  return PyNone();
}

} // namespace

PyMethodDef OFXFunctions[] = {
    {"ShipExplosion", OFXShipExplosion, METH_VARARGS,
     "ShipExplosion(V3D Pos, V3D Vel, float scale, float time, float nflames, bool bcolision) : Explosi\xc3\xb3n de la nave."},
    {"EmbeddedSet", OFXEmbeddedSet, METH_VARARGS, nullptr},
    {"BishopSellLife", OFXBishopSellLife, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

OLVEX_SCRIPT_MODULE(OFX, OFXFunctions)
