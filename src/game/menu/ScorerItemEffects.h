#pragma once

// Files the named OnRender effects with the native callbacks (once; the
// scorers' start calls it).
void RegisterScorerItemEffects();

// The shared phases of the metro rings and the final fade start anew (the
// game keeps them for its whole run; tests restore them).
void ResetScorerItemEffects();
