#pragma once
#include "game/global/GVar.h"

// The outdoor music's switch between relaxed and action tracks.
extern GVarString gvOutRelaxMusic;         // "OutRelaxMusic"
extern GVarInt gviOutRelaxMusic;           // "iOutRelaxMusic"
extern GVarFloat gvOutRelaxMusicVolume;    // "OutRelaxMusicVolume"
extern GVarString gvOutActionMusic;        // "OutActionMusic"
extern GVarInt gviOutActionMusic;          // "iOutActionMusic"
extern GVarFloat gvOutActionMusicVolume;   // "OutActionMusicVolume"
extern GVarFloat gvActionMusicTimeFade;    // "ActionMusicTimeFade"
extern GVarFloat gvMusicTimeChange;        // "MusicTimeChange"
extern GVarInt gvisActionMusic;            // "isActionMusic"
extern GVarInt gvisActionIndoor;           // "isActionIndoor"
extern GVarInt gvuseDynamicMusic;          // "useDynamicMusic"
extern GVarInt gvForceNoActionMusic;       // "ForceNoActionMusic"

// One step of the switch: the wanted music, a change under way (its wait at
// full volume and its fade-out) and the least time a track plays.
void UpdateMusicSwitch(float step);
// Level start: the switch's settings back to their defaults, relaxed music
// wanted, and the music still playing fades out.
void ResetMusicSwitch();
// 0 relaxed, 1 action: the music that plays or is about to.
int GetMusicMode();
