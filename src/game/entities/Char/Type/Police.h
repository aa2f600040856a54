#pragma once
#include "game/global/GVar.h"

class cAction;
class Entity;
class WalkChar;

extern GVarInt gvPoliceStealQuanto;                // "PoliceStealQuanto"
extern GVarFloat gvPoliceAlarmStepSTM;             // "PoliceAlarmStepSTM"
extern GVarString gvFXPoliceStealFile;             // "FXPoliceStealFile"
extern GVarString gvFXPoliceGearConversionFile;    // "FXPoliceGearConversionFile"

// The policeman questions a character: his special action makes it stop and
// listen ("PoliceListen"); at the end he robs it, lets it go or turns on it.
// When the player is questioned the alarm rises instead.

// Whether the policeman can question someone now; fills the target, whether
// a user drives him and the target's "PoliceListen" action.
bool PoliceCanListen(WalkChar* police, Entity** target, bool* isUser, cAction** listenAction);
// The money stream from a robbed character to the policeman, when it can
// be seen.
void StartPoliceSteal(WalkChar* police, WalkChar* robbed);
