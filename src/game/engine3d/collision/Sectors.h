#pragma once

// The map's sectors: floor areas named by the nodes that portals give as
// their sides. Each frame the sectors seen from the camera are found by
// walking through the portals from the camera's sector, narrowing a screen
// rectangle at every portal; objects are drawn only in sectors so reached,
// and segments are traced from sector to sector through the portals they
// cross. Sectors are numbered from 0; -1 means no sector. One map at a time.

#include "game/engine3d/collision/Portal.h"
#include "game/engine3d/util/EngineMath.h"
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

class CEscena;
class Nodo3D;

constexpr int MAX_ZONAS = 128;
constexpr int MAX_PORTALES_ZONA = 32;
constexpr int MAX_ZONAS_PINTAR = 128;

struct Zona {
  int idzona = -1;
  int bloq = 0;            // 1 while the walk is inside the sector
  int Frame3D = -1;        // the last frame in which the walk reached it
  SectorRect rect{};       // where it is seen this frame
  Nodo3D* nodo = nullptr;  // counted; its name is the sector's
  int num_portales = 0;
  Nodo3D* portales[MAX_PORTALES_ZONA] = {};
  Zona* vecinos[MAX_PORTALES_ZONA] = {}; // the sector beyond each portal; null for none
  unsigned char end = 0, sky = 0, out = 0;
  // The world box of the sector's collision triangles, set when the floor's
  // collision is ready (built from the map or read from its collision file
  // alike): its top is the sector's roof, or the top of its walls for a room
  // open to the sky.
  bool hasBox = false;
  BoundingBox box{};
  // Where the sector stands in the paint list of the walk `walk`.
  unsigned walk = 0;
  int paintIndex = -1;
};

struct ZonaPintar {
  int zona;
  SectorRect rect;
  int visits;
};

extern Zona* Zonas[MAX_ZONAS];
extern int num_zonas;
extern int num_sky_zonas, num_end_zonas, num_out_zonas;
extern ZonaPintar ZonasPintar[MAX_ZONAS_PINTAR];
extern int num_zonas_pintar;
// The union of the painted sky sectors' rectangles (sector -1).
extern ZonaPintar SkyRect;

extern GVarFloat gvR_PortalDist;
extern GVarInt gvR_PortalNorm, gvR_PortalPos, gvR_PortalExt, gvR_PortalEnd, gvR_PortalClip, gvR_PortalBand,
    gvR_UsePortals, gvR_ShowPortals;

// Builds the sectors from the portals of the map scene (before its floor).
void BuildSectors(CEscena* escena);
void DeleteSectors();
int GetSectorCount();
// The sector named by the node or by one of the nodes after it; -1 for none.
int FindSectorOfNode(Nodo3D* node);
int FindSectorByName(const char* name);
Zona* FindSectorByNode(const Nodo3D* node);
// The sector node's name; "_unasigned_" for -1.
const char* GetSectorName(int sector);
// Gives the sector its box (see Zona::box).
void SetSectorBox(int sector, const BoundingBox& box);
// The bottom and top of the sector's box (see Zona::box); false for -1 or a
// sector without one.
bool GetSectorHeights(int sector, float* bottom, float* top);
// Whether the sector is an out sector; false for -1.
bool IsOutSector(int sector);
// Whether this frame's walk reached the sector.
bool SectorVisibleThisFrame(int sector);

// What the walk sees from: the eye, the view times a projection with a near
// plane close to the eye, and the camera's near distance.
struct SectorView {
  Vector3 eye;
  Matrix4 viewProj;
  float nearClip;
};
SectorView MakeSectorView(const Vector3& eye, const Matrix4& view, const Matrix4& projection, float nearClip,
                          float farClip);
// The view of the world camera as the renderer holds it.
SectorView SectorViewFromRenderer();
// The per-frame walk from the camera's sector, seen as the renderer sees.
void CalcVisibleSectors(int cameraSector);
void CalcVisibleSectorsFrom(int cameraSector, const SectorView& view);
// Where the sky shows this frame: the union of the sky sectors the walk
// reached (none reached: a count of 0), or the whole screen when no walk
// runs (no sectors, portals off, no world).
const ZonaPintar* SkyPaintEntry();
// Clips drawing to a paint-list entry's rectangle (null: the full screen);
// false when nothing of the sector is on screen.
bool SetSectorViewport(const ZonaPintar* entry);

// The sector that holds `to` when moving from `from` (in `sector`) through
// the portals the segment crosses.
int Portal_calc_corte(int sector, const Vector3* from, const Vector3* to, bool frontOnly);
// The sector of a point (unchanged when no floor lies below it) and whether
// the point's sector was reached this frame.
bool GetSectorOfPoint(const Vector3* position, int* outSector);

// The camera's sector, followed from frame to frame; when no floor lies
// below the camera it is traced from the last position through the portals,
// and the frame counts as an error frame.
struct CameraSectorState {
  int sector = 0;
  Vector3 last{0, 0, 0};
  bool fromFloor = false;
  int errorFrames = 0;
};
extern CameraSectorState gCameraSector;
void UpdateCameraSector(const Vector3& camera);
