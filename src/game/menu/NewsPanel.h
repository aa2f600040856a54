#pragma once
#include "game/global/GVar.h"

extern GVarInt gvNewsPanelActive;   // "NewsPanelActive"
extern GVarInt gvNewsPanelShowHead; // "NewsPanelShowHead"

// The small television programme the HUD renders each frame into the texture
// "NewsPanel" that the city's screens show: the news logo, a presenter's
// head when a script opens the show, and, while the police alarm is on, a
// red flashing screen with live pictures of the wanted player or of the
// police. One for the program, made and reset with the scorers.
void CreateNewsPanel();
void DestroyNewsPanel();
// Once per rendered frame, after the players' scorers.
void DrawNewsPanel();
