#pragma once
#include "game/global/GVar.h"
#include "game/global/Maths3D.h"

extern GVarString gvSwarmExplosionFile;    // "SwarmExplosionFile"
extern GVarString gvSwarmBeeExplosionFile; // "SwarmBeeExplosionFile"

// The explosion of one bee of a swarm: an object of the bee-explosion pool
// that lives twice the time, made only where a player can see it.
void StartSwarmBeeExplosion(const Vector3& point, const Vector3& velocity, float size, float time, int passes);
// The explosion of a whole swarm missile at the point.
void StartSwarmExplosion(const Vector3& point, const Vector3& velocity, float scale, float time,
                         const Vector3& direction);
