#pragma once

// Full-screen images the engine shows itself while no level frame may be
// drawn (start and end of the engine, level changes, device resets), and the
// progress bar over the loading screen while a level loads.

// Shows an image: null name means the loading screen of the level change,
// an empty name the last image shown. Fade-in and fade-out take the GVar
// SplashScreenFade; the hold (ms) can be cut short with Escape, Space or Enter.
void ShowSplashImage(const char* name, bool fadeIn, int holdMs, bool fadeOut);
// The loading screen of the level change under way.
void GetLoadingScreenName(char* buffer, int size);
void ShowStartScreens();
void ShowEndScreens();
void ShowResetScreen();
void EndLoadingScreen();
// Percent 0 to 100, or -1 for one more loading step.
void DrawProgressBar(int percent);
// The percent shown at a loading step (2 to 98) and whether that step draws.
int ProgressBarPercent(int steps, int reference);
bool ProgressBarStepDraws(int steps);
// Ends loading: the bar at 100 and frames allowed again.
void ProgressBarCount();
void KeepLastFrame();

// Loading state: set while a level loads (no frame may be drawn then).
extern bool bDrawProgressBar;
void ResetProgressSteps();
int ProgressStepCount();

// The level names the loading screens are chosen by.
struct LevelNames {
  const char* current;
  const char* next;
};
using LevelNamesSource = LevelNames (*)();
void SetLoadingLevelNames(LevelNamesSource source);
