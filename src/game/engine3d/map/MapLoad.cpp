// The map object's life: built at level load from the lit map file or from
// the floor scene, its buffers made with the device objects, freed with the
// engine world.
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/scene/StaticLighting.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/WindowUtils.h"
#include "game/global/StrUtil.h"

#include <string>

namespace {

constexpr int kMapModelFlags = ESCENA_USARANIM;

void HideWhenUnheld(CEscena* scene, Nodo3D* n) {
  if (n->Refs == ListLinks(scene, n)) n->flags |= NODO_HIDDEN;
}

void DeleteObjectAndHide(CEscena* scene, Nodo3D* n) {
  n->DeleteObj3D();
  HideWhenUnheld(scene, n);
}

// What the map draws leaves the world scene: only the floor, portals,
// cameras and lights lit in real time keep their objects. The world scene
// still holds the sectors, the collision floor and the level's lights.
void StripWorldScene(CEscena* world, Suelo* floor) {
  if (floor) floor->DeleteNodes();
  for (Nodo3D* n = world->primero; n; n = n->sig) {
    const unsigned cls = n->clase_obj3D();
    if (cls == CLASE_OBJ3D_LUZ) {
      if (n->flags & (NODO_RT_LIGHTING | NODO_RT_SHADOWS)) continue;
      auto* light = static_cast<Luz*>(n->obj3D);
      // A map light left on would light every model twice: the map already
      // carries its light. Map files are outside input, so it is switched
      // off with a message rather than ending the program.
      if (light->activa) {
        CEngineLog::Error("ERROR: Map light is active: %s", n->Name());
        light->SetActive(false);
      }
      n->flags |= NODO_HIDDEN;
      n->DeleteObj3D();
      CEngineLog::Debug2("World: Light object DELETED: %s", n->Name());
      continue;
    }
    if (cls != CLASE_OBJ3D_SUELO && cls != CLASE_OBJ3D_PORTAL && cls != CLASE_OBJ3D_CAMARA)
      DeleteObjectAndHide(world, n);
    if (cls == CLASE_OBJ3D_PORTAL)
      n->flags |= NODO_HIDDEN;
    else
      HideWhenUnheld(world, n);
  }
  world->DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
}

// The map model keeps only the meshes lit in real time; everything else of
// it is drawn through the map's lists.
void StripMapScene(CEscena* map, CEscena* world) {
  for (Nodo3D* n = map->primero; n; n = n->sig) {
    switch (n->clase_obj3D()) {
    case CLASE_OBJ3D_MALLAD3D:
      // Only a scene read from its cache holds device meshes here.
      CEngineLog::Error("ERROR: Map node is already a device mesh: %s", n->Name());
      break;
    case CLASE_OBJ3D_MALLATRI:
      if (n->flags & NODO_NO_RENDER) {
        if ((n->flags & NODO_NO_COLLIDE) && !(n->flags & NODO_AREA_LIGHT))
          CEngineLog::Warning("WARN: Only area lights can be both NO_RENDER and NO_COLLIDE: %s\n", n->Name());
        if ((n->flags & NODO_AREA_LIGHT) && !(n->flags & NODO_NO_COLLIDE))
          CEngineLog::Warning("WARN: Hidden area light without NO_COLLIDE: %s\n", n->Name());
      }
      if ((n->flags & NODO_RT_LIGHTING) && !(n->flags & NODO_NO_RENDER) && n->ConvertToD3D(2)) {
        calc_ilum_meshes(static_cast<MallaD3D*>(n->obj3D), n, world);
        CEngineLog::Debug1("MAP NODE: NODO_RT_LIGHTING: %s\n", n->Name());
      } else {
        n->DeleteObj3D();
        n->flags |= NODO_HIDDEN;
      }
      break;
    case CLASE_OBJ3D_LUZ:
    case CLASE_OBJ3D_CAMARA:
    case CLASE_OBJ3D_PORTAL:
    case CLASE_OBJ3D_NOVALIDA:
      n->DeleteObj3D();
      n->flags |= NODO_HIDDEN;
      break;
    default: break;
    }
  }
}

bool Idle(const Nodo3D* n) { return (n->flags & NODO_HIDDEN) && (n->flags & NODO_NO_TRANS); }

// "<kind> node: name  [TRANS]  [RENDER]  [c:class]", the marks for what the
// node still costs each frame.
void LogNode(const char* kind, const Nodo3D* n) {
  CEngineLog::Debug2("%s node: %s%s%s  [c:%s]", kind, n->Name(), (n->flags & NODO_NO_TRANS) ? "" : "  [TRANS]",
                     (n->flags & NODO_HIDDEN) ? "" : "  [RENDER]", obj3d_type_name(n->clase_obj3D()));
}

void LogNodes(CEscena* world, CEscena* map) {
  int worldNodes = 0, mapNodes = 0;
  for (Nodo3D* n = world->primero; n; n = n->sig, ++worldNodes)
    if (!Idle(n)) LogNode("World", n);
  for (Nodo3D* n = map->primero; n; n = n->sig, ++mapNodes) {
    if (Idle(n))
      CEngineLog::Debug1("Map node: %s  [c:%s]", n->Name(), obj3d_type_name(n->clase_obj3D()));
    else
      LogNode("Map", n);
  }
  CEngineLog::Debug1("Total: %d world nodes, %d map nodes", worldNodes, mapNodes);
}

// The map model as the Parts' cache names it: "X_2._SM3_" is read from the
// cache "X_2.SM3" written at the first start.
std::string MapModelCacheName(const char* mapName) {
  char out[kMaxPath];
  path_template(out, mapName, "&U&D&N_2._SM3_");
  return out;
}

CModelo* CreateMapModel(const char* mapName, const Vector3& scale, bool fromCache) {
  CModelo* model = nullptr;
  if (fromCache) {
    const std::string cacheName = MapModelCacheName(mapName);
    char cacheFile[kMaxPath];
    path_template(cacheFile, cacheName.c_str(), "&U&D&N.SM3");
    // A world cache without its map cache is rebuilt from the map itself.
    if (file_exists(cacheFile))
      model = crear_modelo(cacheName.c_str(), nullptr, scale, -1.0f, kMapModelFlags | ESCENA_LEER_SM3);
    else
      CEngineLog::Warning("WARN: Map cache missing, reading the map again: %s", cacheFile);
  }
  if (!model) model = crear_modelo(mapName, nullptr, scale, -1.0f, kMapModelFlags);
  if (model) {
    model->AlwaysVisible = 1;
    model->dynamicLighting = 0;
  }
  return model;
}

} // namespace

namespace {

const MapLightingHooks* g_lighting = nullptr;

void DeleteMap(CBspMap* map) {
  if (map && map->model) ModeloElim(&map->model, false);
  delete map;
}

} // namespace

void SetMapLightingHooks(const MapLightingHooks* hooks) { g_lighting = hooks; }

void bsp_load_map(CEscena* world, CModelo* floorModel, const char* mapName, Suelo* floor) {
  LightmapSettings& s = MapLightSettings();
  if (!s.use) return;
  if (s.dialog && g_lighting && g_lighting->dialog && g_lighting->dialog() == 0) {
    s.use = false;
    return;
  }
  if (!world || !floorModel) {
    CEngineLog::Detail("The map has no floor scene to draw");
    return;
  }
  bsp_unload_map();
  const bool worldFromCache = world->ReadFromSM3 != 0;
  const Vector3 scale = floorModel->sceneScale;
  auto* map = new CBspMap(mapName);
  bool built = false;
  if (s.compute) {
    map->model = CreateMapModel(mapName, scale, false);
    CEscena* mapScene = map->model ? map->model->Escena : nullptr;
    if (!g_lighting || !g_lighting->compile)
      CEngineLog::Error("ERROR: No lightmap compiler for %s", mapName);
    else if (mapScene)
      built = g_lighting->compile(map, world, mapScene, floor);
  } else if (map->LoadEMI(MapEmiPath(mapName).c_str(), mapName) == 0) {
    map->model = CreateMapModel(mapName, scale, worldFromCache);
    built = true;
  } else {
    CEngineLog::Error("No hay iluminaci\xF3n precalculada para:\n%s", mapName);
  }
  if (!built) {
    // Without its lit map the level draws its floor scene as it was loaded,
    // as with the map lighting off.
    DeleteMap(map);
    return;
  }
  map->BuildSectorChains();
  if (g_lighting && g_lighting->statistics) g_lighting->statistics(map);
  gBspMap = map;

  StripWorldScene(world, floor);
  CEscena* mapScene = map->model ? map->model->Escena : nullptr;
  if (!mapScene) return;
  const bool mapStripped = mapScene->ReadFromSM3 != 0;
  if (!mapStripped) StripMapScene(mapScene, world);
  mapScene->DeleteEmptyNodes(CLASE_OBJ3D_NOVALIDA, false, true);
  LogNodes(world, mapScene);
  if (!mapStripped) Save_SM3(MapModelCacheName(mapName).c_str(), mapScene);
}

void bsp_unload_map() {
  DeleteMap(gBspMap);
  gBspMap = nullptr;
}

void bsp_create_device_objects() {
  if (!gBspMap || !MapLightSettings().use) return;
  gBspMap->CreateDeviceObjects(MapLightSettings().multitexture);
  if (gBspMap->model) gBspMap->model->InitDeviceObjects(_pd3dDevice, true);
}

void bsp_release_device_objects() {
  if (!gBspMap) return;
  gBspMap->ReleaseDeviceObjects();
  if (gBspMap->model) gBspMap->model->DeleteDeviceObjects(_pd3dDevice, true);
}
