// The compiler's light table: the active lights of the map scene in world
// space. The map's lights live on in its lightmaps only, so every light of
// the scene is switched off afterwards.
#include "game/engine3d/lightmap/LightmapStages.h"

#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/LightGVars.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/CollisionGeometry.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EngineMath.h"

namespace {

// The translation is in the fourth row of the world matrix.
Vector3 NodePosition(const Nodo3D* n) { return {n->world.m[3][0], n->world.m[3][1], n->world.m[3][2]}; }

// A zero vector comes back unchanged, which avoids a division by its length.
Vector3 Unit(const Vector3& v) {
  Vector3 u;
  return v.LengthSq() > 0 ? u.Normalize(v) : v;
}

LmLight RecordOf(Nodo3D* node, const Luz& l) {
  LmLight r;
  r.name = NodeLogName(node);
  r.positional = l.kind != LUZ_DIREC;
  r.position = NodePosition(node);
  if (l.kind == LUZ_OMNI) {
    // The stored direction of an omni light is this constant, about (0.82, -0.41, 0.41); its
    // shadow rays use the position instead.
    r.direction = Unit({2, -1, 1});
  } else {
    Vector3 dir;
    // With a target node the light aims from its own position at the target's; otherwise its local
    // direction is turned by the node's world matrix.
    if (l.nodo_objetivo && gvR_LightTarget.value)
      dir.Sub(NodePosition(l.nodo_objetivo), r.position);
    else
      transform_normal(dir, l.direction, node->world);
    r.direction = Unit(dir);
  }
  r.shadows = l.shadow != 0;
  r.stencil = r.shadows && (node->flags & NODO_RT_SHADOWS);
  r.noLightmap = (node->flags & NODO_NO_LIGHTMAP) != 0;
  r.radiosityCoef = l.radiosityCoef;
  // BuildD3DLight must come first: the world-space position and direction then replace whatever it
  // put in those fields.
  l.BuildD3DLight(r.record.light);
  r.record.light.Position = {r.position.x, r.position.y, r.position.z};
  r.record.light.Direction = {r.direction.x, r.direction.y, r.direction.z};
  r.record.attenStart = l.attenStart;
  return r;
}

} // namespace

bool lightmap_collect_lights(LightmapJob& job) {
  job.lights.clear();
  bool fits = true;
  for (Nodo3D* n = job.scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_LUZ); n;
       n = job.scene->NextNodeOfClass(n, CLASE_OBJ3D_LUZ)) {
    const auto* light = static_cast<const Luz*>(n->obj3D);
    // Once the table has overflowed, the remaining lights are passed over and the result stays
    // false.
    if (!light || !light->activa || !fits) continue;
    // 512 active lights are accepted; the 513th is the one that fails.
    if (job.lights.size() >= static_cast<size_t>(kMaxLightmapLights)) {
      CEngineLog::Error("ERROR: The map has more than %d active lights", kMaxLightmapLights);
      fits = false;
      continue;
    }
    job.lights.push_back(RecordOf(n, *light));
    const LmLight& r = job.lights.back();
    if (r.stencil && r.noLightmap) CEngineLog::Error("Stencil light with NO_LIGHTMAP flag: %s", n->Name());
    if ((n->flags & NODO_RT_SHADOWS) && !r.shadows)
      CEngineLog::Error("Light with RT_SHADOWS flag but no shadow enabled: %s", n->Name());
  }
  // Switching off waits until the table is complete because the loop above selects by activa. A
  // second collection would find no lights unless they were switched on again.
  for (Nodo3D* n = job.scene->NextNodeOfClass(nullptr, CLASE_OBJ3D_LUZ); n;
       n = job.scene->NextNodeOfClass(n, CLASE_OBJ3D_LUZ))
    if (n->obj3D) static_cast<Luz*>(n->obj3D)->SetActive(false);
  return fits;
}

ShadowRay ShadowRayTowards(const LmLight& light, const Vector3& p, float reach) {
  ShadowRay ray;
  if (light.positional) {
    ray.towards = Unit(Vector3{light.position.x - p.x, light.position.y - p.y, light.position.z - p.z});
    ray.target = light.position;
  } else {
    ray.towards.Negate(light.direction);
    // For a light shining along (0, -1, 0), a reach of 100 puts the target 100 units above p. The
    // reach has to clear the map, or blockers beyond it go unnoticed.
    ray.target = PointAlong(p, ray.towards, reach);
  }
  return ray;
}

bool lightmap_ray_clear(LightmapJob& job, const Vector3& from, const Vector3& to, CollisionHitRef* cache,
                        Vector3* hitOut) {
  ++job.rays.tests;
  // The tolerance is 0.8 of a texel in world units: 1.6 at s = 0.5. check_line_world reports a
  // hit, hence the negation.
  return !check_line_world(&from, &to, hitOut, 0.8f / job.s, cache);
}
