/*
 * Defines the hooks through which entities start effects and obtain AI objects. Entity code calls
 * them without including the layers above it, which register the functions at program start.
 */
#include "game/entities/EntityEffects.h"

Hook<void(Obj*, const char*, EmbeddedFX**)> CreateObjEmbeddedFX;
Hook<void(WithLife*, const char*, EmbeddedFX**)> CreateCharEmbeddedFX;
Hook<void(Car*, bool, EmbeddedFX**)> CreateVehicleEmbeddedFX;
Hook<void(Obj*, const char*)> SetMiscFX;
Hook<void(WithLife*, const char*)> SetSceneFX;
Hook<void(WalkChar*, const char*)> SetCharFX;
Hook<void(Obj*, int, float, Obj*)> StartItemFade;
Hook<void(Obj*)> StartItemBlink;
Hook<cAI*(Car*, const VehicleBehaviour*, const VehicleControlBehaviour*, const VehicleShootBehaviour*)>
    CreateVehicleAI;
Hook<cAIChar*(WalkChar*, const char*, int*)> CreateKindAI;
