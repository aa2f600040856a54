#include "game/engine3d/world/Mundo.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/lightmap/LightmapCompiler.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/model/AnimGrupo.h"
#include "game/engine3d/model/M3DCache.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderBuffers.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/ArchFile.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineFileExists.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/engine3d/util/EngineStrings.h"
#include "game/engine3d/world/WorldDummy.h"
#include "game/engine3d/world/WorldFloor.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "platform/device/Device.h"

#include <cstring>
#include <strings.h>

GVarInt gvRenderWorld("RenderWorld", 0, 1, "Transform and render world nodes");
GVarInt gvRenderSky("RenderSky", 0, 1, "Transform and render sky nodes");
GVarInt gvSkyInit("SkyInit", 0, 1, "Sky initialization");
GVarInt gvSkyZBuffer("SkyZBuffer", 0, 0, "Sky requires ZBuffer");
GVarFloat gvSkyPosScale("SkyPosScale", 0, 1.0f, "Sky position scale");
GVarFloat gvSkyRotation("SkyRotation", 0, 0.0f, "Sky rotation in degrees (Y-axis)");
GVarFloat gvSkyTubeTest("SkyTubeTest", 0, 20000000.0f, "Sky tube test far plane");
GVarInt gvWorldPreIllum("WorldPreIllum", 0, 2, "World static illum. (0=skip,1=normal,2=selfillum)");

CMundo* gMundo = nullptr;

namespace {

constexpr int kFloorFlags = ESCENA_USARANIM;
constexpr int kSkyFlags = ESCENA_USARANIM | ESCENA_LEER_SM3;
constexpr unsigned kLightsKeptOn = NODO_RT_LIGHTING | NODO_RT_SHADOWS;
constexpr unsigned kLoneNodeFlags = 0x20008;

// The sky's clip while the map's draw calls it back behind its opaque lists.
const ZonaPintar* g_skyBehindClip = nullptr;

// A clipping distance as the scene command takes it.
int ClipBits(float value) {
  int bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// A node that only its neighbours in the node list refer to.
bool Unreferenced(const Nodo3D* node, const CEscena* scene) {
  const int links = ((node->ant || node == scene->primero) ? 1 : 0) + (node->sig ? 1 : 0);
  return node->Refs == links;
}

// A node at the top of the map: a child of the scene's own root node.
bool IsTopLevel(const Nodo3D* node, const CEscena* scene) {
  return node != scene->primero && (!node->padre || node->padre == scene->primero);
}

// Animation 0 loops over its whole range and plays on channel 0.
void LoopFirstAnimation(CModelo* model) {
  const char* name = model->obtNombreAnim(0);
  if (!name) return;
  model->SetAnimLoop(name, -1.0f, -1.0f);
  model->SetChannelAnim(0, 0);
}

void SwitchLights(CEscena* scene, bool on, unsigned keepFlags) {
  if (!scene) return;
  for (Nodo3D* n = scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_LUZ); n; n = scene->NextNodeOfClass(n, CLASE_OBJ3D_LUZ))
    if (!n->HasFlag(keepFlags)) static_cast<Luz*>(n->obj3D)->SetActive(on);
}

void (*g_worldGone)() = nullptr;

Suelo* RunningFloor() { return gMundo ? gMundo->obtSuelo() : nullptr; }
const Camara* RunningCamera() { return gMundo ? &gMundo->camera : nullptr; }

}  // namespace

CMundo::CMundo() {
  SetRunningWorld(RunningFloor, RunningCamera);
  lightmap_install();
  ResetDefaultCamera();
}

CMundo::~CMundo() {
  if (g_worldGone) g_worldGone();
  bsp_unload_map();
  suelo = nullptr;
  if (floorModel) ModeloElim(&floorModel, false);
  if (skyModel) ModeloElim(&skyModel, false);
  floorScene = skyScene = nullptr;
  DropDummies();
}

void CMundo::ResetDefaultCamera() {
  camera.position = Vector3{0, 50, -240};
  camera.target = Vector3{0, 0, 0};
  camera.kind = CAMARA_TARGET;
  camera.nearClip = 1.0f;
  camera.farClip = 1000.0f;
  camera.fov = kPi / 4;
  camera.AimAtTarget();
  camera.UpdateAxes();
}

void CMundo::SetCamera(Camara* cam) {
  if (!cam) {
    ResetDefaultCamera();
    cam = &camera;
  }
  if (cam->kind == CAMARA_TARGET) cam->AimAtTarget();
  cam->UpdateAxes();
  worldCamera = cam;
}

Camara* CMundo::TakeOwnCamera() {
  worldCamera = &camera;
  return &camera;
}

Camara* CMundo::FindSceneCamera(bool aim) {
  if (!floorScene || !floorScene->primero) return nullptr;
  Camara* cam = floorScene->primero->FindCamera(nullptr);
  if (cam && aim) {
    if (cam->kind == CAMARA_TARGET) cam->AimAtTarget();
    cam->UpdateAxes();
  }
  return cam;
}

void CMundo::SetCameraClip(float nearClip, float farClip) {
  if (floorScene) floorScene->Command(ESC_CAMERA_CLIP, ClipBits(nearClip), ClipBits(farClip), 0, 0);
  if (nearClip != 0) camera.nearClip = nearClip;
  if (farClip != 0) camera.farClip = farClip;
}

void CMundo::SetFloorLightsActive(bool on) { SwitchLights(floorScene, on, kLightsKeptOn); }
void CMundo::SetSkyLightsActive(bool on) { SwitchLights(skyScene, on, 0); }

Nodo3D* CMundo::NextFloorNode(Nodo3D* previous, unsigned clase) {
  if (!floorScene) return nullptr;
  for (Nodo3D* n = floorScene->NextNodeOfClass(previous, clase); n; n = floorScene->NextNodeOfClass(n, clase))
    if (IsTopLevel(n, floorScene)) return n;
  return nullptr;
}

Nodo3D* CMundo::FindFloorModelNode(const char* name) {
  for (Nodo3D* n = NextFloorNode(nullptr, 0); n; n = NextFloorNode(n, 0))
    if (std::strcmp(n->Name(), name) == 0) return n;
  return nullptr;
}

void CMundo::LoadSkyScaled(const char* path, const Vector3& scale) {
  ENG_CHECK(!ini_D3D);
  CheckText(!skyModel, "!Cielo");
  if (!gvSkyInit.value || !path || !*path) return;
  // Map and sky names come from a level's settings file.
  if (!DataPathOrLogged("Sky", path)) return;
  if (!M3DOrCacheExists(path)) {
    CEngineLog::Error("ERROR: Sky not found: %s", path);
    return;
  }
  skyModel = crear_modelo(path, nullptr, scale, -1.0f, kSkyFlags);
  if (!skyModel) return;
  skyScene = skyModel->Escena;
  CheckText(skyScene, "EscCielo");
  bool animated = skyModel->obtNombreAnim(0) != nullptr;
  if (!animated) {
    char anim[MAX_RUTA];
    path_template(anim, path, "&U&D&N.Anim00.CM3");
    if (!file_exists(anim)) path_template(anim, path, "&U&D&N.Anim00&E");
    if (file_exists(anim)) {
      animated = crear_animacion(skyModel, anim, ESCENA_AUTOINIC) != nullptr;
    }
  }
  if (!skyScene->ReadFromSM3) {
    if (!animated) skyScene->MergeNodes(false, nullptr);
    skyScene->convertir_a_D3D(0);
    skyScene->precalc_ilum(true, false);
  }
  SetSkyLightsActive(false);
  LoopFirstAnimation(skyModel);
  if (!skyScene->ReadFromSM3) Save_SM3(path, skyScene);
}

bool CMundo::CreateFloorModel(const char* path, const Vector3& scale, int flags) {
  floorModel = crear_modelo(path, nullptr, scale, -1.0f, flags);
  if (!floorModel) {
    floorScene = nullptr;
    return false;
  }
  floorScene = floorModel->Escena;
  LoopFirstAnimation(floorModel);
  CheckText(floorScene->rootNodeName.Str() == nullptr || !*floorScene->rootNodeName.Str(),
            "!EscSuelo->Nombre_raiz.Nombre");
  floorScene->TransformAllNodes();
  TakeDummiesFromScene();
  return floorScene->ReadFromSM3 != 0;
}

void CMundo::TakeDummiesFromScene() {
  for (Nodo3D* n = floorScene->primero; n;) {
    Nodo3D* next = n->sig;
    const bool lone = IsTopLevel(n, floorScene) && !n->obj3D && Unreferenced(n, floorScene);
    if (WorldDummy::IsMapName(n->Name())) {
      if (lone) {
        AddDummy(WorldDummy::FromNode(n));
        n->SetParent(nullptr);
        floorScene->RemoveNode(n);
        delete n;
      } else {
        // The map stays usable: the node is kept as it is, without a dummy.
        LogError("ERROR: Only non-ref dummies can be named DM_*: %s\n", n->Name());
      }
    } else if (lone && !floorScene->ReadFromSM3) {
      // A cached scene keeps the flags its build gave: its nodes lost their
      // meshes to the floor only after the build had looked at them.
      n->flags |= kLoneNodeFlags;
      CEngineLog::Debug1("WARN: Node NOT set as World Dummy: %s", n->Name());
    }
    n = next;
  }
}

void CMundo::DropDummies() {
  if (!dummies) return;
  dummies->DeleteChain();
  delete dummies;
  dummies = nullptr;
}

bool CMundo::TakeCachedDummies(const char* path) {
  WorldDummy* fromCache = nullptr;
  if (!Load_DUM(path, &fromCache)) return false;
  for (WorldDummy* d = fromCache; d;) {
    WorldDummy* next = d->Next;
    d->Next = nullptr;
    AddDummy(d);
    d = next;
  }
  return true;
}

bool CMundo::ReadFloorSource(const char* path, const Vector3& scale) {
  if (!file_exists(path)) return false;
  LogWarning("WARN: Rebuilding the map from %s\n", path);
  DropDummies();
  // The sectors hold nodes of the cached scene, and its floor goes with it.
  DeleteSectors();
  suelo = nullptr;
  ModeloElim(&floorModel, false);
  CreateFloorModel(path, scale, kFloorFlags);
  return floorModel != nullptr;
}

bool CMundo::BuildFloor(const char* path) {
  if (!floorScene->ReadFromSM3) Save_DUM(path, dummies);
  LogNotice("World Dummies: %d\n", dummies ? dummies->CountChain() : 0);
  Camara* sceneCamera = FindSceneCamera(false);
  worldCamera = sceneCamera ? sceneCamera : &camera;
  suelo = world_build_floor(floorScene);
  return suelo || !floorScene->ReadFromSM3;
}

void CMundo::LoadFloor(const char* path, const Vector3& scale) {
  ENG_CHECK(!ini_D3D);
  CheckText(!suelo && !floorModel, "!Suelo");
  if (!path || !*path) return;
  if (!DataPathOrLogged("Map", path)) {
    LoadMoreDummies("MoreDummies.ini");
    return;
  }
  StrCopy(floorPath, path, sizeof floorPath);
  const LightmapSettings& lightmap = LevelSettings().lightmap;
  const bool lightmaps = lightmap.use && !lightmap.compute && !lightmap.dialog;
  // With lightmaps the floor is read from its cache when there is one.
  if (lightmaps ? !M3DOrCacheExists(path) : !EngineFileExists(path)) {
    CEngineLog::Error("ERROR: Map not found: %s", path);
    LoadMoreDummies("MoreDummies.ini");
    return;
  }
  // A cached scene no longer holds its dummies nor the meshes of its floor:
  // when their files cannot serve it, the map itself is read.
  if (CreateFloorModel(path, scale, kFloorFlags | (lightmaps ? ESCENA_LEER_SM3 : 0)) && !TakeCachedDummies(path))
    ReadFloorSource(path, scale);
  if (floorModel && !BuildFloor(path) && ReadFloorSource(path, scale)) BuildFloor(path);
  if (!floorModel) {
    // The reader has logged why; the level goes on without its map.
    LoadMoreDummies("MoreDummies.ini");
    return;
  }
  // The floor's cells are drawn as device meshes, whether the scene came
  // from its source or from the cache.
  if (suelo) suelo->ConvertToD3D(0);
  LoadMoreDummies("MoreDummies.ini");
  AssignLightSectors();
  if (!floorScene->ReadFromSM3) {
    floorScene->convertir_a_D3D(0);
    if (gvWorldPreIllum.value) floorScene->precalc_ilum(gvWorldPreIllum.value == 2, false);
  }
  // The map's lights have lit what was precomputed: the map carries them
  // in its lightmaps from here on, so they go off before the map is built.
  SetFloorLightsActive(false);
  bsp_load_map(floorScene, floorModel, floorPath, suelo);
  if (!floorScene->ReadFromSM3) Save_SM3(path, floorScene);
}

void CMundo::AssignLightSectors() {
  int assigned = 0, unassigned = 0;
  for (Nodo3D* n = NextFloorNode(nullptr, CLASE_OBJ3D_LUZ); n; n = NextFloorNode(n, CLASE_OBJ3D_LUZ)) {
    Luz* light = static_cast<Luz*>(n->obj3D);
    const int sector = world_sector_of_node(n);
    if (floorScene->ReadFromSM3) {
      if (light->sector != sector) CEngineLog::Error("ERROR: Light sector changed: %s", n->Name());
    } else {
      light->sector = sector;
    }
    if (sector >= 0) {
      CEngineLog::Debug2("Light sector %d: %s", sector, n->Name());
      ++assigned;
    } else {
      ++unassigned;
    }
  }
  LogNotice("World lights: %d (asigned: %d, unasigned: %d)\n", assigned + unassigned, assigned, unassigned);
}

void CMundo::InitDeviceObjects() {
  ENG_CHECK(!ini_D3D);
  ini_D3D = true;
  ENG_CHECK(_pd3dDevice);
  if (skyModel) skyModel->InitDeviceObjects(_pd3dDevice, true);
  if (floorModel) floorModel->InitDeviceObjects(_pd3dDevice, true);
  niebla.InitDevice(_pd3dDevice);
  bsp_create_device_objects();
}

void CMundo::DeleteDeviceObjects() {
  ENG_CHECK(ini_D3D);
  ini_D3D = false;
  if (skyModel) skyModel->DeleteDeviceObjects(_pd3dDevice, true);
  if (floorModel) floorModel->DeleteDeviceObjects(_pd3dDevice, true);
  bsp_release_device_objects();
}

bool CMundo::WorldSceneDrawsNothing() const {
  for (const Nodo3D* n = floorScene->primero; n; n = n->sig) {
    if ((n->flags & NODO_HIDDEN) || !n->obj3D) continue;
    const unsigned cls = n->clase_obj3D();
    if (cls == CLASE_OBJ3D_LUZ || cls == CLASE_OBJ3D_CAMARA || cls == CLASE_OBJ3D_PORTAL) continue;
    if (cls == CLASE_OBJ3D_SUELO && static_cast<const Suelo*>(n->obj3D)->nodos.n == 0) continue;
    return false;
  }
  return true;
}

bool CMundo::SkyDrawsBehind() const {
  if (gvSkyZBuffer.value || !bsp_opaque_lists_cover()) return false;
  if (floorModel && gvRenderWorld.value && !WorldSceneDrawsNothing()) return false;
  // On the far plane the sky passes where the depth is still the cleared
  // one, and only there: no test that passes elsewhere, no depth bias.
  const TablaMaterial& materials = skyScene->TabMaterial;
  for (int i = 0; i < materials.n; ++i) {
    const CMaterial* m = materials.p[i];
    if (!m) continue;
    if ((m->params.zfunc != D3DCMP_LESSEQUAL && m->params.zfunc != D3DCMP_EQUAL) || (m->params.atrib & MAT_DECAL))
      return false;
  }
  return true;
}

void CMundo::RenderSky(const ZonaPintar* clip, bool behind) {
  const int savedPass = StencilPass;
  if (StencilPass == 11) StencilPass = 1;
  RenderFlush();
  // Behind the opaque map: every sky pixel lies on the far plane, where only
  // the pixels the map left at the cleared depth let it through, so only
  // those are shaded; the sky writes the depth they already have.
  D3DVIEWPORT8 frameViewport{};
  if (behind) _pd3dDevice->GetViewport(&frameViewport);
  if (!gvSkyZBuffer.value && !behind) _pd3dDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
  const bool fog = RenderFogOn;
  RenderFogOn = false;
  const D3DCOLOR ambient = RenderAmbient;
  RenderAmbient = skyScene->ambient.ToArgb();
  _pd3dDevice->SetRenderState(D3DRS_AMBIENT, RenderAmbient);
  skyModel->dynamicLighting = 0;
  skyModel->AlwaysVisible = 1;
  const float follow = skyFactor * gvSkyPosScale.value;
  skyModel->position.Scale(worldCamera->position, follow);
  skyModel->rotation = Vector3{0, static_cast<float>(gvSkyRotation.value * kDegToRad) + skyRotationOffset, 0};
  skyModel->Animate(0, -1);
  // Only where the sky sectors are seen.
  if (SetSectorViewport(clip)) {
    if (behind) {
      D3DVIEWPORT8 farPlane;
      _pd3dDevice->GetViewport(&farPlane);
      farPlane.MinZ = farPlane.MaxZ = 1.0f;
      _pd3dDevice->SetViewport(&farPlane);
    }
    skyModel->Render();
  }
  RenderFlush();
  SetSectorViewport(nullptr);
  if (behind) _pd3dDevice->SetViewport(&frameViewport);
  if (gvSkyZBuffer.value) _pd3dDevice->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  RenderFogOn = fog;
  RenderAmbient = ambient;
  _pd3dDevice->SetRenderState(D3DRS_AMBIENT, RenderAmbient);
  _pd3dDevice->SetRenderState(D3DRS_ZENABLE, gRenderSettings.wBuffer ? D3DZB_USEW : D3DZB_TRUE);
  StencilPass = savedPass;
}

void CMundo::Render() {
  ENG_CHECK(ini_D3D);
  ENG_CHECK(_pd3dDevice);
  RenderFogOn = false;
  niebla.Apply(_pd3dDevice, worldCamera->nearClip, worldCamera->farClip, nullptr);
  const ZonaPintar* sky = SkyPaintEntry();
  const bool drawSky = skyModel && gvRenderSky.value && sky->visits > 0;
  // The sky shows only where the opaque map leaves the screen empty: when
  // nothing before it depends on what lies under it, it is drawn after the
  // opaque map and shades only the pixels that stay visible.
  const bool behind = drawSky && SkyDrawsBehind();
  if (drawSky && !behind) RenderSky(sky);
  if (floorModel && gvRenderWorld.value) {
    floorModel->dynamicLighting = 0;
    floorModel->AlwaysVisible = 1;
    floorModel->Animate(0, -1);
    floorModel->Render();
  }
  if (!behind) {
    bsp_render();
    return;
  }
  // The state the sky's draw leaves for the map when it comes first.
  _pd3dDevice->SetRenderState(D3DRS_AMBIENT, RenderAmbient);
  g_skyBehindClip = sky;
  bsp_render([] { gMundo->RenderSky(g_skyBehindClip, true); });
}

void RenderSetWorldCamera() {
  if (!gMundo) return;
  Camara* cam = gMundo->GetCamera();
  const Matrix4 view = cam->GetViewMatrix();
  const Matrix4 projection = cam->GetProjMatrix();
  RenderSetView(view);
  RenderSetProjection(projection);
  UpdateVisibilityPlanes(view, projection);
}

void SetWorldGoneHook(void (*hook)()) { g_worldGone = hook; }
