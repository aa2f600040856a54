// The floor's collision file ".amc". The first byte chooses the sectors the
// map has (none, or two named "RoomA" and "RoomB"); the rest is the file.
//
// A file that does not fit is refused with a logged error and leaves the
// floor empty; one that is read is queried at a few points, written, read
// and written again, and both writes must give the same bytes.

#include "FuzzRooms.h"
#include "FuzzTarget.h"

#include "game/engine3d/collision/CollisionFile.h"
#include "game/engine3d/collision/FloorHeight.h"
#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

void Query(Suelo* floor) {
  for (float x = -50; x <= 250; x += 25)
    for (float z = -50; z <= 250; z += 25) {
      GetYInfo info{GETY_INFO_MAXY | GETY_INFO_SECTOR, 0, 1000, 0, nullptr, -1};
      floor_height_at(floor, x, z, &info);
      const Vector3 from{x, 1000, z}, to{x, -1000, z};
      floor->LineHitAny(&from, &to);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > (1u << 16)) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("map.amc", data + 1, size - 1);
  OpenPackFile("Data", "", 0); // loose files, no archive
  CEscena* scene = (data[0] & 1) ? FuzzTwoRooms() : nullptr;
  BuildSectors(scene);
  {
    Suelo floor;
    if (LoadCollision(&floor, "map.m3d") == 0) {
      Query(&floor);
      if (SaveCollision(&floor, "first.m3d") != 0) std::abort();
      floor.alturas.Release();
      Suelo again;
      if (LoadCollision(&again, "first.m3d") != 0) std::abort();
      if (SaveCollision(&again, "second.m3d") != 0) std::abort();
      if (FuzzFileBytes("first.amc") != FuzzFileBytes("second.amc")) std::abort();
    } else if (floor.alturas.cuads.n || gCollisionQuadCount) {
      std::abort();
    }
  }
  DeleteSectors();
  if (scene) scene->Release();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
