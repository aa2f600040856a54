// The map's dummies from outside: the first byte chooses the file (bit 0
// clear: the ".dum" cache beside a map; set: the map folder's
// "MoreDummies.ini"); the rest is the file.
//
// A cache that reads is written, read and written again, and both writes
// must give the same bytes; one that does not read leaves no dummy. Every
// section of the INI file becomes a dummy with finite or infinite numbers,
// never a crash.

#include "FuzzRooms.h"
#include "FuzzTarget.h"

#include "game/engine3d/world/Mundo.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  OpenPackFile("Data", "", 0); // loose files, no archive
  if (data[0] & 1) {
    WriteFuzzFile("MoreDummies.ini", data + 1, size - 1);
    CMundo world;
    world.LoadMoreDummies("MoreDummies.ini");
    if (WorldDummy* first = world.GetFirstDummy()) {
      if (!Save_DUM("more.m3d", first)) std::abort();
      WorldDummy* back = nullptr;
      if (!Load_DUM("more.m3d", &back) || back->CountChain() != first->CountChain()) std::abort();
      back->DeleteChain();
      delete back;
    }
  } else {
    WriteFuzzFile("map.dum", data + 1, size - 1);
    WorldDummy* first = nullptr;
    if (Load_DUM("map.m3d", &first)) {
      if (!Save_DUM("first.m3d", first)) std::abort();
      WorldDummy* again = nullptr;
      if (!Load_DUM("first.m3d", &again)) std::abort();
      if (!Save_DUM("second.m3d", again)) std::abort();
      if (FuzzFileBytes("first.dum") != FuzzFileBytes("second.dum")) std::abort();
      for (WorldDummy* chain : {first, again}) {
        if (!chain) continue;
        chain->DeleteChain();
        delete chain;
      }
    } else if (first) {
      std::abort();
    }
  }
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
