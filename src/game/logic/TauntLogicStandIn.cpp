// The taunt logic before the speaking ships exist: requests are counted and
// nothing is said.
#include "game/logic/TauntLogic.h"

GVarFloat gvTimeBetweeenTaunts("TimeBetweeenTaunts", 0, 22.0f, "Time between general taunts.");
GVarFloat gvTimeBetweeenWarnings("TimeBetweeenWarnings", 0, 90.0f, "Time between warnings.");

TauntRequests& TauntRequestLog() {
  static TauntRequests log;
  return log;
}

bool LaunchTaunt(const char*, const char*, int type) {
  ++TauntRequestLog().taunts;
  TauntRequestLog().lastTauntType = type;
  return false;
}

bool LaunchGeneralTaunt(float) {
  ++TauntRequestLog().generalTaunts;
  return false;
}

bool LaunchWarning(float) {
  ++TauntRequestLog().warningTries;
  return TauntRequestLog().warningAnswer;
}
