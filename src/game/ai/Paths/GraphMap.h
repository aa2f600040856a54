#pragma once
#include "game/global/Maths3D.h"

#include <string>
#include <utility>
#include <vector>

// What the 3D path graph reads of the level: the map's box, its dummies,
// player 0's camera and the collision tests of a build. The running map by
// default; tests put a map of their own in.
// A map triangle a segment met.
struct MapTriangle {
  Vector3 corner[3];
  Vector3 normal; // unit
  bool flagged;   // the first flag bit of its material (two-sided)
};

class GraphMap {
public:
  virtual ~GraphMap() = default;
  // The box of the map's collision floor.
  virtual void FloorBox(Vector3& min, Vector3& max);
  // The position of the first dummy of exactly that name.
  virtual bool FindDummy(const char* name, Vector3& position);
  // The positions of the dummies matching a wildcard pattern, in map order.
  virtual void FindDummies(const char* pattern, std::vector<Vector3>& positions);
  // The same with the dummies' names.
  virtual void FindNamedDummies(const char* pattern, std::vector<std::pair<std::string, Vector3>>& dummies);
  // Where player 0's camera is; false without one.
  virtual bool CameraPosition(Vector3& position);
  // Whether a sphere moved from `from` to `to` touches the map.
  virtual bool SphereHits(const Vector3& from, const Vector3& to, float radius);
  // Whether a sphere moved from `from` to `to` touches the map; `centre`
  // gets the sphere's centre at the first contact (`to` without one).
  virtual bool SphereContact(const Vector3& from, const Vector3& to, float radius, Vector3& centre);
  // Whether the segment hits the map; `hit` gets the nearest hit (`to`
  // without one).
  virtual bool LineHit(const Vector3& from, const Vector3& to, Vector3& hit);
  // The same with the triangle hit (`triangle` is written only on a hit).
  virtual bool LineHitTriangle(const Vector3& from, const Vector3& to, Vector3& hit, MapTriangle& triangle);
  // The floor sector of a position, -1 for none.
  virtual int FloorSector(const Vector3& position);
  // Whether the box centre ± half touches the map.
  virtual bool BoxHits(const Vector3& centre, const Vector3& half);

  static GraphMap& Current();
  // Puts a map in (null: the running map back) and answers the one before.
  static GraphMap* Use(GraphMap* map);
};
