// The lit map file ".emi". The first byte chooses the sectors the map has
// (none, or two named "RoomA" and "RoomB"); the rest is the file.
//
// A file that does not fit is refused with a logged error and leaves the map
// empty; one that is read is written, read and written again, and both
// writes must give the same bytes.

#include "FuzzRooms.h"
#include "FuzzTarget.h"

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("map.emi", data + 1, size - 1);
  OpenPackFile("Data", "", 0); // loose files, no archive
  CEscena* scene = (data[0] & 1) ? FuzzTwoRooms() : nullptr;
  BuildSectors(scene);
  {
    CBspMap map("map.m3d");
    if (map.LoadEMI("map.emi", nullptr) == 0) {
      if (map.SaveEMI("first.emi") != 0) std::abort();
      CBspMap again("first.m3d");
      if (again.LoadEMI("first.emi", nullptr) != 0) std::abort();
      if (again.SaveEMI("second.emi") != 0) std::abort();
      if (FuzzFileBytes("first.emi") != FuzzFileBytes("second.emi")) std::abort();
    } else if (map.ListCount() || map.pages) {
      std::abort();
    }
  }
  DeleteSectors();
  if (scene) scene->Release();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
