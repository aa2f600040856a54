#pragma once

// The effects the engine object starts, draws and ends each frame: particle
// systems and their definitions, trails, lens flares, model effects and the
// mesh effect.

#include "game/engine3d/fx/LensFlare.h"
#include "game/engine3d/fx/MeshEffect.h"
#include "game/engine3d/fx/ModelFX.h"
#include "game/engine3d/fx/ParticleDefinitions.h"
#include "game/engine3d/fx/ParticleRender.h"
#include "game/engine3d/fx/Trails.h"
