#pragma once

// The TXF cache of the slow stages: each list's float bitmap of a stage is
// also kept as a TXF file in the folder "_TXF" beside the map, so that a
// stopped compilation resumes without computing the lists already done and
// several computers sharing the folder share out the lists. A list is
// claimed by creating its file (exclusively), computed by the claimant,
// written, and read back by every computer after the walk.

#include "game/engine3d/lightmap/LightmapTypes.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

// Check modes of the cache: 0 compile; 1 check the files; 2 check them and
// delete the bad ones; 3 turn the valid files into a map without computing.
int lightmap_ask_check_mode();

class CTxfCache {
public:
  // Active when the stage wants it and caching is on (usar_txf, or a check
  // mode).
  CTxfCache(const LightmapJob& job, const char* stage, int number, bool wanted);
  CTxfCache(const CTxfCache&) = delete;
  CTxfCache& operator=(const CTxfCache&) = delete;

  // Whether this computer computes list `item`: the default answer when the
  // cache is inactive; false when the item's file exists or another
  // computer holds its claim. Holding Shift and Escape offers to stop.
  bool Begin(int item, bool defaultAnswer, bool endOfLine);
  // Stores the bitmap computed for the item of the last Begin.
  void End(const CBmpFlt& bitmap);
  // Reads every list's file into its bitmap `which`; a missing file sets
  // the rebuild flag (the stage computes again).
  void Reload(std::vector<std::unique_ptr<LmList>>& lists, CBmpFlt LmList::* which);
  void Report();

  bool active = false;
  int rebuild = 1;
  int written = 0, skipped = 0, alreadyLocked = 0, writeRetries = 0, readRetries = 0, autoDeleted = 0;

private:
  std::string ItemPath(int item) const;
  // Reads one item's file into the bitmap of a list; false when the
  // reload must stop (the stage computes again).
  bool ReloadItem(int item, int count, LmList& list, CBmpFlt& bitmap);

  int checkMode_ = 0;
  std::string base_;
  std::string current_;
  int currentItem_ = -1;
  char computer_[32] = {};
  unsigned start_ = 0;
  // Items whose file could not be written: their bitmaps stay as computed.
  std::set<int> keptInMemory_;
};

// Asks whether to end the program (Shift and Escape held while a stage
// runs); ends it on Yes.
void lightmap_poll_cancel();
