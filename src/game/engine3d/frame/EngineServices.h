#pragma once

// What the engine object and its start-up use of the model registry,
// textures, the map and the effects, and the global scene's list of scenes.

#include "game/engine3d/fx/EffectServices.h"
#include "game/engine3d/map/CollisionDebug.h"
#include "game/engine3d/map/MapRender.h"
#include "game/engine3d/model/ModelRegistry.h"
#include "game/engine3d/scene/Escena.h"
#include "game/engine3d/texture/MapaMat.h"
#include "game/engine3d/texture/Textura.h"

// Scenes registered by loading; the first one, or null.
CEscena* scenes_first();
// The registered scene at the index (in registration order), or null.
CEscena* scenes_get(int index);
// The scene of a model file read for the global scene.
CEscena* scenes_load(const char* path);
