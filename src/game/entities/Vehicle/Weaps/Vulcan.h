#pragma once
#include "game/global/GVar.h"

extern GVarString gvVulcanBulletFile;     // "VulcanBulletFile"
extern GVarString gvVulcanHitFile;        // "VulcanHitFile"
extern GVarFloat gvVulcanRange;           // "VulcanRange"
extern GVarFloat gvVulcanDistLimit;       // "VulcanDistLimit"
extern GVarFloat gvVulcanDistLimitUPG;    // "VulcanDistLimitUPG"
extern GVarFloat gvFXVulcanHitDistance;   // "FXVulcanHitDistance"
extern GVarInt gvVulcanHitUseNormal;      // "VulcanHitUseNormal"

// The size of a shown hit seen from `distance`: it grows with the distance
// so that far hits stay visible, and is never below 0.85.
float VulcanHitScale(float distance);
// The sparks of a shown hit seen from `distance` (one draw of the
// generator); half as many again on a named target.
int VulcanSparkCount(float distance, bool onTarget);
