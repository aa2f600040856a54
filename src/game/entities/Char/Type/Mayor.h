#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarFloat gvMayorBlabliblaRadius; // "MayorBlabliblaRadius"
extern GVarFloat gvMayorListenPercent;   // "MayorListenPercent"
extern GVarFloat gvMayorSleepPercent;    // "MayorSleepPercent"

// The mayor: at the end of each round of his talk the characters in sight
// around him stop to listen (their logic idles, they play "MayorListen",
// his logic learns who listens) or, when they listen already or the alarm
// is on, fall asleep ("Dazed"). A listener goes back to its business when
// he stops talking, walks away or goes out of its sight.

void MayorEndAction(cAbstractFile* params);
void ListeningMayor(cAbstractFile* params);
