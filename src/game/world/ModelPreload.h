#pragma once
#include "game/global/Maths3D.h"

// Loads a model (and an animation of it) into a handle of its own and drops
// it at once, so that the engine's compiled caches are there for the level's
// later loads. Names must lie inside the game's folder; others are logged.
void PreloadModel(const char* file, const Vector3& scale);
void PreloadAnim(const char* file, const char* animation);
