#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarInt gvBankerStealQuanto; // "BankerStealQuanto"

// The banker (BankDirector): holding the action button he robs the
// character he has selected, or, when not the player's, his logic's target;
// the robbed character's logic notices more the more it faces him.

// The robbery at the attack event of "Action".
void BankerAttack(cAbstractFile* params);
// How much a victim facing along `victimYaw` notices a robber facing along
// `robberYaw` (radians): 0 from behind, 100 face to face, 25..75 between.
float RobberyNotice(float victimYaw, float robberYaw);
