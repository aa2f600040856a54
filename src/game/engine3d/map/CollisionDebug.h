#pragma once

// The floor collision debug views (see Suelo::DrawCollisionDebug), drawn
// once a frame after the world while the GVar ShowMapCollision is not 0.

#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

#include <cstdint>

extern GVarInt gvShowMapSolid, gvShowMapQuads, gvAnalizeQuads;
extern GVarFloat gvShowMapQDist;

// The running world's floor views of this frame.
void render_collision_debug();

// Position, colour and one texture coordinate pair.
struct CollisionDebugVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
static_assert(sizeof(CollisionDebugVertex) == 24);

// Fills the three vertices of one triangle: flat in the colour (0xRRGGBB),
// or with `solid` shaded from its normal and textured by planar projection.
void DrawCollisionTri(CollisionDebugVertex* vertices, const Vector3& p0, const Vector3& p1, const Vector3& p2,
                      unsigned colour, int solid);
