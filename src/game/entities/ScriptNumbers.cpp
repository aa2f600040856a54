/*
 * Screens script numbers while they are still doubles, so that one too large for a float is caught
 * before it is narrowed; a refused call logs one error.
 */
#include "game/entities/ScriptNumbers.h"

#include "game/entities/Entity.h"
#include "game/global/Log.h"

#include <cfloat>
#include <cmath>

bool AcceptNumber(const Entity* entity, const char* attr, double value) {
  // NaN fails this comparison too. 1e39 is finite but beyond a float, so it gets the range
  // message.
  if (std::fabs(value) <= FLT_MAX) return true;
  if (std::isfinite(value)) LogFault("ERROR : '%s'->%s : %g is out of range\n", entity->GetName(), attr, value);
  else LogFault("ERROR : '%s'->%s : %g is no number\n", entity->GetName(), attr, value);
  return false;
}

bool AcceptNumberWithin(const Entity* entity, const char* attr, double value, double limit) {
  if (!AcceptNumber(entity, attr, value)) return false;
  // The limit itself passes: with 1000, -1000 is accepted and 1000.5 refused.
  if (std::fabs(value) <= limit) return true;
  LogFault("ERROR : '%s'->%s : %g is out of range (at most %g)\n", entity->GetName(), attr, value, limit);
  return false;
}

bool AcceptNumbers(const Entity* entity, const char* attr, double x, double y, double z) {
  return AcceptNumber(entity, attr, x) && AcceptNumber(entity, attr, y) && AcceptNumber(entity, attr, z);
}
