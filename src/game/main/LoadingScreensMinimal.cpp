// Loading screens need the engine's 2D output; until then nothing is shown.
#include "game/main/LoadingScreens.h"

void StartLoadingAnimation() {}
void StopLoadingAnimation() {}
bool DrawLoadingTip() { return true; }
