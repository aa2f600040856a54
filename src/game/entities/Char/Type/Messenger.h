#pragma once

#include "game/global/GVar.h"

class cAbstractFile;

extern GVarString gvFXMessengerAttackFile;       // "FXMessengerAttackFile"
extern GVarString gvFXMessengerTakeDataPackFile; // "FXMessengerTakeDataPackFile"

// The messenger: his special action shoots blue lightning that blinds the
// character hit; a messenger hit by it drops the data pack, and a healthy
// messenger that touches the dropped pack takes it.

// The shot event of "Action".
void MessengerAttack(cAbstractFile* params);
// The pack's take callback: item name, taker name.
void MessengerTakeDataPack(cAbstractFile* params);
