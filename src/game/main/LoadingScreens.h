#pragma once

// The loading animation shown while the same level restarts, and the
// loading-tip screen of the console version.
void StartLoadingAnimation();
void StopLoadingAnimation();
bool DrawLoadingTip();
