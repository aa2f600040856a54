#pragma once
#include "game/global/GVar.h"

#include <string>

// The console version's loading screens: a tip in a framed box while the
// engine starts a level (engine callback 3), and an animated "loading" line
// with a spinning icon at every progress step of a load (engine callback 4).
// The PC version shows the engine's own loading screens instead.
void StartLoadingAnimation();
void StopLoadingAnimation();
bool IsLoadingAnimationOn();
bool DrawLoadingTip();
bool DrawLoadingAnimation();

// The loading word with its last three characters (the dots) shown one by one,
// three steps a second, `seconds` after the animation began: 0, 1, 2, 3 and
// again 3 of them, then over.
std::string AnimatedLoadingText(const char* text, double seconds);

// The loading tip shown while a level loads, and the count of tips shown.
extern GVarString gvLoadMsgString;
extern GVarInt gvILoadMsgString;
