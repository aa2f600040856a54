#pragma once

// Which floor surface lies below a point, and in which sector.

#include "game/engine3d/collision/CollisionMesh.h"

#include <cstdint>

class Suelo;

constexpr uint32_t GETY_INFO_MINY = 0x1;
constexpr uint32_t GETY_INFO_MAXY = 0x2;
constexpr uint32_t GETY_INFO_SECTOR = 0x200;

// The question (flags and bounds, filled by the caller) and the answer.
struct GetYInfo {
  uint32_t Flags;
  float MinY;         // read only with GETY_INFO_MINY
  float MaxY;         // look below this height
  float Y;            // result height
  TriCache* Tri;      // result triangle; null when the lists' ranges decided
  int32_t Sector;     // result sector, -1 for none
};

// The highest collidable map triangle strictly below `info->MaxY` at (x, z),
// with its sector. Callers pass exactly GETY_INFO_MAXY | GETY_INFO_SECTOR.
// False (results untouched) when there is none.
bool floor_height_at(Suelo* floor, float x, float z, GetYInfo* info);
