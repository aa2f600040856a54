#pragma once
#include "game/global/GVar.h"

#include <vector>

class cAbstractFile;

// Savegame files: the header text "Tarnvelde savegame", a description, the
// number of save variables and their name and value pairs in list order,
// every text a 32-bit length and the characters (little-endian throughout).
// A profile folder holds the automatic save "Save0.sav" and the player's
// slots "Save1.sav" to "Save6.sav".

extern GVarString gvLastSaveGameName; // "LastSaveGameName"

constexpr char kSaveGameHeader[] = "Tarnvelde savegame";
// Longest header, description and variable name, and longest value, that a
// savegame holds.
constexpr int kMaxSaveText = 511;
constexpr int kMaxSaveValue = 4095;
// Longest description a listing shows.
constexpr int kMaxSaveListText = 63;
constexpr int kSaveSlots = 7;

// Writes every save variable; without a description, the local time.
bool WriteSaveVars(cAbstractFile& file, const char* description);
// Replaces every save variable with those of the rest of the file and sets
// LastSaveGameName to its description. A file that is not a complete,
// well-formed savegame is refused with a logged error and changes nothing.
bool ReadSaveVars(cAbstractFile& file);
// The same from bytes in memory.
bool ReadSaveVarsFrom(const unsigned char* data, size_t size);

// A savegame name must stay inside the game's folder: no drive letter, no
// leading separator, no ".." (refused with a logged error).
bool IsSaveGamePath(const char* path);
// Writes the file by way of a temporary file renamed over the old one, so the
// previous savegame survives a crash or a full disk; false when the save
// failed (the previous file stays as it was).
bool WriteSaveGame(const char* path, const char* description);
// False (nothing changed) for a missing, foreign or damaged file.
bool ReadSaveGame(const char* path);
// The description of a savegame, cut to kMaxSaveListText characters; false
// when the file is missing or is no savegame.
bool ReadSaveGameHeader(const char* path, char (&description)[kMaxSaveListText + 1]);

struct SaveGameEntry {
  char description[kMaxSaveListText + 1];
  int slot;
};
// The savegames of a profile folder: the automatic save first (its
// description behind "AutoSave-"), then the slots 1 to 6 that hold one,
// newest first.
std::vector<SaveGameEntry> GetSaveGamesList(const char* folder);
