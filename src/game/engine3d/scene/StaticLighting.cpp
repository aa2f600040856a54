/*
 * Bakes the scene's lighting into vertex colours, and computes the same kind of lighting for a
 * single point. CEscena::precalc_ilum hands each device mesh chain to calc_ilum_meshes, where
 * every mesh in turn gets a new vertex list with colours summed from emissive, ambient and active
 * lights. Only VERT_TEX1 lists are taken and they leave as VERT_LTEX1N, so a baked mesh is passed
 * over the next time. calc_ilum_point stands apart: it takes a LightRecord and adds to the
 * caller's colour.
 */
#include "game/engine3d/scene/StaticLighting.h"

#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Luz.h"
#include "game/engine3d/scene/MallaD3D.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/AppTimer.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineDebugConsole.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/engine3d/util/EnginePaths.h"
#include "game/global/Check.h"
#include "game/global/GVar.h"

#include <cmath>
#include <cstdint>
#include <vector>

GVarInt gvR_ShowPreIllumVtx("R_ShowPreIllumVtx", 0, 0, "Show preilluminated vertex objects (0|1|2)");

namespace {

// These stay visible when R_ShowPreIllumVtx holds back the computed colours: bit 1 does so for
// meshes lit with a scene, bit 2 for those without.
constexpr D3DCOLOR kMarkerLit = 0x800080;
constexpr D3DCOLOR kMarkerUnlit = 0x008000;

void AddScaled(D3DCOLORVALUE& c, float k, const D3DCOLORVALUE& a, const D3DCOLORVALUE& b) {
  c.r += k * a.r * b.r;
  c.g += k * a.g * b.g;
  c.b += k * a.b * b.b;
  c.a += k * a.a * b.a;
}

// attenuation × (ambient ⊙ light ambient + k × diffuse ⊙ light diffuse).
void AddLight(D3DCOLORVALUE& c, float attenuation, float k, const D3DMATERIAL8& m, const D3DLIGHT8& l) {
  AddScaled(c, attenuation, m.Ambient, l.Ambient);
  AddScaled(c, attenuation * k, m.Diffuse, l.Diffuse);
}

Vector3 Vec(const D3DVECTOR& v) { return {v.x, v.y, v.z}; }

// The colour as it is stored: a quarter with "DiffuseMod4x", the material's
// opacity as alpha.
D3DCOLOR Stored(D3DCOLORVALUE c, const D3DMATERIAL8& m) {
  // A sum of 2.0 is stored as 0.5, which leaves room up to 4.0. The alpha of the sum is not used.
  if (gRenderSettings.diffuseMod4x) c = {c.r * 0.25f, c.g * 0.25f, c.b * 0.25f, c.a * 0.25f};
  return color_to_argb(c.r, c.g, c.b, m.Diffuse.a);
}

void LightOneMesh(MallaD3D* mesh, Nodo3D* node, CEscena* scene) {
  CMaterial* material = mesh->Material;
  if (!material || mesh->Vert.obt_frmt() != VERT_TEX1) return;
  const int count = mesh->numVert();
  ListaVert lit;
  lit.SetFormat(VERT_LTEX1N);
  lit.Alloc(count, false);
  // Copied before the old list is moved to world space below, so after the swap the mesh still has
  // its vertices in object space.
  for (int i = 0; i < count; ++i) {
    const VerticeTEX1& v = *mesh->Vert.VertTEX1(i);
    *lit.VertLTEX1N(i) = {v.pos, v.normal, scene ? kMarkerLit : kMarkerUnlit, v.tex};
  }
  D3DMATERIAL8 m;
  material->BuildD3DMaterial(m);
  if (scene) {
    ENG_CHECK(node);
    // Brings node->world up to date, as the lights are evaluated in world space.
    scene->TransformAllNodes();
    mesh->Vert.Transform(node->world, true);
    // Intensity runs on a scale of 255: a value of 51 multiplies the ambient colour by 0.2.
    const float a = scene->ambient.intensity / 255.0f;
    const D3DCOLORVALUE ambient{scene->ambient.r * a, scene->ambient.g * a, scene->ambient.b * a,
                                scene->ambient.a * a};
    // Sums are kept as floats until all lights are in, so rounding to a packed colour happens
    // once.
    std::vector<D3DCOLORVALUE> colours(static_cast<size_t>(count));
    for (D3DCOLORVALUE& c : colours)
      c = {ambient.r * m.Ambient.r + m.Emissive.r, ambient.g * m.Ambient.g + m.Emissive.g,
           ambient.b * m.Ambient.b + m.Emissive.b, ambient.a * m.Ambient.a + m.Emissive.a};
    for (Nodo3D* n = scene->primero; n; n = n->sig)
      if (n->clase_obj3D() == CLASE_OBJ3D_LUZ && static_cast<Luz*>(n->obj3D)->activa)
        calc_ilum_mesh_light(colours.data(), mesh->Vert, material, static_cast<Luz*>(n->obj3D));
    if (!(gvR_ShowPreIllumVtx.value & 1))
      for (int i = 0; i < count; ++i) lit.VertLTEX1N(i)->diffuse = Stored(colours[static_cast<size_t>(i)], m);
  } else if (!(gvR_ShowPreIllumVtx.value & 2)) {
    const D3DCOLOR colour = Stored(m.Emissive, m);
    for (int i = 0; i < count; ++i) lit.VertLTEX1N(i)->diffuse = colour;
  }
  mesh->Vert.Swap(lit);
  // The colours now contain the lighting, so the device must not light them again. The switch sits
  // in the material and thus reaches each mesh that uses it.
  material->params.lighting = 0;
  // Buffers made from the old list hold its layout: they are made again.
  if (mesh->pVertVB && _pd3dDevice) {
    mesh->ReleaseDeviceObjects(_pd3dDevice);
    mesh->CreateDeviceObjects(_pd3dDevice);
  }
}

} // namespace

void calc_ilum_meshes(MallaD3D* mesh, Nodo3D* node, CEscena* scene) {
  for (MallaD3D* m = mesh; m; m = m->sig) LightOneMesh(m, node, scene);
}

// Adds one light to colours, which needs an entry for each vertex; the vertices must already be in
// world space.
void calc_ilum_mesh_light(D3DCOLORVALUE* colours, ListaVert& list, const CMaterial* material, const Luz* light) {
  if (!material || !light) eng_assert_fail("Mat && Luz", __FILE__, __LINE__);
  D3DLIGHT8 l;
  light->BuildD3DLight(l);
  light->ApplyLightSettings(l);
  // Position and axis come from the light's own record, whatever the two calls above put into l.
  l.Position = light->d3d.Position;
  Vector3 axis = Vec(light->d3d.Direction);
  if (axis.LengthSq() > 0.0f) axis.Normalize(axis);
  D3DMATERIAL8 m;
  material->BuildD3DMaterial(m);
  const Vector3 origin = Vec(l.Position);
  // Phi and Theta are full cone angles, so half of each is compared: a Phi of 90 degrees gives cos
  // 45, about 0.707.
  const float outer = std::cos(l.Phi * 0.5f), inner = std::cos(l.Theta * 0.5f);
  for (int i = 0; i < list.nVert(); ++i) {
    const Vector3& p = *list.GetPosition(i);
    const Vector3& n = *list.GetNormal(i);
    Vector3 d = axis;
    float attenuation = 1.0f;
    if (l.Type != D3DLIGHT_DIRECTIONAL) {
      d.Sub(p, origin);
      const float dist = d.Length();
      if (dist > l.Range) continue;
      // With factors 1, 0.1 and 0, a distance of 10 gives 1 / (1 + 10 * 0.1) = 0.5.
      attenuation = 1.0f / (l.Attenuation0 + dist * (l.Attenuation1 + dist * l.Attenuation2));
      if (dist > 0.0f)
        d.Scale(d, 1.0f / dist);
      else
        d.Set(0, 0, 0);
      if (l.Type == D3DLIGHT_SPOT) {
        const float c = Vector3::Dot(d, axis);
        if (c < outer) continue;
        // Fades between the cones: outer 0.5, inner 0.9 and c = 0.7 give 0.5 before the falloff
        // power. With equal cones this branch is not reached, so there is no division by zero.
        if (c < inner) attenuation *= std::pow((c - outer) / (inner - outer), l.Falloff);
      }
    }
    // d points from the light to the vertex, hence the minus sign. A vertex exactly at the light
    // has a zero d and gets nothing.
    const float k = -Vector3::Dot(n, d);
    if (!(k > 0.0f)) continue;
    AddLight(colours[i], attenuation, k, m, l);
  }
}

// Answers 0 when light was added and 1 when the point gets none, leaving the colour untouched. The
// light's direction is used as it is, so it must have unit length.
int calc_ilum_point(D3DCOLORVALUE* colour, const Vector3& point, const Vector3& normal, const D3DMATERIAL8& m,
                    const LightRecord& record, unsigned flags) {
  if (!colour) eng_assert_fail("dest", __FILE__, __LINE__);
  const D3DLIGHT8& l = record.light;
  const bool smooth = (flags & kIlumSmooth) != 0;
  const Vector3 axis = Vec(l.Direction);
  Vector3 d = axis;
  float attenuation = 1.0f;
  if (l.Type != D3DLIGHT_DIRECTIONAL) {
    d.Sub(point, Vec(l.Position));
    const float dist = d.Length();
    if (dist > l.Range || dist == 0.0f) return 1;
    if (smooth) {
      const float s = record.attenStart;
      if (dist > s) {
        const float t = (l.Range - dist) / (l.Range - s);
        // Full strength up to attenStart, then a smooth fall to zero at Range: with start 6, range
        // 10 and distance 9, t is 0.25 and the result about 0.16.
        attenuation = t * t * (3 - 2 * t);
      }
    } else {
      attenuation = 1.0f / (l.Attenuation0 + dist * (l.Attenuation1 + dist * l.Attenuation2));
    }
    d.Scale(d, 1.0f / dist);
    if (l.Type == D3DLIGHT_SPOT) {
      const float c = Vector3::Dot(d, axis);
      const float outer = std::cos(l.Phi * 0.5f), inner = std::cos(l.Theta * 0.5f);
      if (c < outer) return 1;
      if (c < inner) {
        float w = (c - outer) / (inner - outer);
        if (l.Falloff != 1.0f) w = std::pow(w, l.Falloff);
        // The smooth variant eases the cone edge with the same curve as the distance.
        attenuation *= smooth ? w * w * (3 - 2 * w) : w;
      }
    }
  }
  float k = -Vector3::Dot(d, normal);
  if (!(k > 0.0f)) return 1;
  // Darkens the middle and keeps the ends: 0.5 becomes 0.4375, while 1 stays 1.
  if (smooth) k = 0.5f * k * k * (2 - k) + 0.5f * k;
  AddLight(*colour, attenuation, k, m, l);
  return 0;
}

// With withoutScene the meshes get a null scene and so only their emissive colour. With
// skipRealTime, nodes flagged NODO_RT_LIGHTING keep their vertices as they are.
void CEscena::precalc_ilum(bool withoutScene, bool skipRealTime) {
  eng_debug_printf("\n CEscena::precalc_ilum(): %s (%08Xh)", Name(),
                   static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
  const double start = app_timer(TIMER_GETABSOLUTETIME);
  for (Nodo3D* n = primero; n; n = n->sig) {
    if (skipRealTime && n->HasFlag(NODO_RT_LIGHTING)) continue;
    switch (n->clase_obj3D()) {
    // Triangle meshes have to be turned into device meshes before baking; meeting one here fails
    // the check.
    case CLASE_OBJ3D_MALLATRI: CheckText(false, "0"); break;
    case CLASE_OBJ3D_MALLAD3D: calc_ilum_meshes(static_cast<MallaD3D*>(n->obj3D), n, withoutScene ? nullptr : this); break;
    default: break;
    }
  }
  eng_debug_printf("  [%.2f seg.]", app_timer(TIMER_GETABSOLUTETIME) - start);
}
