// Particle settings as a model brings them: a node's user properties (the
// section "Particles" with the system's type, scale and alpha) and the
// definitions file "model_particles.ini" beside the model. The first two
// bytes give the length of the user properties (little-endian); the rest is
// the definitions file. A node whose properties name a system gets one; the
// scene with its systems is released cleanly.

#include "FuzzTarget.h"

#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/ArchINI.h"
#include "game/filesys/Packs.h"

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || size > (1u << 14)) return 0;
  const size_t propsSize = data[0] | size_t(data[1]) << 8;
  if (propsSize > size - 2) return 0;
  FuzzWorkFolder folder;
  WriteFuzzFile("Models/model_particles.ini", data + 2 + propsSize, size - 2 - propsSize);
  OpenPackFile("Data", "", 0); // loose files, no archive
  auto* scene = new CEscena;
  scene->AddRef();
  scene->Nombre.Set("Models/smoke.m3d");
  auto* node = new Nodo3D;
  node->Nombre.Set("Smoke");
  scene->AddNode(node);
  node->UserProp = new CArchINI;
  const std::string props(reinterpret_cast<const char*>(data + 2), propsSize);
  for (size_t start = 0; start <= props.size();) {
    size_t end = props.find('\n', start);
    if (end == std::string::npos) end = props.size();
    node->UserProp->AddLine(props.substr(start, end - start).c_str(), -1);
    start = end + 1;
  }
  m3d_particle_systems(scene, nullptr);
  scene->Release();
  ClosePacks();
  std::remove("filelist.2Bpack");
  return 0;
}
