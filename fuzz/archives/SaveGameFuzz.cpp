// Savegame files: the full reader, the header reader and the listing of a
// profile folder. A refused file must leave the save variables as they were;
// an accepted one must save again and read back to the same variables.

#include "FuzzTarget.h"

#include "game/filesys/SaveGame.h"
#include "game/global/GVarsCore.h"
#include "game/global/SaveVars.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Each name and value is closed by a zero byte, so "ab" with "c" gives a different text from "a"
// with "bc". The text follows the list's order, so two equal snapshots also mean the same order.
std::string AllVars() {
  std::string all;
  for (const SaveVar* v = SaveVars().First(); v; v = v->next) {
    all += v->name.Str();
    all += '\0';
    all += v->value.Str();
    all += '\0';
  }
  return all;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "savegame fuzz: %s\n", what);
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  gvDebug = 0;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  FuzzWorkFolder folder;
  // The work folder outlives one input, so a Save2.sav left by an earlier accepted input would be
  // counted by the listing below, which expects one entry at most.
  std::remove("Save2.sav");
  SaveVarDelPrefix("");
  SaveVarSet("Fuzz.Before", "kept");
  gvLastSaveGameName.value.Assign("before");

  const bool accepted = ReadSaveVarsFrom(data, size);
  if (!accepted) {
    Require(SaveVars().Count() == 1 && !std::strcmp(SaveVarGet("Fuzz.Before"), "kept"), "a refused file changed the variables");
    Require(!std::strcmp(gvLastSaveGameName.Str(), "before"), "a refused file changed the description");
  }
  // Taken before ReadSaveGame and the later clearing touch the variables again; the round trip at
  // the end is measured against this copy.
  const std::string loaded = AllVars();
  const std::string description = gvLastSaveGameName.Str();

  WriteFuzzFile("Save1.sav", data, size);
  char header[kMaxSaveListText + 1];
  const bool headerRead = ReadSaveGameHeader("Save1.sav", header);
  // Checked in one direction only: a refused file may still have a readable header, and the
  // listing then shows it.
  Require(!accepted || headerRead, "an accepted savegame has no readable header");
  Require(GetSaveGamesList(".").size() == (headerRead ? 1u : 0u), "the listing disagrees with the header");
  Require(ReadSaveGame("Save1.sav") == accepted, "the file reader disagrees with the memory reader");
  if (!accepted) return 0;

  Require(WriteSaveGame("Save2.sav", description.c_str()), "an accepted savegame does not save again");
  // Emptied first, so that variables still in memory cannot stand in for ones the saved file
  // failed to bring back.
  SaveVarDelPrefix("");
  Require(ReadSaveGame("Save2.sav"), "a saved game does not read back");
  Require(AllVars() == loaded && description == gvLastSaveGameName.Str(), "a saved game reads back differently");
  return 0;
}
