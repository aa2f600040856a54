/*
 * Reads a setting through its base pointer by testing the kind tag before each cast, so a null
 * pointer or a kind that does not fit gives the caller's fallback.
 */
#include "game/logic/ForeignGVars.h"

#include "game/global/GVar.h"

float ForeignGVarFloat(const GVar* var, float fallback) {
  if (!var) return fallback;
  if (var->kind == GVK_FLOAT) return static_cast<const GVarFloat*>(var)->value;
  if (var->kind == GVK_INT) return static_cast<float>(static_cast<const GVarInt*>(var)->value);
  return fallback;
}

const char* ForeignGVarText(const GVar* var, const char* fallback) {
  return var && var->kind == GVK_STRING ? static_cast<const GVarString*>(var)->Str() : fallback;
}
