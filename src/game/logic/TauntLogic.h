#pragma once
#include "game/global/GVar.h"

extern GVarFloat gvTimeBetweeenTaunts;   // "TimeBetweeenTaunts"
extern GVarFloat gvTimeBetweeenWarnings; // "TimeBetweeenWarnings"

// The taunts and warnings the police and the other ships speak. Each answers
// whether something was launched.
bool LaunchTaunt(const char* shipName, const char* race, int type);
bool LaunchGeneralTaunt(float dt);
bool LaunchWarning(float dt);

// What the taunt logic has been asked so far, until the speaking ships exist:
// nothing is said, every request is only counted, and a warning succeeds when
// `warningAnswer` is set.
struct TauntRequests {
  int taunts = 0;
  int lastTauntType = 0;
  int generalTaunts = 0;
  int warningTries = 0;
  bool warningAnswer = false;
};
TauntRequests& TauntRequestLog();
