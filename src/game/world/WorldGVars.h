#pragma once
#include "game/global/AppState.h"
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

// Settings of the world and of the level it runs.
extern GVarString gvPriorityWeapon;    // "PriorityWeapon"
extern GVarFloat gvGravity;            // "Gravity"
extern GVarFloat gvAtmosphereLimit;    // "AtmosphereLimit"
extern GVarFloat gvTopLimit;           // "TopLimit"
extern GVarCallback gvEscapeEvent;     // "EscapeEvent"
extern GVarCallback gvMainMissionEvent;  // "MainMissionEvent"
extern GVarCallback gvQChatEvent[6];   // "QChatEvent1" .. "QChatEvent6"
extern GVarCallback gvChatEvent;       // "ChatEvent"
extern GVarInt gvFraglimit;            // "Fraglimit"
extern GVarString gvServerMapList;     // "ServerMapList"
extern GVarString gvServerType;        // "ServerType"
extern GVarInt gvGameSkill;            // "GameSkill"
extern GVarFloat gvMaxRadObj;          // "Max_Rad_Obj"
extern GVarInt gvIsMapOutDoor;         // "IsMapOutDoor"
extern GVarInt gvIsSecondMission;      // "IsSecondMission"

// What the HUD and the game hand each other: the ship's motion blur, the
// enemies on the radar, the next waypoint of players 0 and 1, the name of the
// target the gear's reticle settled on (empty without one).
extern GVarFloat gvMotionBlurFactorBegin; // "MotionBlurFactorBegin"
extern GVarFloat gvMotionBlurFactorEnd;   // "MotionBlurFactorEnd"
extern GVarFloat gvMotionBlurTime;        // "MotionBlurTime"
extern GVarFloat gvMotionBlurEndTime;     // "MotionBlurEndTime"
extern GVarFloat gvMotionBlurOffVar;      // "MotionBlurOffVar"
extern GVarInt gvNumEnemiesInRadar;       // "NumEnemiesInRadar"
extern GVarString gvCurrentWaypointName;  // "CurrentWaypointName"
extern GVarString gvCurrentWaypointName2; // "CurrentWaypointName2"
extern GVarString gvGearTargetName;       // "GearTargetName"
