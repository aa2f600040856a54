// The floor's collision file ".amc". The first byte chooses the sectors the
// map has (none, or two named "RoomA" and "RoomB"); the rest is the file.
//
// A file that does not fit is refused with a logged error and leaves the
// floor empty; one that is read is queried at a few points, written, read
// and written again, and both writes must give the same bytes.

#include "FuzzTarget.h"

#include "game/engine3d/engine/CollisionFile.h"
#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/engine/FloorHeight.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/engine/Portal.h"
#include "game/engine3d/engine/Sectors.h"
#include "game/engine3d/engine/Suelo.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Bytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Nodo3D* NewNode(CEscena* scene, const char* name, Obj3D* obj) {
  auto* n = new Nodo3D;
  n->Nombre.Set(name);
  scene->AddNode(n);
  if (obj) n->SetObj3D(obj);
  return n;
}

// Two sectors joined by a portal.
CEscena* TwoRooms() {
  auto* scene = new CEscena;
  scene->AddRef();
  Nodo3D* a = NewNode(scene, "RoomA", nullptr);
  Nodo3D* b = NewNode(scene, "RoomB", nullptr);
  auto* portal = new Portal;
  portal->SetNode(NewNode(scene, "Door", portal));
  portal->SetSideNode(0, a);
  portal->SetSideNode(1, b);
  return scene;
}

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
  CEscena* scene = (data[0] & 1) ? TwoRooms() : nullptr;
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
      if (Bytes("first.amc") != Bytes("second.amc")) std::abort();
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
