#pragma once
#include "game/global/GVar.h"

// The seconds until the talk text on the screen disappears.
extern GVarFloat gvRemainTalkTime;  // "RemainTalkTime"

// Whether a speech text is on screen (more than 0.01 s left to show).
bool IsSpeechTextShown();
// Takes the speech text off the screen.
void DismissSpeechText();
