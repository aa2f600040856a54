#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "game/global/Nto1Links.h"

#include <cmath>
#include <cstdint>

class Entity;

extern GVarFloat gvGridScaleX, gvGridScaleY, gvGridScaleZ;  // "GridScaleX" ...
extern GVarInt gvGridUseTopLimit;                            // "GridUseTopLimit"

// The world's spatial index of entities: equal cells over a box of the map,
// each a ring of the entities whose position lies in it, and one more ring
// for the entities outside the box. Entities are filed by position only, so
// queries widen their regions by the largest reach of the entities filed
// (and by how far one was seen to have left its cell before it was filed
// again), never by more than `Max_Rad_Obj`.
//
// There is one walk per grid: starting a walk abandons the one before.
// Entities may be moved, filed or unlinked during a walk without upsetting it.
class CollisionGrid {
public:
  // More cells than this are refused (a layout asked for by a script or a
  // setting could otherwise ask for any amount of memory).
  static constexpr long kMaxCells = 1L << 20;

  CollisionGrid();
  ~CollisionGrid();
  CollisionGrid(const CollisionGrid&) = delete;
  CollisionGrid& operator=(const CollisionGrid&) = delete;

  // Whether cells of that size over that box make a grid this class takes.
  static bool IsValidLayout(const Vector3& min, const Vector3& max, const Vector3& cellSize);
  // Lays the cells out anew; every entity of the cells is unlinked. An
  // invalid layout leaves no cells.
  void Init(const Vector3& min, const Vector3& max, const Vector3& cellSize);
  // The same box (its top at the GVar TopLimit when GridUseTopLimit is set)
  // with a new cell size; false, with the grid unchanged, when that layout is
  // invalid.
  bool Rebuild(const Vector3& cellSize);
  void Free();
  bool GridOk() const { return Grid != nullptr; }

  // Files the entity by its position and active flag (inactive: unlinked);
  // `reach` is how far from its position the entity answers queries. One
  // whose reach is not told may answer from anywhere: queries then widen by
  // all of `Max_Rad_Obj`.
  void Insert(Entity* entity, float reach = HUGE_VALF);
  // Files again an entity that may have moved since it was filed, other
  // than through Insert: how far it had left its cell widens the queries
  // from now on.
  void Refile(Entity* entity, float reach);
  // A filed entity now reaches that far.
  void NoteReach(float reach);
  // How far a query widens its region to meet every entity filed.
  float QueryMargin() const;
  // Takes the entity out of whatever ring holds it.
  void Remove(Entity* entity);
  Vector3 ClampToBox(const Vector3& p) const;

  // Box walk: every entity of the cells the box touches; the entities outside
  // the grid come once for every index triple of the box outside it (indices
  // beyond the grid count as the first one past its edge).
  Entity* FirstInBox(const Vector3& lo, const Vector3& hi);
  Entity* NextInBox() { return Continue(); }
  // Segment walk: boxes of `boxSize` centred on points one cell apart along
  // the segment; every cell once, the entities outside the grid never.
  Entity* FirstOnSegment(const Vector3& from, const Vector3& to, const Vector3& boxSize);
  Entity* NextOnSegment() { return Continue(); }
  void ResetWalk();
  void NextStamp();

  const Vector3& GetBoxMin() const { return boxMin; }
  const Vector3& GetBoxMax() const { return boxMax; }
  const Vector3& GetCellSize() const { return cellSize; }
  int CountX() const { return nx; }
  int CountY() const { return ny; }
  int CountZ() const { return nz; }
  uint8_t GetStamp() const { return HiValidCollide; }
  // The debug view: the visit stamp as text and every cell as a wire box,
  // coloured by the low bits of its stamp + 1.
  void DrawDebug() const;

private:
  // The index of a coordinate on one axis, truncated toward zero; anything
  // at or beyond the grid (or not a number) is -1 or the count.
  static int AxisIndex(float p, float min, float cell, int count);
  Nto1Link* RingAt(int ix, int iy, int iz);
  // The ring an entity belongs in: none while inactive.
  Nto1Link* RingFor(const Entity* e);
  // How far a position lies outside the cell of that ring, on the farthest
  // axis.
  float DistanceOutsideCell(const Nto1Link* ring, const Vector3& p) const;
  // How far a position lies inside the cells' box, on the nearest side.
  float DepthInsideBox(const Vector3& p) const;
  void StartBox(const Vector3& lo, const Vector3& hi);
  // Chooses the ring of the current triple (or none) and stands before it.
  void Visit();
  bool NextTriple();
  bool NextSegmentBox();
  Entity* Continue();

  Vector3 boxMin{0, 0, 0}, boxMax{0, 0, 0}, cellSize{0, 0, 0};
  int nx = 0, ny = 0, nz = 0;
  Nto1Link outside;
  Nto1Link* Grid = nullptr;
  uint8_t* Collide = nullptr;
  uint8_t HiValidCollide = 0;
  // The largest reach filed and the farthest an entity had left its cell
  // when it was filed again; they only grow.
  float largestReach = 0, largestDrift = 0;

  // Walk state: the node returned last (or the head of the ring about to be
  // walked), the triple range and the current triple.
  Nto1Link* walk = nullptr;
  bool walking = false;
  bool segmentMode = false;
  int ix0 = 0, iy0 = 0, iz0 = 0, ix1 = 0, iy1 = 0, iz1 = 0, ix = 0, iy = 0, iz = 0;
  // Segment walk: the boxes k = segK .. segLast stand at segStart + k * segStep.
  Vector3 segStart{0, 0, 0}, segStep{0, 0, 0}, segSize{0, 0, 0};
  long segK = 0, segLast = -1;
};

// Collision-mask letters to bits: V 1, W 2, I 4, L 8, R 16, either case;
// another letter is warned about and skipped.
int ParseCollisionMask(const char* text);
