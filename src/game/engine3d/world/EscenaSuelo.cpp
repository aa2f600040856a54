// The scene of a map becomes its floor.
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Log.h"

#include <cstdint>

// A scene read from its cache rebuilds the floor object it already holds, while one read from
// source gets a new floor, built before its own node joins the list. That node is added even when
// Build fails, so only the result tells the caller.
bool CEscena::convertir_a_suelo() {
  eng_debug_printf("\n CEscena::convertir_a_suelo(): %s (%08Xh)", path_find_name(Name()),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  if (ReadFromSM3) {
    // The cached scene holds its floor already.
    Nodo3D* node = NextNodeOfClass(nullptr, CLASE_OBJ3D_SUELO);
    if (!node) {
      LogError("ERROR: The cached scene %s holds no floor\n", Name());
      return false;
    }
    return static_cast<Suelo*>(node->obj3D)->Build(this);
  }
  Suelo* floor = new Suelo;
  const bool built = floor->Build(this);
  Nodo3D* node = new Nodo3D;
  node->Nombre.Set("suelo");
  AddNode(node);
  node->SetObj3D(floor);
  // Build can leave nodes without their meshes, so empty ones are cleared only afterwards.
  DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
  return built;
}
