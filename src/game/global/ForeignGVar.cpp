/*
 * Finds a setting by name once and keeps the pointer, but reads its value anew at each call, so
 * later changes show. The kind is checked before each cast; a mismatch gives the fallback.
 */
#include "game/global/ForeignGVar.h"

#include "game/global/GVar.h"

ForeignGVar::ForeignGVar(const char* name) : var_(FindGVar(name)) {}

int ForeignGVar::Int(int fallback) const {
  return var_ && var_->kind == GVK_INT ? static_cast<const GVarInt*>(var_)->value : fallback;
}

float ForeignGVar::Number(float fallback) const {
  if (!var_) return fallback;
  if (var_->kind == GVK_FLOAT) return static_cast<const GVarFloat*>(var_)->value;
  if (var_->kind == GVK_INT) return static_cast<float>(static_cast<const GVarInt*>(var_)->value);
  return fallback;
}

const char* ForeignGVar::Text(const char* fallback) const {
  return var_ && var_->kind == GVK_STRING ? static_cast<const GVarString*>(var_)->Str() : fallback;
}
