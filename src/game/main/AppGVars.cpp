/*
 * Defines the application's GVars with their names, flags, defaults and help texts. OnOption finds
 * them by name and sets those marked GVF_CMDLINE; Frame and LoadLevel use others as switches.
 */
#include "game/main/AppGVars.h"

#include "game/pyinterface/PyFunction.h"

GVarString gvModFileName("ModFileName", GVF_CMDLINE, "", "Modification file name.");
GVarString gvModPathName("ModPathName", GVF_CMDLINE, "", "Modification path name.");
// The default doubles as the fallback of ServeFirstMapIfMissing, and "-server" takes it to mean
// that no map was chosen.
GVarString gvIMap("iMap", GVF_CMDLINE, "Levels/Menu", "The first map that will be loaded");
GVarInt gvDisableSkipSlot("DisableSkipSlot", 0, 0, "Don't skip slots in low framerates (0/1)");
GVarInt gvForceReload("ForceReload", 0, 0, " if set to 1, the nex level will be fully reloaded.");
// CApp's constructor raises this to 1.
GVarInt gvDrawNextFrame("DrawNextFrame", 0, 0, "If the next frame will be drawed....");
GVarCallback gvAfterDrawCallback("AfterDrawCallback", 0, "", "This function will be called after draw and reseted.");
// StartServerFromOptions uses the low 16 bits.
GVarInt gvDefaultServerPort("DefaultServerPort", GVF_SAVE | GVF_CMDLINE, 28086, "Default conection port.\n");
GVarString gvDefaultServerAddress("DefaultServerAddress", GVF_SAVE | GVF_CMDLINE, "<Server IP>",
                                  "Default conection address.");
GVarInt gvDefaultMaxPlayersOnServer("DefaultMaxPlayersOnServer", GVF_SAVE | GVF_CMDLINE, 10,
                                    "Max number of clients conected to a server.\n");
GVarInt gvJoinServerOnStartup("JoinServerOnStartup", GVF_CMDLINE, 0, "if 1 automaticaly joins in a server.");
GVarInt gvIsDemo("isDemo", GVF_READONLY, 0, "Retail version");
