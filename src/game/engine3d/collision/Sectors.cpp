// Sectors built from the portals of the map, the per-frame walk of the
// sectors seen from the camera, clipping to a sector's rectangle and the
// trace of a segment through portals.
#include "game/engine3d/collision/Sectors.h"

#include "game/engine3d/collision/FloorHeight.h"
#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/render/Render.h"
#include "game/engine3d/scene/Camara.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/scene/Nodo3D.h"
#include "game/engine3d/util/EngineLog.h"
#include "game/global/Check.h"
#include "game/global/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Turns the nodes on either side of the map's portals into numbered sectors and works out which of
// them the camera sees, and through what part of the screen. BuildSectors has to run first;
// UpdateCameraSector then settles the camera's sector, from the floor or by tracing its move, and
// hands it to the walk. The recursive Visit fills ZonasPintar and stamps the frame number on the
// sectors it reaches, which SectorVisibleThisFrame compares later. Sectors, paint list and walk
// state are globals, so two walks cannot overlap.
GVarFloat gvR_PortalDist("R_PortalDist", 0, 20.0f, "Portal min. distance factor");
GVarInt gvR_PortalNorm("R_PortalNorm", 0, 1, "Use portal plane normal (0/1)");
GVarInt gvR_PortalPos("R_PortalPos", 0, 1, "Use sector position cache (0/1)");
GVarInt gvR_PortalExt("R_PortalExt", 0, 1, "Use sector visibility extension (0/1/2)");
GVarInt gvR_PortalEnd("R_PortalEnd", 0, 1, "Use end sectors (0/1)");
GVarInt gvR_PortalClip("R_PortalClip", 0, 1, "Use portal viewport for clipping (0/1)");
GVarInt gvR_PortalBand("R_PortalBand", 0, 0, "Portal clipping viewport margin");
GVarInt gvR_UsePortals("R_UsePortals", 0, 1, "Use portals (0/1)");
GVarInt gvR_ShowPortals("R_ShowPortals", 0, 0, "Show portals (0/1/2/3)");

Zona* Zonas[MAX_ZONAS];
int num_zonas = 0;
int num_sky_zonas = 0, num_end_zonas = 0, num_out_zonas = 0;
ZonaPintar ZonasPintar[MAX_ZONAS_PINTAR];
int num_zonas_pintar = 0;
ZonaPintar SkyRect{-1, {{-1, -1, 0}, {1, 1, 1}}, 1};
CameraSectorState gCameraSector;

namespace {

// Sector visits of one walk at most: the walk follows every path the view
// reaches, and a maze of small sectors all seen at once must not hold up the
// frame.
constexpr int kMaxVisitsPerWalk = 16384;
// Screen space runs from -1 to 1 in x and y, with y pointing up, and from 0 to 1 in depth.
constexpr SectorRect kFullScreen{{-1, -1, 0}, {1, 1, 1}};

// Raised before each walk starts, so a new sector, whose `walk` is 0, is not mistaken for one
// already on the paint list.
unsigned gWalk = 0;
int gWalkVisits = 0;
// Stays set after the first warning, so a map that hits the limit every frame does not flood the
// log.
bool gWalkCutReported = false;
SectorView gView;
float gPortalLimit = 0;

void CheckSector(int sector) {
  // The unsigned cast turns -1 into a huge number, so one comparison rejects both negative and too
  // large sectors.
  if (static_cast<unsigned>(sector) >= static_cast<unsigned>(num_zonas))
    CheckFailed("(dword)Sector < (dword)num_zonas", __FILE__, __TIMESTAMP__, __LINE__);
  if (!Zonas[sector]) CheckFailed("Zonas[Sector]", __FILE__, __TIMESTAMP__, __LINE__);
}

const char* NameOr(const Nodo3D* node, const char* none) { return node ? node->Name() : none; }

Portal* PortalOf(Nodo3D* node) {
  return node && node->clase_obj3D() == CLASE_OBJ3D_PORTAL ? static_cast<Portal*>(node->obj3D) : nullptr;
}

// Takes a reference that DeleteSectors gives back. The slot's old content is not released, so the
// slot must be empty.
void Hold(Nodo3D** slot, Nodo3D* node) {
  ++node->Refs;
  *slot = node;
}

// The sector's number is its index in Zonas. Its kind comes from marks inside the node's name, and
// one name may carry several. At the limit the result is null, and portals to that node then have
// no neighbour on that side.
Zona* NewSector(Nodo3D* node) {
  if (num_zonas >= MAX_ZONAS) {
    LogError("ERROR: More than %d sectors: sector %s is left out\n", MAX_ZONAS, node->Name());
    return nullptr;
  }
  Zona* zona = new Zona;
  zona->idzona = num_zonas;
  Hold(&zona->nodo, node);
  const char* name = node->Name();
  zona->end = std::strstr(name, "(+end_sector)") != nullptr;
  zona->sky = std::strstr(name, "(+sky_sector)") != nullptr;
  zona->out = std::strstr(name, "(+out_sector)") != nullptr;
  num_end_zonas += zona->end;
  num_sky_zonas += zona->sky;
  num_out_zonas += zona->out;
  Zonas[num_zonas++] = zona;
  return zona;
}

// The portal and the sector beyond it share one index in `portales` and `vecinos`, so the count
// moves on only after both are stored. `other` may be null.
void AddPortal(Zona* zona, Nodo3D* portalNode, Zona* other) {
  if (zona->num_portales >= MAX_PORTALES_ZONA) {
    LogError("ERROR: Sector %s has more than %d portals: portal %s is left out\n", zona->nodo->Name(),
             MAX_PORTALES_ZONA, portalNode->Name());
    return;
  }
  Hold(&zona->portales[zona->num_portales], portalNode);
  zona->vecinos[zona->num_portales++] = other;
}

// Rectangles that do not overlap give a result with Min above Max, which the caller must test. In
// x, -1..0.5 with 0..1 gives 0..0.5, while -1..0 with 0.5..1 gives 0.5..0.
SectorRect Intersect(const SectorRect& a, const SectorRect& b) {
  SectorRect r;
  r.Min.Max(a.Min, b.Min);
  r.Max.Min(a.Max, b.Max);
  return r;
}

SectorRect Union(const SectorRect& a, const SectorRect& b) {
  SectorRect r;
  r.Min.Min(a.Min, b.Min);
  r.Max.Max(a.Max, b.Max);
  return r;
}

int CurrentFrame() { return static_cast<int>(gRenderFramework.frameNumber); }

void DrawPortalsOf(const Zona* zona, unsigned colour) {
  for (int i = 0; i < zona->num_portales; ++i)
    if (Portal* portal = PortalOf(zona->portales[i])) portal->DrawDebug(colour);
}

// Goes depth first through the portals, carrying the rectangle left open by the path so far.
// `bloq` marks the sectors on the current path, so the walk cannot circle, yet a sector may be
// entered again along another path.
void Visit(Zona* zona, const SectorRect& rect) {
  if (zona->bloq) CheckFailed("Zonas[zona]->bloq == 0", __FILE__, __TIMESTAMP__, __LINE__);
  if (++gWalkVisits > kMaxVisitsPerWalk) {
    if (!gWalkCutReported)
      LogWarning("WARN: Portal walk cut short after %d sector visits (sector %s)\n", kMaxVisitsPerWalk,
                 zona->nodo->Name());
    gWalkCutReported = true;
    return;
  }
  zona->bloq = 1;
  // Reached before in this walk: the list keeps one entry per sector and widens it to cover both
  // views. The recursion below still uses this path's own `rect`, not the union, so the sectors
  // beyond are not shown through a wider opening than the path has.
  if (zona->walk == gWalk) {
    ZonaPintar& entry = ZonasPintar[zona->paintIndex];
    entry.rect = Union(entry.rect, rect);
    ++entry.visits;
    zona->rect = entry.rect;
  } else {
    if (num_zonas_pintar >= MAX_ZONAS_PINTAR)
      CheckFailed("num_zonas_pintar < MAX_ZONAS_PINTAR", __FILE__, __TIMESTAMP__, __LINE__);
    zona->walk = gWalk;
    zona->paintIndex = num_zonas_pintar;
    zona->Frame3D = CurrentFrame();
    zona->rect = rect;
    ZonasPintar[num_zonas_pintar++] = {zona->idzona, rect, 1};
    if (gvR_ShowPortals.value) DrawPortalsOf(zona, zona->end ? 0x80 : 0x800000);
  }
  for (int i = 0; i < zona->num_portales; ++i) {
    Zona* next = zona->vecinos[i];
    Portal* portal = PortalOf(zona->portales[i]);
    // A portal with one side leads nowhere (reported when the sectors were built).
    if (!next || !portal) continue;
    // With end sectors in use, the walk leaves an end sector only towards another end sector.
    if (zona->end && !next->end && gvR_PortalEnd.value) continue;
    if (next->bloq) continue;
    if (gvR_PortalNorm.value) {
      // The plane's positive side counts as the side of Lado[0]. After the sign change, d is
      // negative while the eye is on this sector's side, and the portal is skipped once the eye is
      // more than gPortalLimit past it.
      float d = portal->PlaneDistance(gView.eye);
      if (portal->Lado[0] == zona->nodo) d = -d;
      if (d > gPortalLimit) continue;
    }
    SectorRect narrowed = rect;
    // A portal this close to the eye does not narrow the view: the whole rectangle passes through,
    // without relying on its projection.
    if (!(portal->DistanceTo(gView.eye) < gPortalLimit)) {
      SectorRect projected;
      if (!portal->ProjectToScreen(gView.viewProj, &projected)) continue;
      narrowed = Intersect(projected, rect);
    }
    // An empty or inverted overlap means that the portal is not seen through the openings before
    // it.
    if (narrowed.Max.x > narrowed.Min.x && narrowed.Max.y > narrowed.Min.y) {
      Visit(next, narrowed);
      if (gvR_ShowPortals.value) portal->DrawDebug(0x8000);
    }
  }
  // Must be cleared on the way out, or other paths of this walk could not enter the sector and the
  // next walk would fail its first check.
  zona->bloq = 0;
}

} // namespace

void BuildSectors(CEscena* escena) {
  if (num_zonas) DeleteSectors();
  SkyRect = {-1, kFullScreen, 1};
  num_sky_zonas = num_end_zonas = num_out_zonas = 0;
  gCameraSector = CameraSectorState();
  if (!escena) return;
  escena->TransformAllNodes();
  // First pass: create every sector before linking, so that the second pass can find the neighbour
  // on either side whatever the order of the nodes.
  for (Nodo3D* n = escena->primero; n; n = n->sig) {
    Portal* portal = PortalOf(n);
    if (!portal) continue;
    portal->ResolveSides();
    for (Nodo3D* side : portal->Lado)
      if (side && !FindSectorByNode(side)) NewSector(side);
  }
  for (Nodo3D* n = escena->primero; n; n = n->sig) {
    Portal* portal = PortalOf(n);
    // A portal with the same node on both sides, or with none, joins nothing.
    if (!portal || portal->Lado[0] == portal->Lado[1]) continue;
    // The portal is entered in the sectors of both its sides; k ^ 1 is the opposite side, 0 for 1
    // and 1 for 0. A missing side gives a null neighbour, which the walk and the trace skip.
    for (int k = 0; k < 2; ++k) {
      if (!portal->Lado[k]) continue;
      // A side beyond the sector limit has no sector.
      if (Zona* zona = FindSectorByNode(portal->Lado[k])) AddPortal(zona, n, FindSectorByNode(portal->Lado[k ^ 1]));
    }
  }
  LogNotice("Sectors: %d\n", num_zonas);
  LogNotice("SkySectors: %d, EndSectors: %d, OutSectors: %d\n", num_sky_zonas, num_end_zonas, num_out_zonas);
  for (int i = 0; i < num_zonas; ++i) {
    const Zona* zona = Zonas[i];
    if (i != zona->idzona) CheckFailed("i == zona->idzona", __FILE__, __TIMESTAMP__, __LINE__);
    CEngineLog::Detail("Sector: %s  Ident: %d", zona->nodo->Name(), zona->idzona);
    for (int p = 0; p < zona->num_portales; ++p) {
      const Portal* portal = PortalOf(zona->portales[p]);
      const char* side1 = NameOr(portal->Lado[0], "(null)");
      const char* side2 = NameOr(portal->Lado[1], "(null)");
      CEngineLog::Detail("  Portal: %d  (%s)  Side1: '%s'  Side2: '%s'", p, zona->portales[p]->Name(), side1, side2);
      if (!zona->vecinos[p])
        CEngineLog::Error("  WARN: Portal: %d  (%s)  Side1: '%s'  Side2: '%s'", p, zona->portales[p]->Name(), side1,
                          side2);
    }
  }
}

// Gives back the references taken by Hold before each sector is freed. `vecinos` needs no release,
// since it points at sectors that this loop deletes in their turn.
void DeleteSectors() {
  for (int i = 0; i < num_zonas; ++i) {
    Zona* zona = Zonas[i];
    if (!zona) CheckFailed("Zonas[i]", __FILE__, __TIMESTAMP__, __LINE__);
    for (int p = 0; p < zona->num_portales; ++p) Nodo3D::Release(zona->portales[p]);
    Nodo3D::Release(zona->nodo);
    delete zona;
    Zonas[i] = nullptr;
  }
  num_zonas = 0;
  num_zonas_pintar = 0;
  num_sky_zonas = num_end_zonas = num_out_zonas = 0;
}

int GetSectorCount() { return num_zonas; }

// Follows the `sig` chain and stops at the first node that is a sector's node or has the same name
// as one, so a different node with an equal name also matches.
int FindSectorOfNode(Nodo3D* node) {
  for (; node; node = node->sig) {
    const char* name = node->Name();
    for (int i = 0; i < num_zonas; ++i)
      if (Zonas[i]->nodo == node || std::strcmp(Zonas[i]->nodo->Name(), name) == 0) return Zonas[i]->idzona;
  }
  return -1;
}

int FindSectorByName(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < num_zonas; ++i)
    if (std::strcmp(Zonas[i]->nodo->Name(), name) == 0) return Zonas[i]->idzona;
  return -1;
}

Zona* FindSectorByNode(const Nodo3D* node) {
  for (int i = 0; i < num_zonas; ++i)
    if (Zonas[i]->nodo == node) return Zonas[i];
  return nullptr;
}

const char* GetSectorName(int sector) {
  if (sector == -1) return "_unasigned_";
  CheckSector(sector);
  return Zonas[sector]->nodo->Name();
}

void SetSectorBox(int sector, const BoundingBox& box) {
  CheckSector(sector);
  Zonas[sector]->box = box;
  Zonas[sector]->hasBox = true;
}

bool GetSectorHeights(int sector, float* bottom, float* top) {
  if (sector < 0 || sector >= num_zonas || !Zonas[sector]->hasBox) return false;
  *bottom = Zonas[sector]->box.min.y;
  *top = Zonas[sector]->box.max.y;
  return true;
}

bool IsOutSector(int sector) {
  if (sector == -1) return false;
  CheckSector(sector);
  return Zonas[sector]->out != 0;
}

// Compares frame numbers, so no flag needs clearing between frames. The answer holds only after
// this frame's walk has run.
bool SectorVisibleThisFrame(int sector) {
  CheckSector(sector);
  return Zonas[sector]->Frame3D == CurrentFrame();
}

SectorView MakeSectorView(const Vector3& eye, const Matrix4& view, const Matrix4& projection, float nearClip,
                          float farClip) {
  SectorView out;
  out.eye = eye;
  out.nearClip = nearClip;
  // The portals are projected with the near plane close to the eye, so that
  // a portal just in front of the camera is not cut away.
  Matrix4 close = projection;
  const float n = nearClip / 256.0f;
  // Rewrites the depth terms so that depth n maps to 0 and farClip to 1. With nearClip 1 and
  // farClip 1000, n is 1/256, about 0.0039. A far plane at or before n would make the division
  // meaningless, so the projection then stays as given.
  if (farClip > n) {
    const float q = farClip / (farClip - n);
    close.m[2][2] = q;
    close.m[3][2] = -q * n;
  }
  out.viewProj.Multiply(view, close);
  return out;
}

SectorView SectorViewFromRenderer() {
  const Camara* camera = RunningWorldCamera();
  const float nearClip = camera ? camera->nearClip : 1.0f;
  const float farClip = camera ? camera->farClip : 1000.0f;
  return MakeSectorView(RenderGetCameraPos(), RenderGetView(), RenderGetProjection(), nearClip, farClip);
}

void CalcVisibleSectors(int cameraSector) { CalcVisibleSectorsFrom(cameraSector, SectorViewFromRenderer()); }

// Restarts the paint list and walks from the camera's sector, which becomes entry 0 with the full
// screen. The sector must be a real one; -1 fails the check.
void CalcVisibleSectorsFrom(int cameraSector, const SectorView& view) {
  if (!num_zonas) return;
  if (static_cast<unsigned>(cameraSector) >= static_cast<unsigned>(num_zonas))
    CheckFailed("(dword)zona < (dword)num_zonas", __FILE__, __TIMESTAMP__, __LINE__);
  num_zonas_pintar = 0;
  ++gWalk;
  gWalkVisits = 0;
  gView = view;
  // The distance under which a portal counts as touching the eye. With nearClip 1 and the default
  // factor 20 it is 1 / 256 * 20 * 128 = 10.
  gPortalLimit = view.nearClip / 256.0f * gvR_PortalDist.value * 128.0f;
  Visit(Zonas[cameraSector], kFullScreen);
  if (num_sky_zonas) {
    // Starts inside out, with Min at 1 and Max at -1, so the first union yields just that sector's
    // rectangle. A map without sky sectors skips this and keeps the full screen set by
    // BuildSectors.
    SkyRect = {-1, {{1, 1, 1}, {-1, -1, 0}}, 0};
    for (int i = 0; i < num_zonas_pintar; ++i) {
      if (!Zonas[ZonasPintar[i].zona]->sky) continue;
      SkyRect.rect = Union(SkyRect.rect, ZonasPintar[i].rect);
      ++SkyRect.visits;
    }
  }
}

const ZonaPintar* SkyPaintEntry() {
  static const ZonaPintar kWholeScreen{-1, kFullScreen, 1};
  const bool walked = gvR_UsePortals.value && num_zonas > 0 && RunningWorldFloor();
  return walked ? &SkyRect : &kWholeScreen;
}

// Converts the rectangle to whole pixels, widens it by the band, and passes it on as fractions of
// the viewport.
bool SetSectorViewport(const ZonaPintar* entry) {
  if (!gvR_PortalClip.value) return true;
  if (!entry) {
    RenderSetViewportRect(nullptr, false);
    return true;
  }
  const int w = static_cast<int>(vp8.Width), h = static_cast<int>(vp8.Height);
  const SectorRect& r = entry->rect;
  const int band = gvR_PortalBand.value;
  // The float is limited to a billion either way before the cast, because converting a value that
  // an int cannot hold is undefined.
  auto clamp = [](float v, int hi) { return std::clamp(static_cast<int>(std::max(-1e9f, std::min(v, 1e9f))), 0, hi); };
  // At width 800 with no band, x from -0.5 to 0.5 gives left 200 and right 601; the extra pixel
  // covers a partly filled last column.
  const int left = clamp(std::trunc(w * (r.Min.x + 1) * 0.5f) - band, w);
  const int right = clamp(std::trunc(w * (r.Max.x + 1) * 0.5f) + band + 1, w);
  // Screen rows count downwards while y points up, so the top comes from Max.y and the bottom from
  // Min.y.
  const int top = clamp(std::trunc(h * (1 - r.Max.y) * 0.5f) - band, h);
  const int bottom = clamp(std::trunc(h * (1 - r.Min.y) * 0.5f) + band + 1, h);
  // Also catches a viewport of zero size, before the divisions below.
  if (right - left < 1 || bottom - top < 1) return false;
  const float fractions[4] = {static_cast<float>(left) / w, static_cast<float>(top) / h,
                              static_cast<float>(right) / w, static_cast<float>(bottom) / h};
  RenderSetViewportRect(fractions, true);
  return true;
}

// Follows the segment one portal at a time: finds a portal of the current sector that it crosses,
// steps just past it, and goes on from there in the neighbour. The answer is the sector where no
// further portal is crossed.
int Portal_calc_corte(int sector, const Vector3* from, const Vector3* to, bool frontOnly) {
  Vector3 start = *from;
  // Each step crosses one portal into another sector; a segment can cross
  // each portal of the map once at most, unless rounding makes it bounce.
  for (int steps = 0; steps < MAX_ZONAS * MAX_PORTALES_ZONA; ++steps) {
    CheckSector(sector);
    if (Vector3::Equal(start, *to)) return sector;
    Zona* zona = Zonas[sector];
    Portal* crossed = nullptr;
    Zona* next = nullptr;
    Vector3 p;
    for (int i = 0; i < zona->num_portales && !crossed; ++i) {
      Portal* portal = PortalOf(zona->portales[i]);
      if (!portal || !zona->vecinos[i] || !portal->SegmentCrosses(start, *to, &p)) continue;
      // Ignores a portal when the start already lies on its far side, as seen from this sector.
      if (frontOnly) {
        float d = portal->PlaneDistance(start);
        if (portal->Lado[0] == zona->nodo) d = -d;
        if (d > 0) continue;
      }
      crossed = portal;
      next = zona->vecinos[i];
    }
    if (!crossed) return sector;
    Vector3 dir;
    dir.Sub(*to, start);
    const float length = dir.Length();
    if (length > 0) dir.Scale(dir, 1.0f / length);
    // The step past the portal grows with the distance of the crossing point from the origin,
    // since floats get coarser there: 1000 units out it is 0.008.
    float c = p.Length() * 8e-6f;
    Vector3 beyond;
    beyond.Add(p, Vector3().Scale(dir, c));
    int tries = 0;
    // While rounding still leaves the point on the near side, the step doubles and is added again:
    // 0.008, then 0.016 more, then 0.032. After ten such tries the neighbour is taken as the
    // answer.
    while (crossed->SegmentCrosses(beyond, *to, nullptr)) {
      if (++tries > 10) return next->idzona;
      c *= 2;
      beyond.AddTo(Vector3().Scale(dir, c));
      LogWarning("WARN: Portal_calc_corte: c=%f v1=%.6f %.6f %.6f v2=%.6f %.6f %.6f d=%.6f %.6f %.6f "
                 "p=%.6f %.6f %.6f n=%s\n",
                 c, start.x, start.y, start.z, to->x, to->y, to->z, dir.x, dir.y, dir.z, beyond.x, beyond.y,
                 beyond.z, crossed->nodo ? crossed->nodo->Name() : "");
    }
    Vector3 rest;
    rest.Sub(beyond, *to);
    // Within two steps of the target there is nothing left to trace, and going on could start from
    // beyond the end.
    if (rest.LengthSq() < 4 * c * c) return next->idzona;
    sector = next->idzona;
    start = beyond;
  }
  LogWarning("WARN: Portal_calc_corte: the segment keeps crossing portals; it ends in sector %s\n",
             GetSectorName(sector));
  return sector;
}

// True also means that no sector could be tested: with portals off, no floor in the world, or no
// floor below the point, `outSector` is left as it was and the object counts as visible.
bool GetSectorOfPoint(const Vector3* position, int* outSector) {
  if (!gvR_UsePortals.value) return true;
  // The portal switch outlives the level that set it: a world without a
  // floor has no sector to find.
  Suelo* floor = RunningWorldFloor();
  if (!floor) return true;
  GetYInfo info{};
  info.Flags = GETY_INFO_MAXY | GETY_INFO_SECTOR;
  info.MaxY = position->y;
  if (!floor_height_at(floor, position->x, position->z, &info)) return true;
  if (info.Sector == -1) {
    *outSector = -1;
    return true;
  }
  // The floor's sector is that of the ground, so the vertical line up to the point is traced in
  // case a portal lies between them.
  const Vector3 ground{position->x, info.Y, position->z};
  *outSector = Portal_calc_corte(info.Sector, &ground, position, false);
  return SectorVisibleThisFrame(*outSector);
}

void UpdateCameraSector(const Vector3& camera) {
  if (!gvR_UsePortals.value || !num_zonas) return;
  Suelo* floor = RunningWorldFloor();
  if (!floor) CheckFailed("Suelo", __FILE__, __TIMESTAMP__, __LINE__);
  CameraSectorState& s = gCameraSector;
  s.fromFloor = false;
  GetYInfo info{};
  info.Flags = GETY_INFO_MAXY | GETY_INFO_SECTOR;
  info.MaxY = camera.y;
  // Both the trace and the walk need a valid number, so one that does not fit this map falls back
  // to sector 0.
  if (static_cast<unsigned>(s.sector) >= static_cast<unsigned>(num_zonas)) s.sector = 0;
  if (floor_height_at(floor, camera.x, camera.z, &info) && info.Sector != -1) {
    s.fromFloor = true;
    const Vector3 ground{camera.x, info.Y, camera.z};
    s.sector = Portal_calc_corte(info.Sector, &ground, &camera, false);
  } else {
    // Outside every sector: the camera keeps the sector it came from, unless
    // it went through a portal since.
    s.sector = Portal_calc_corte(s.sector, &s.last, &camera, false);
    ++s.errorFrames;
  }
  // Stored after the trace, which needs the previous position as its start, and on floor frames
  // too, so that a later trace begins at the latest place.
  s.last = camera;
  CalcVisibleSectors(s.sector);
}
