#pragma once

// What the map file targets share: a file's bytes, and a scene of two
// sectors "RoomA" and "RoomB" joined by a portal.

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"

#include <fstream>
#include <iterator>
#include <string>

inline std::string FuzzFileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline Nodo3D* FuzzAddNode(CEscena* scene, const char* name, Obj3D* obj) {
  auto* n = new Nodo3D;
  n->Nombre.Set(name);
  scene->AddNode(n);
  if (obj) n->SetObj3D(obj);
  return n;
}

// The scene has a reference.
inline CEscena* FuzzTwoRooms() {
  auto* scene = new CEscena;
  scene->AddRef();
  Nodo3D* a = FuzzAddNode(scene, "RoomA", nullptr);
  Nodo3D* b = FuzzAddNode(scene, "RoomB", nullptr);
  auto* portal = new Portal;
  portal->SetNode(FuzzAddNode(scene, "Door", portal));
  portal->SetSideNode(0, a);
  portal->SetSideNode(1, b);
  return scene;
}
