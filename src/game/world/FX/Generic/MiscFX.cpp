/*
 * Starts the ship-edit build fade on an object, reached through the SetMiscFX hook that is filled
 * in while statics are initialised.
 */
#include "game/world/FX/Generic/MiscFX.h"

#include "game/entities/EntityEffects.h"
#include "game/entities/Obj.h"
#include "game/world/FX/Generic/EntityFade.h"

#include <cstring>

GVarString gvFXShipEditBuildFile("FXShipEditBuildFile", 0, "Models/GFX/Sputnik/ShipEditBuild.M3D",
                                 "Default Model for ShipEdit Build Effects");

namespace {
// Serves as both the pooled object's life and the fade's duration, so the two end together.
constexpr float kBuildTime = 0.45f;
}

static void StartMiscFX(Obj* object, const char* name) {
  if (!object || !name || !g_World) return;
  // The sputnik names belong to the character effects: none starts here.
  if (std::strncmp(name, "CharacterSputnik", 16) == 0) return;
  // Only the first 13 characters are compared, so a name with a suffix after ShipEditBuild also
  // starts the fade. An object without a model gets none.
  if (std::strncmp(name, "ShipEditBuild", 13) != 0 || !object->GetModel()->HasModel()) return;
  if (cFXEntityFade* fade = StartPooled<cFXEntityFade>(gvFXShipEditBuildFile.Str(), kBuildTime, [](PoolObject&) {})) {
    fade->SetEntity(object);
    fade->SetDuration(kBuildTime);
  }
}

namespace {
const bool g_miscFXHooked = (SetMiscFX.Set(StartMiscFX), true);
} // namespace
