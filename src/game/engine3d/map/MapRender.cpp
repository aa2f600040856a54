// The map drawn each frame: the lists of the sectors seen from the camera,
// by transparency class, each with its material on the first stage and its
// lightmap page over it.
#include "game/engine3d/map/MapRender.h"

#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Sectors.h"
#include "game/engine3d/core/RenderGVars.h"
#include "game/engine3d/core/RenderSettings.h"
#include "game/engine3d/map/MapGeometry.h"
#include "game/engine3d/model/Modelo.h"
#include "game/engine3d/render/MatLog.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/render/RenderPass.h"
#include "game/engine3d/render/StencilSwitch.h"
#include "game/engine3d/texture/LevelIni.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Material.h"
#include "game/engine3d/util/EngineAssert.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/engine3d/util/EnginePaths.h"
#include "platform/device/Device.h"

#include <algorithm>
#include <cstring>

// Draws the level map's lists each frame, split into three transparency classes. bsp_render or
// bsp_stencil_callback calls bsp_render_lists, which runs DrawClass per class; DrawClass picks the
// lists by visible sector and hands them to DrawList, which filters, binds material and lightmap
// page, and draws. Class 2 waits for bsp_render_late. The helpers share g_draw, whose stencilPass
// and lightmapsOnly values are set just around the draws they affect. The visible sectors must
// have been updated first, because the draws read ZonasPintar as it stands.
MapRenderSettingsData MapRenderSettings;

GVarInt gvRenderMap("RenderMap", 0, 1, "Render map (0/1)");
GVarInt gvRenderSectors("RenderSectors", 0, 1, "Render sectors (0/1)");
GVarInt gvMapDrawBySector("MapDrawBySector", 0, 1, "Draw map by sector (0/1)");
// -2 turns the filter off, -1 draws only the lists without a sector, and 0 or more draws that one
// sector.
GVarInt gvMapDrawSector("MapDrawSector", 0, -2, "Draw only the specified sector (def. -2)");
GVarInt gvMapSortByShader("MapSortByShader", 0, 0, "Sort by mat&shader (0/1)");
GVarString gvMapRenderMat("MapRenderMat", 0, "", "Render only the specified materials (ie: wall*)");
GVarString gvMapRenderMap("MapRenderMap", 0, "", "Render only the specified materials (ie: wall*)");
GVarInt gvR_ForceLMap("R_ForceLMap", 0, -1, "Force primary/secondary lightmap (def. -1)");
GVarInt gvShowInfoOnSectorError("ShowInfoOnSectorError", 0, 0, "show debug info on sector errors (0/1)");

namespace {

constexpr int MAX_LISTATRI = 1024;

struct MapDrawState {
  int stencilPass = 0;    // 1 while the stencil callback draws pass kind 2
  int lightmapsOnly = 0;  // nesting count of the lightmaps-only view
  // Borrowed pointers, filled and used up within one DrawClass call; the map keeps ownership of
  // the lists.
  CTriLMap* sorted[MAX_LISTATRI];
};
MapDrawState g_draw;

bool MapActive() { return gBspMap && MapLightSettings().use && gvRenderMap.value; }

const char* FilePartOf(const char* path) {
  const char* a = std::strrchr(path, '/');
  const char* b = std::strrchr(path, '\\');
  const char* s = std::max(a, b);
  return s ? s + 1 : path;
}

int LightmapBlendMode() {
  if (gRenderSettings.gamma2x) return 1;
  return MapLightSettings().modulate4x ? 4 : 1;
}

// A negative gvR_ForceLMap lets the stencil pass decide, 0 forces the primary page and a positive
// value the secondary. A page without a secondary always falls back to itself, so a forced 1 still
// draws it lit by its primary.
CLMap* ChosenPage(CLMap* page) {
  if (!page) return nullptr;
  const int force = gvR_ForceLMap.value;
  const bool second = force < 0 ? g_draw.stencilPass != 0 : force > 0;
  return second && page->secundario ? page->secundario : page;
}

void DrawListGeometry(CBspMap* map, CTriLMap* list) {
  if (list->pVertVB && list->pVertIB && gRenderSettings.useVB)
    RenderIndexedVBRange(list->pVertVB, list->pVertIB, list->Vert, list->nTri, list->firstVertex, list->firstIndex);
  else
    RenderIndexedUP(list->Vert, list->pTri, list->nTri, false);
  gRenderCounters.triangles += static_cast<unsigned>(list->nTri);
  gRenderCounters.vertices += static_cast<unsigned>(list->Vert.nVert());
  map->drawnTriangles += static_cast<unsigned>(list->nTri);
  map->drawnVertices += static_cast<unsigned>(list->Vert.nVert());
}

void DrawList(CBspMap* map, CTriLMap* list, int cls, int passKind) {
  if (MapListClass(list->Mat) != cls) return;
  // In stencil pass 2 a list without a lightmap page adds nothing and is skipped.
  if (!list->LMap && passKind == 2) return;
  // The filter applies only when a pattern is set, and then a list without a material is never
  // drawn.
  if (*gvMapRenderMat.value.Str() &&
      !(list->Mat && match_wildcard(gvMapRenderMat.value.Str(), list->Mat->Nombre.Str())))
    return;
  if (*gvMapRenderMap.value.Str()) {
    const char* file = list->Mat ? list->Mat->obt_Nombre_mapa(MAPA_TEXTURA) : nullptr;
    if (!file || !match_wildcard(gvMapRenderMap.value.Str(), FilePartOf(file))) return;
  }
  const int mode = LightmapBlendMode();
  CLMap* page = ChosenPage(list->LMap);
  // The page is drawn over the plain MatVerMapas material instead of the list's own. Lists without
  // a page go on to the normal path below.
  if (g_draw.lightmapsOnly && page) {
    SetRenderLightmapMat(page->Mat, mode);
    MatLog(map->MatVerMapas, 0);
    DrawListGeometry(map, list);
    SetRenderLightmapMat(nullptr, 1);
    return;
  }
  if (page && !MapRenderSettings.noLightmap) SetRenderLightmapMat(page->Mat, mode);
  MatLog(list->Mat, 0);
  DrawListGeometry(map, list);
  // The lightmap material is render state that outlasts the draw, so it is cleared here; otherwise
  // the next list without a page, or the model, would be drawn with this one.
  if (page) SetRenderLightmapMat(nullptr, 1);
}

// Chains are indexed by sector plus one: entry 0 holds the lists without a sector (-1), entry 5
// those of sector 4.
void DrawChain(CBspMap* map, int entry, int cls, int passKind) {
  const int sector = entry - 1;
  if (gvMapDrawSector.value > -2 && gvMapDrawSector.value != sector) return;
  for (CTriLMap* l = map->sectors[static_cast<size_t>(entry)].first; l; l = l->zona_sig)
    DrawList(map, l, cls, passKind);
}

// With portals off the count is 0, so only the chain of lists without a sector is drawn unless
// gvRenderSectors is 2.
int VisibleCount() { return gvR_UsePortals.value ? num_zonas_pintar : 0; }

// The visible sectors in the walk's order, reversed for transparent classes.
int VisibleSector(int i, int cls) {
  // With three visible sectors, class 0 takes indices 0, 1, 2 and the transparent classes 2, 1, 0.
  const int n = VisibleCount();
  return ZonasPintar[cls == 0 ? i : n - 1 - i].zona;
}

bool SortedBefore(const CTriLMap* a, const CTriLMap* b) {
  if (a->Mat != b->Mat && a->Mat && b->Mat) {
    if (gvMapSortByShader.value) {
      const int sa = a->Mat->ResolveShaderMode(nullptr), sb = b->Mat->ResolveShaderMode(nullptr);
      if (sa != sb) return sa < sb;
    }
    const int c = compare_materials(a->Mat, b->Mat);
    if (c != 0) return c < 0;
  }
  // std::less gives unrelated pointers a consistent order, which a plain < does not guarantee.
  if (a->LMap != b->LMap) return std::less<const CLMap*>()(a->LMap, b->LMap);
  return a->zona < b->zona;
}

void DrawClass(CBspMap* map, int cls, int passKind) {
  if (gvRenderSectors.value == 0) return;
  // Value 2 ignores visibility and draws every list of the map that passes the filters in
  // DrawList.
  if (gvRenderSectors.value == 2) {
    for (CTriLMap* l : map->lists) DrawList(map, l, cls, passKind);
    return;
  }
  const int n = VisibleCount();
  if (gvMapDrawBySector.value) {
    for (int i = 0; i < n; ++i) {
      const int sector = VisibleSector(i, cls);
      if (sector < 0 || sector + 1 >= static_cast<int>(map->sectors.size())) continue;
      const ZonaPintar* entry = nullptr;
      // The scan does not stop at a match, so the last entry for the sector supplies the viewport.
      for (int k = 0; k < num_zonas_pintar; ++k)
        if (ZonasPintar[k].zona == sector) entry = &ZonasPintar[k];
      if (SetSectorViewport(entry)) DrawChain(map, sector + 1, cls, passKind);
    }
    // The lists without a sector belong to no visible entry, so the viewport set for the last
    // sector is dropped before they are drawn.
    if (n > 0) SetSectorViewport(nullptr);
    DrawChain(map, 0, cls, passKind);
    return;
  }
  // One sorted draw of every list of the class that can be seen; a frame
  // with more lists than the buffer holds draws the rest unsorted.
  int count = 0;
  auto collect = [&](int entry) {
    for (CTriLMap* l = map->sectors[static_cast<size_t>(entry)].first; l; l = l->zona_sig) {
      if (MapListClass(l->Mat) != cls) continue;
      // Lists beyond the 1024 slots are drawn at once, so they come before the sorted ones.
      if (count < MAX_LISTATRI) g_draw.sorted[count++] = l;
      else DrawList(map, l, cls, passKind);
    }
  };
  for (int i = 0; i < n; ++i) {
    const int sector = VisibleSector(i, cls);
    if (sector >= 0 && sector + 1 < static_cast<int>(map->sectors.size())) collect(sector + 1);
  }
  collect(0);
  std::sort(g_draw.sorted, g_draw.sorted + count, SortedBefore);
  for (int i = 0; i < count; ++i) DrawList(map, g_draw.sorted[i], cls, passKind);
}

void Overlay(CBspMap* map) {
  RenderSetWorldIdentity();
  const int mode = MapRenderSettings.wireframe;
  if (mode == 1 || mode == 2) {
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
    RenderForcedMaterial = map->MatVerMalla;
    if (mode == 2) RenderLightmapOverride = map->MatVerMalla;
    // A nesting count rather than a flag; while it is above 0, DrawList takes its lightmaps-only
    // path for lists with a page.
    ++g_draw.lightmapsOnly;
    for (int cls = 0; cls < 3; ++cls) DrawClass(map, cls, 0);
    --g_draw.lightmapsOnly;
    RenderForcedMaterial = nullptr;
    RenderLightmapOverride = nullptr;
    _pd3dDevice->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  }
  if (gvR_ShowInfo.value == 2)
    CEngineLog::Debug2("tri: %u %u", map->drawnTriangles, map->drawnVertices);
  // The totals run from one Overlay to the next, so they also take in the class 1 and 2 lists
  // drawn after the previous one.
  map->drawnTriangles = map->drawnVertices = 0;
}

bool Drawing() { return _pd3dDevice && !gRenderFramework.dedicated; }

} // namespace

int MapListClass(const CMaterial* m) {
  if (!m || (m->params.atrib & MAT_ALPHA_TEST)) return 0;
  // An opacity map with zero dif_alpha and zero reflection gives class 2, or 1 with
  // MAT_SORT_ZBIAS; the same material with a nonzero reflection is class 0.
  if (m->params.dif_alpha || (m->obt_mapa(MAPA_OPACIDAD) && m->params.reflection == 0)) {
    if (m->params.atrib & MAT_DECAL) return 0;
    return (m->params.atrib & MAT_SORT_ZBIAS) ? 1 : 2;
  }
  return 0;
}

void bsp_render_lists(int passKind, void (*afterOpaque)()) {
  CBspMap* map = gBspMap;
  if (!MapActive() || !Drawing() || map->sectors.empty()) {
    // The callback still runs when there is nothing to draw, so callers can rely on it being
    // called once.
    if (afterOpaque) afterOpaque();
    return;
  }
  RenderSetWorldIdentity();
  // Pass 0 draws classes 0 and 1, pass 2 only class 0, and pass 3 only the overlay and class 1.
  if (passKind != 3) DrawClass(map, 0, passKind);
  if (afterOpaque) {
    RenderFlush();
    afterOpaque();
    // The callback may leave another world transform set, and the map's lists need identity.
    RenderSetWorldIdentity();
  }
  if (passKind == 0 || passKind == 3) {
    Overlay(map);
    DrawClass(map, 1, passKind);
  }
}

// The camera's sector and the visible sectors are found every frame, with
// or without the map's lists, for the objects that ask whether they are seen.
void bsp_update_camera_sector() {
  // While portals are shown, bsp_render_late does this update instead, after the map is drawn.
  if (gvR_ShowPortals.value) return;
  if (RunningWorldFloor()) {
    const int errors = gCameraSector.errorFrames;
    UpdateCameraSector(RenderGetCameraPos());
    // A changed error count switches the info display to 2, which turns on the debug lines in
    // Overlay and bsp_render_late.
    if (gCameraSector.errorFrames != errors && gvShowInfoOnSectorError.value) gvR_ShowInfo.value = 2;
  }
}

int GetCameraSector() { return GetSectorCount() ? gCameraSector.sector : -1; }

bool bsp_opaque_lists_cover() {
  if (!MapActive() || !Drawing() || gBspMap->sectors.empty() || MapRenderSettings.wireframe) return false;
  // Checks the whole map rather than the visible sectors, so the answer does not depend on the
  // camera.
  for (CTriLMap* l : gBspMap->lists)
    if (MapListClass(l->Mat) == 0 && !MaterialDrawsOpaque(l->Mat)) return false;
  return true;
}

void bsp_render(void (*afterOpaque)()) {
  if (!MapActive()) {
    if (afterOpaque) afterOpaque();
    return;
  }
  if (bSombrasStencil) StencilMapCallback = bsp_stencil_callback;
  // Stencil pass 1 is drawn as a full pass 0; other values go through unchanged.
  bsp_render_lists(StencilPass == 1 ? 0 : StencilPass, afterOpaque);
  if (gBspMap->model) {
    gBspMap->model->Animate(0, -1);
    gBspMap->model->Render();
  }
  RenderFlush();
}

void bsp_stencil_callback() {
  if (!bSombrasStencil) eng_assert_fail("bSombrasStencil", __FILE__, __LINE__);
  if (!MapActive()) return;
  // Pass 2 draws with the second lightmap, so it is left out when none was calculated.
  if (!MapLightSettings().calcLmap2 && StencilPass == 2) return;
  // Makes ChosenPage prefer the secondary page during pass 2. It must return to 0 afterwards, or
  // later draws would keep using that page.
  g_draw.stencilPass = StencilPass == 2 ? 1 : 0;
  bsp_render_lists(StencilPass);
  g_draw.stencilPass = 0;
  if (gBspMap->model) gBspMap->model->Render();
  RenderFlush();
}

void bsp_render_late() {
  if (!MapActive() || !Drawing()) return;
  if (!gBspMap->sectors.empty()) {
    RenderSetWorldIdentity();
    // Pass kind 0 keeps lists without a lightmap page, which kind 2 would skip.
    DrawClass(gBspMap, 2, 0);
  }
  if (gvR_ShowPortals.value && gvR_UsePortals.value && RunningWorldFloor())
    UpdateCameraSector(RenderGetCameraPos());
  if (gvR_ShowInfo.value == 2)
    CEngineLog::Debug2("%d %d  %d  %d", gCameraSector.sector, gCameraSector.errorFrames, num_zonas_pintar,
                       SkyRect.visits);
}

void bsp_render_debug() { bsp_render_late(); }
