#pragma once
#include "game/global/GVar.h"

class cAbstractFile;

extern GVarFloat gvDesktopJumpSpeed;       // "DesktopJumpSpeed"
extern GVarInt gvDesktopJumpPrice;         // "DesktopJumpPrice"
extern GVarFloat gvDesktopJumpSlideTime;   // "DesktopJumpSlideTime"
extern GVarString gvFXDesktopFallEndFile;  // "FXDesktopFallEndFile"
extern GVarFloat gvFXDesktopFallEndDist;   // "FXDesktopFallEndDist"

// The desktop: its action button launches a leaning jump; a second press
// soon after take-off jumps again, and a second jump over another
// character's head earns the player money. Its landing raises dust.

void DesktopActionPress(cAbstractFile* params);
