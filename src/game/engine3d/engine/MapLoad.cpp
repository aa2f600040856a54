// The map object's life: built at level load from the lit map file or from
// the floor scene, its buffers made with the device objects, freed with the
// engine world.
#include "game/engine3d/engine/Escena.h"
#include "game/engine3d/engine/LevelIni.h"
#include "game/engine3d/engine/MapGeometry.h"
#include "game/engine3d/engine/Mundo.h"
#include "game/engine3d/engine/Nodo3D.h"
#include "game/engine3d/engine/Render.h"
#include "game/engine3d/util/EngineLog.h"

namespace {

// The floor scene's meshes are drawn through the map's lists from now on;
// meshes lit in real time stay live.
void HideMapMeshes(CEscena* scene) {
  for (Nodo3D* n = scene->NextNodeOfClass(nullptr, 0); n; n = scene->NextNodeOfClass(n, 0)) {
    const unsigned cls = n->clase_obj3D();
    if ((cls == CLASE_OBJ3D_MALLATRI || cls == CLASE_OBJ3D_MALLAD3D) && !(n->flags & NODO_RT_LIGHTING))
      n->flags |= NODO_HIDDEN | NODO_NO_TRANS;
  }
}

} // namespace

void bsp_load_map() {
  LightmapSettings& s = MapLightSettings();
  if (!s.use) return;
  if (!gMundo || !gMundo->GetFloorScene()) {
    CEngineLog::Detail("The map has no floor scene to draw");
    return;
  }
  bsp_unload_map();
  CEscena* scene = gMundo->GetFloorScene();
  const char* sceneFile = gMundo->floorPath;
  auto* map = new CBspMap(sceneFile);
  const std::string emi = MapEmiPath(sceneFile);
  bool gathered = false;
  if (!s.compute && map->LoadEMI(emi.c_str(), sceneFile) != 0) {
    // Without its lit map the level still shows its geometry, unlit.
    CEngineLog::Warning("No hay iluminación precalculada para:\n%s", sceneFile);
    gathered = true;
  }
  if (s.compute || gathered) {
    map->GatherScene(scene, false);
    map->crear_buffers();
    if (s.compute) map->SaveEMI(emi.c_str());
  }
  HideMapMeshes(scene);
  map->BuildSectorChains();
  gBspMap = map;
}

void bsp_unload_map() {
  delete gBspMap;
  gBspMap = nullptr;
}

void bsp_create_device_objects() {
  if (gBspMap && MapLightSettings().use) gBspMap->CreateDeviceObjects(MapLightSettings().multitexture);
}

void bsp_release_device_objects() {
  if (gBspMap) gBspMap->ReleaseDeviceObjects();
}
