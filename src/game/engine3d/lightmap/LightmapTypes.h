#pragma once

// The lightmap compiler's working records: the triangles gathered from the
// map scene, the lists (faces) that share one lightmap rectangle, the light
// table, and the state of one compilation that every stage reads.

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/lightmap/AreaLights.h"
#include "game/engine3d/lightmap/BmpFlt.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/render/ListaVert.h"
#include "game/engine3d/scene/StaticLighting.h"
#include "game/engine3d/texture/LevelIni.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CEscena;

// The compiler's tables, beyond which a map is refused with an error.
constexpr int kMaxLightmapLights = 512;
constexpr int MAX_NOLMAP = 20000;

// What a texel holds before any light is summed into it: magenta, so that a
// texel nothing reached shows.
constexpr TexelF kUnlitTexel{1, 0, 1, 0};

// A surface sample of the radiosity stage: one per covered texel, merged
// into coarser levels for distant receivers.
struct LmPatch {
  Vector3 pos;
  float area;
  uint16_t x, y; // texel in the list's rectangle
  float brightness;
};
constexpr int kPatchLevels = 4; // one texel, 2 x 2, 4 x 4, 8 x 8

struct LmTri {
  Vector3 v[3];
  Vector3 n[3];
  TexCoord uv[3];
  TexCoord lm[3];         // lightmap coordinates (of the page once placed)
  D3DCOLOR colour[3];
  int vi[3];              // vertex indices in the source mesh
  Plane plano;
  int eje;                // dominant axis of the normal
  CMaterial* Mat;
  Nodo3D* nodo;
  int zona;
  unsigned flags;         // TRILMAP_NO_USAR_LMAP
  int tx0, ty0, tx1, ty1; // own texel bounds inside the list's rectangle (absolute)
  // Radiosity.
  Vector3 centroid;
  float radius;
  float area;
  std::vector<LmPatch> patches[kPatchLevels];
  float brightest;
};

struct LmList {
  std::vector<LmTri> tris;
  unsigned flags = 0;
  CMaterial* Mat = nullptr;
  Nodo3D* nodo = nullptr;
  int zona = -1;
  // The rectangle, in absolute texels of the list's projection.
  int width = 0, height = 0, col0 = 0, row0 = 0, col1 = 0, row1 = 0;
  D3DCOLORVALUE base{0, 0, 0, 0};
  // The triangle owning each texel of the rectangle, -1 for none.
  std::vector<int> owner;
  CBmpFlt primary, secondary, radInput, received;
  AreaLightData area;
  CLMap* LMap = nullptr; // the page, once placed
  bool radluz_ok = false;
  bool nonPlanar = false;
  int patchCount = 0;

  int Axis() const { return tris.front().eje; }
  bool HasLightmap() const { return !(flags & TRILMAP_NO_USAR_LMAP); }
  int Owner(int x, int y) const { return owner[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

struct LmLight {
  std::string name;
  Vector3 position{0, 0, 0};
  Vector3 direction{0, -1, 0}; // unit
  bool positional = true;
  bool shadows = false;
  bool stencil = false;     // also drawn with stencil shadows at run time
  bool noLightmap = false;  // lights only the lists without lightmap
  float radiosityCoef = 1.0f;
  LightRecord record{};
  CollisionHitRef hitRef;   // the last blocker of this light's shadow rays
};

// Where a shadow ray from a point goes: the unit direction towards the
// light and the ray's end (the light itself, or the point moved the reach of
// directional lights against their direction).
struct ShadowRay {
  Vector3 towards;
  Vector3 target;
};
ShadowRay ShadowRayTowards(const LmLight& light, const Vector3& p, float reach);

// Counters of the line tests, for the end-of-compile figures.
struct LmRayCounters {
  uint64_t tests = 0;
};

struct LightmapJob {
  CBspMap* map = nullptr;
  CEscena* scene = nullptr; // the map model's scene
  Suelo* floor = nullptr;
  const char* mapName = "";
  LightmapSettings settings;
  float s = 0.5f;   // texels per world unit: escala x resolucion
  float D = 0.0f;   // the reach of directional lights
  int checkMode = 0;
  bool onlySelected = false;
  std::vector<LmTri> chain; // gathered, not yet in a list
  std::vector<std::unique_ptr<LmList>> lists;
  std::vector<std::unique_ptr<LmList>> nolmap;
  std::vector<LmLight> lights;
  LmRayCounters rays;
};

// Whether the segment reaches its end unblocked by the floor's colliding
// geometry (the compiler's tolerance, with the light's blocker cache);
// `hitOut`, when given, gets the blocking point.
bool lightmap_ray_clear(LightmapJob& job, const Vector3& from, const Vector3& to, CollisionHitRef* cache,
                        Vector3* hitOut);
