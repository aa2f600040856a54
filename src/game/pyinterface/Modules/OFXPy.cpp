// The OFX script module: effects that no entity starts by itself. The
// explosion, character and money effects join the table as they are built.
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/pyinterface/Modules/ModuleTables.h"
#include "game/world/FX/Chars/BishopSellLife.h"
#include "game/world/FX/Chars/CharacterConversion.h"
#include "game/world/FX/Chars/CharacterConversor.h"
#include "game/world/FX/Chars/MoneyTransfer.h"
#include "game/world/FX/Ships/ShipExplosion.h"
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

// The entity of that name when it is of `type`; otherwise the call fails
// (logged, an interpreter error) and nothing starts.
Entity* EntityOfType(const char* function, const char* name, const char* type) {
  Entity* entity = g_World && *name ? g_World->FindEntity(name) : nullptr;
  if (entity && entity->IsType(type)) return entity;
  const char* why = entity ? "is not of type" : "names no entity of type";
  LogError("ERROR: OFX.%s: '%s' %s %s; nothing started\n", function, name, why, type);
  PyErr_Format(entity ? PyExc_TypeError : PyExc_NameError, "OFX.%s: '%s' %s %s", function, name, why, type);
  return nullptr;
}

// A time a pooled effect can live: finite and not negative; otherwise the
// call fails (logged) and nothing starts.
bool UsableTime(const char* function, float time) {
  if (std::isfinite(time) && time >= 0) return true;
  LogError("ERROR: OFX.%s: time %g is no usable life; nothing started\n", function, time);
  PyErr_Format(PyExc_ValueError, "OFX.%s: the time must be a finite number of seconds, not negative", function);
  return false;
}

// The rows between two entities with life for a time: (name, name, time),
// the time optional with a default when `format` says so.
template <void (*Start)(Obj*, Obj*, float)>
PyObject* BetweenTwoWithLife(PyObject* args, const char* function, const char* format, float time) {
  const char *first, *second;
  ScriptArgs a(args);
  if (!a.Parse(format, &first, &second, &time) || !UsableTime(function, time)) return nullptr;
  Entity* from = EntityOfType(function, first, "WithLife");
  Entity* to = from ? EntityOfType(function, second, "WithLife") : nullptr;
  if (!to) return nullptr;
  Start(static_cast<Obj*>(from), static_cast<Obj*>(to), time);
  return PyNone();
}

// MoneyTransfer(EntityFrom, EntityTo, Time): coins between two entities with life.
PyObject* OFXMoneyTransfer(PyObject*, PyObject* args) {
  return BetweenTwoWithLife<StartMoneyTransfer>(args, "MoneyTransfer", "ssf", 0);
}

// CharacterConversion(AttackerName, AttackedName, time = 1): the attacker
// converting itself into the attacked.
PyObject* OFXCharacterConversion(PyObject*, PyObject* args) {
  return BetweenTwoWithLife<StartCharacterConversion>(args, "CharacterConversion", "ss|f", 1.0f);
}

// CharacterConversor(CharacterName, ConversorName, phase = 1): the machine
// swallowing (1) or releasing (2) a character, 1.7 s with fades of 0.2 s.
PyObject* OFXCharacterConversor(PyObject*, PyObject* args) {
  const char *who, *machine;
  int phase = 1;
  ScriptArgs a(args);
  if (!a.Parse("ss|i", &who, &machine, &phase)) return nullptr;
  Entity* character = EntityOfType("CharacterConversor", who, "WalkChar");
  Entity* conversor = character ? EntityOfType("CharacterConversor", machine, "WithLife") : nullptr;
  if (!conversor) return nullptr;
  if (phase != 1 && phase != 2) {
    LogError("ERROR: OFX.CharacterConversor: phase %d is neither 1 nor 2; nothing started\n", phase);
    PyErr_Format(PyExc_ValueError, "OFX.CharacterConversor: phase %d is neither 1 nor 2", phase);
    return nullptr;
  }
  StartCharacterConversor(static_cast<WalkChar*>(character), static_cast<Obj*>(conversor), phase, 1.7f, 0.2f);
  return PyNone();
}

} // namespace

PyMethodDef OFXFunctions[] = {
    {"ShipExplosion", OFXShipExplosion, METH_VARARGS,
     "ShipExplosion(V3D Pos, V3D Vel, float scale, float time, float nflames, bool bcolision) : Explosi\xc3\xb3n de la nave."},
    {"EmbeddedSet", OFXEmbeddedSet, METH_VARARGS, nullptr},
    {"BishopSellLife", OFXBishopSellLife, METH_VARARGS, nullptr},
    {"MoneyTransfer", OFXMoneyTransfer, METH_VARARGS, nullptr},
    {"CharacterConversor", OFXCharacterConversor, METH_VARARGS, nullptr},
    {"CharacterConversion", OFXCharacterConversion, METH_VARARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

OLVEX_SCRIPT_MODULE(OFX, OFXFunctions)
