#pragma once

class WithLife;

// Starts the cut-scene effect of that name on the scene entity (the
// life-bearing entity's SetFX); other names start nothing.
void SetSceneFX(WithLife* entity, const char* name);
