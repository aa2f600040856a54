#pragma once

class WithLife;

// Starts the cut-scene effect of that name (compared whole and with its
// letter case) on the scene entity: the life-bearing entity's SetFX. Other
// names start nothing.
void SetSceneFX(WithLife* entity, const char* name);
