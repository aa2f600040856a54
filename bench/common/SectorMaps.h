#pragma once

// Maps built in code for the sector and collision benchmarks: a row of
// rooms joined by doors, each room's floor a grid of tiles with uneven
// heights.

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/MallaTri.h"
#include "game/engine3d/scene/Nodo3D.h"

#include <cmath>
#include <string>
#include <vector>

inline Nodo3D* BenchNode(CEscena* scene, const std::string& name, Nodo3D* parent, Obj3D* obj) {
  auto* n = new Nodo3D;
  n->Nombre.Set(name.c_str());
  scene->AddNode(n);
  if (parent) n->SetParent(parent);
  if (obj) n->SetObj3D(obj);
  return n;
}

// A floor of `tiles` x `tiles` squares of side `size` from (x0, 0, z0), two
// triangles each, heights up to 2 units.
inline MallaTri* BenchFloor(float x0, float z0, int tiles, float size, unsigned seed) {
  auto* mesh = new MallaTri;
  const int side = tiles + 1;
  mesh->AllocVert(side * side, false);
  unsigned state = seed;
  for (int z = 0; z < side; ++z)
    for (int x = 0; x < side; ++x) {
      state = state * 1103515245u + 12345u;
      mesh->SetVertex(x + z * side, {x0 + x * size, static_cast<float>((state >> 16) & 0xFF) / 128.0f, z0 + z * size});
    }
  mesh->AllocTri(tiles * tiles * 2, false);
  int t = 0;
  for (int z = 0; z < tiles; ++z)
    for (int x = 0; x < tiles; ++x) {
      const int a = x + z * side, b = a + 1, c = a + side + 1, d = a + side;
      mesh->SetTriVerts(t++, a, c, b);
      mesh->SetTriVerts(t++, a, d, c);
    }
  return mesh;
}

// An upright door 40 wide and 60 high centred at (x, 30, z), in the plane
// of constant x (`alongX`: joining rooms along x) or of constant z, whose
// first side is the room on the door's positive side.
inline void BenchDoor(CEscena* scene, const std::string& name, Nodo3D* root, float x, float z, bool alongX,
                      Nodo3D* low, Nodo3D* high) {
  auto* portal = new Portal;
  Nodo3D* n = BenchNode(scene, name, root, portal);
  portal->SetNode(n);
  n->pos = {x, 30, z};
  const float h = 0.7853982f;
  n->rot = alongX ? Quaternion{0, 0, -std::sin(h), std::cos(h)} : Quaternion{std::sin(h), 0, 0, std::cos(h)};
  portal->Ancho = alongX ? 60 : 40;
  portal->Alto = alongX ? 40 : 60;
  scene->TransformAllNodes();
  portal->CalcPlane();
  const Vector3 lowCentre{alongX ? x - 50 : x, 30, alongX ? z : z - 50};
  const bool lowPositive = portal->PlaneDistance(lowCentre) > 0;
  portal->SetSideNode(0, lowPositive ? low : high);
  portal->SetSideNode(1, lowPositive ? high : low);
}

// A grid of `side` x `side` rooms 100 wide, each floor `tiles` x `tiles`
// tiles, joined to their neighbours along x and z by doors. The scene has a
// reference.
inline CEscena* BenchRooms(int side, int tiles, const char* name) {
  auto* scene = new CEscena;
  scene->AddRef();
  scene->Nombre.Set(name);
  Nodo3D* root = BenchNode(scene, "root", nullptr, nullptr);
  root->flags |= NODO_ROOT;
  std::vector<Nodo3D*> rooms;
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i)
      rooms.push_back(BenchNode(scene, "Room" + std::to_string(i) + "_" + std::to_string(j), root,
                                BenchFloor(100.0f * i, 100.0f * j, tiles, 100.0f / tiles,
                                           static_cast<unsigned>(i + j * side))));
  for (int j = 0; j < side; ++j)
    for (int i = 0; i < side; ++i) {
      Nodo3D* here = rooms[i + j * side];
      if (i + 1 < side)
        BenchDoor(scene, "DoorX" + std::to_string(i) + "_" + std::to_string(j), root, 100.0f * (i + 1),
                  100.0f * j + 50, true, here, rooms[i + 1 + j * side]);
      if (j + 1 < side)
        BenchDoor(scene, "DoorZ" + std::to_string(i) + "_" + std::to_string(j), root, 100.0f * i + 50,
                  100.0f * (j + 1), false, here, rooms[i + (j + 1) * side]);
    }
  return scene;
}
