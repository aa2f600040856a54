#pragma once
#include "game/entities/EmbeddedFX.h"
#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/World.h"

// The object named by a script callback when it carries an embedded effect
// of class Effect; null, logged for `native`, for an empty or unknown name,
// an entity that is no object and an effect of another class (or none).
template <class Effect>
Effect* ScriptEffectOf(const char* name, const char* native) {
  Entity* e = g_World && name && *name ? g_World->FindEntity(name) : nullptr;
  Obj* obj = e && e->IsType("Obj") ? static_cast<Obj*>(e) : nullptr;
  auto* fx = obj ? dynamic_cast<Effect*>(obj->GetEmbeddedFX()) : nullptr;
  if (!fx)
    LogError("ERROR : %s: '%s' %s; call ignored\n", native, name ? name : "",
             !e ? "names no entity" : !obj ? "is no object" : "carries no such effect");
  return fx;
}
