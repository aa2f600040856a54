#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarFloat gvBankMasterAmmoCost;       // "BankMasterAmmoCost"
extern GVarString gvFXBankMasterAttackFile;  // "FXBankMasterAttackFile"
extern GVarString gvFXBankMasterSuctionFile; // "FXBankMasterSuctionFile"

// The bank master: while the action button is held he swings his baton,
// and each swing's hit sucks money from every living character in sight
// within 60 degrees of where he faces.

// The hit event of "Action".
void BankMasterHitEvent(cAbstractFile* params);
