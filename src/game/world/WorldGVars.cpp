/*
 * Defines the named settings that the world, its level, the menus and the HUD share as global
 * objects. Each definition pairs a quoted name with flags, a default and a help text, and the
 * header declares only part of them for other sources. Being globals with constructors, they are
 * built in the order written here but in no promised order against other source files, so a static
 * initializer elsewhere must not read them.
 */
#include "game/world/WorldGVars.h"

GVarString gvPriorityWeapon("PriorityWeapon", GVF_SAVE, "Laser, Vulcan, Devastator, Tesla, ATPC, Swarm, Inferno",
                            "The Seventh Weapon\n");
GVarFloat gvGravity("Gravity", 0, 4900.0f, "Global Gravity\n");
// With the defaults the atmosphere ends 2274 units below the map's top (9000 - 6726). Keep this
// limit the lower of the two, since the top limit lies after the atmosphere.
GVarFloat gvAtmosphereLimit("AtmosphereLimit", 0, 6726.0f, "The atmosphere end");
GVarFloat gvTopLimit("TopLimit", 0, 9000.0f, "The hi map limit, after the atmosphere");
// \xB4 is one byte, the acute accent in Latin-1. A hex escape swallows every hex digit after it,
// so it ends here only because "m" is not one; a quoted word starting with a to f would change the
// byte.
GVarCallback gvEscapeEvent("EscapeEvent", 0, "",
                           "EscapeEvent(id) <MainMenu> event when input is not in \xB4menu\xB4 mode.");
GVarCallback gvMainMissionEvent("MainMissionEvent", 0, "",
                                "MainMissionEvent(id) <Mission menu> event when input is not in \xB4menu\xB4 mode.");
// Element i holds event i + 1, so gvQChatEvent[0] is "QChatEvent1". The header repeats the size 6,
// and the two must change together.
GVarCallback gvQChatEvent[6] = {
    {"QChatEvent1", 0, "", "QChatEvent1(id) only for racer input modes. The quick chat message has been pressed."},
    {"QChatEvent2", 0, "", "QChatEvent2(id) only for racer input modes. The quick chat message has been pressed."},
    {"QChatEvent3", 0, "", "QChatEvent3(id) only for racer input modes. The quick chat message has been pressed."},
    {"QChatEvent4", 0, "", "QChatEvent4(id) only for racer input modes. The quick chat message has been pressed."},
    {"QChatEvent5", 0, "", "QChatEvent5(id) only for racer input modes. The quick chat message has been pressed."},
    {"QChatEvent6", 0, "",
     "QChatEvent6(id) only for racer input modes. The quick chat message has been pressed.\n"},
};
GVarCallback gvChatEvent("ChatEvent", 0, "",
                         "ChatEvent(id) only for racer input modes.   The chat key has been pressed.");
// Flags are bits joined by OR: 14 is 8 + 4 + 2, and the 10 of the pad settings below is 8 + 2.
GVarInt gvFraglimit("Fraglimit", 14, 20, "Number of frags to win a match...\n");
// The default is the two characters of an empty list, so a test for an empty string does not
// detect a list without maps.
GVarString gvServerMapList("ServerMapList", 14, "[]", "List of maps to play the game.");
GVarString gvServerType("ServerType", 14, "DeathMatch", "Type of server game.\n");
// The default 1 is neither the easy (0) nor the hard (2) setting.
GVarInt gvGameSkill("GameSkill", 0, 1, "Game Skill. (0 = Easy,1 = Normal,2 = Hard).\n");
GVarString gvXboxSavePath("XboxSavePath", 0, "", "the current save game directory. If '' no savegame file.");
GVarString gvXboxProfileName("XboxProfileName", 0, "",
                             "the current save game profile name. If '' no savegame file.");
// Index and number agree here, unlike the quick chat events, which count from 1.
GVarString gvXboxSaveName[7] = {
    {"XboxSaveName0", 8, "", "Save game isues."}, {"XboxSaveName1", 8, "", "Save game isues."},
    {"XboxSaveName2", 8, "", "Save game isues."}, {"XboxSaveName3", 8, "", "Save game isues."},
    {"XboxSaveName4", 8, "", "Save game isues."}, {"XboxSaveName5", 8, "", "Save game isues."},
    {"XboxSaveName6", 8, "", "Save game isues."},
};
GVarInt gvNumProfiles("NumProfiles", 0, 3, "Maximun number of profiles.");
GVarInt gvXboxCanSave("XboxCanSave", 0, 1, "Can save games.");
GVarInt gvXBNumControllers("XBNumControllers", 0, 0, "number of plugged controllers");
// Four settings for the character, then four for vehicles, so each can be set without touching the
// other; both Y axes start inverted.
GVarInt gvXBInvertCharYPad("XBInvertCharYPad", 10, 1, "Invert Y Axis in pad (character)");
GVarInt gvXBCDigitalAsAnalog("XBCDigitalAsAnalog", 10, 0, "if true, the cross is digital (character)");
GVarInt gvXBCameraAutoPad("XBCameraAutoPad", 10, 1, "if true, the camera automaticaly turns (character)");
GVarInt gvXBInvertLRChar("XBInvertLRChar", 10, 0, "if true, invert the L&R buttons (character)");
GVarInt gvXBInvertVehicleYPad("XBInvertVehicleYPad", 10, 1, "Invert Y Axis in pad (vehicle)");
GVarInt gvXBVDigitalAsAnalog("XBVDigitalAsAnalog", 10, 0, "if true, the cross is digital (vehicle)");
GVarInt gvXBVehicleAsFPS("XBVehicleAsFPS", 10, 0, "if true, controlled as FPS (vehicle)");
GVarInt gvXBInvertLRVehicle("XBInvertLRVehicle", 10, 0, "if true, invert the L&R buttons (vehicle)");
GVarFloat gvXBRumblePadPad("XBRumblePadPad", 10, 1.0f, "[0..1] rumble power of pad.");
GVarFloat gvMaxRadObj("Max_Rad_Obj", 0, 10000.0f, "Min radius of the obj scale\n");
GVarInt gvIsMapOutDoor("IsMapOutDoor", 4, 1, "Is map outdoor?");
GVarInt gvIsSecondMission("IsSecondMission", 0, 0, "Is active any secondary mission?");
GVarInt gvShowCredits("ShowCredits", 4, 0, "Show credits on main menu?");

// What the HUD and the game hand each other: the ship's motion blur, the
// enemies on the radar, the next waypoints, the gear reticle's target.
GVarFloat gvMotionBlurFactorBegin("MotionBlurFactorBegin", 0, 0.0f, "Motion blur at the start of a blur change");
GVarFloat gvMotionBlurFactorEnd("MotionBlurFactorEnd", 0, 0.0f, "Motion blur at the end of a blur change");
GVarFloat gvMotionBlurTime("MotionBlurTime", 0, 0.0f, "Time into the blur change");
// Code that divides the time by this length must test for zero first; 0.5 into a length of 2 is a
// quarter of the change.
GVarFloat gvMotionBlurEndTime("MotionBlurEndTime", 0, 0.0f, "Length of the blur change; 0 none");
GVarFloat gvMotionBlurOffVar("MotionBlurOffVar", 0, 0.0f, "Amplitude factor of the motion blur offset");
GVarInt gvNumEnemiesInRadar("NumEnemiesInRadar", 1, 0, "Number of enemies in the radar");
GVarString gvCurrentWaypointName("CurrentWaypointName", 0, "", "Name of the entity that is the next waypoint");
GVarString gvCurrentWaypointName2("CurrentWaypointName2", 0, "", "Name of the next waypoint of player 1");
GVarString gvGearTargetName("GearTargetName", 1, "", "Gear target entity name");
