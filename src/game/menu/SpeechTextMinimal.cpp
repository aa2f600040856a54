// The speech text's remaining time, kept before the HUD that shows the text.
#include "game/menu/SpeechText.h"

GVarFloat gvRemainTalkTime("RemainTalkTime", 0, 0.0f, "Time remain to dispear the tex showed...");

bool IsSpeechTextShown() { return gvRemainTalkTime.value > 0.01f; }

void DismissSpeechText() { gvRemainTalkTime = 0.0f; }
