#pragma once
#include "game/global/Hook.h"

class Car;
class EmbeddedFX;
class Obj;
class WalkChar;
class WithLife;
class cAI;
class cAIChar;
struct VehicleBehaviour;
struct VehicleControlBehaviour;
struct VehicleShootBehaviour;

// What an entity asks of the effects and the AI when it takes a model, an
// effect name or a class. The effects and the AI sit above the entities and
// register these when the program starts.

// The effect of an object or pick-up chosen by its model's file name: `slot`
// gets a new, started and bound effect when the name has one; otherwise it
// keeps what it holds.
extern Hook<void(Obj* entity, const char* modelFile, EmbeddedFX** slot)> CreateObjEmbeddedFX;
// The same for a life-bearing entity by a model file name.
extern Hook<void(WithLife* entity, const char* name, EmbeddedFX** slot)> CreateCharEmbeddedFX;
// The embedded effect of a ship, made, started and bound; `out` gets it, or
// null when its model or follow model lacks what it needs (logged).
extern Hook<void(Car* ship, bool traffic, EmbeddedFX** out)> CreateVehicleEmbeddedFX;

// Starts the scripted effect of that name on an object (the object's SetFX):
// names beginning "ShipEditBuild" highlight the object as it is built.
extern Hook<void(Obj* object, const char* name)> SetMiscFX;
// Starts the cut-scene effect of that name (compared whole and with its
// letter case) on the scene entity: the life-bearing entity's SetFX. Other
// names start nothing.
extern Hook<void(WithLife* entity, const char* name)> SetSceneFX;
// Hands a walking character's effect name to the character effects.
extern Hook<void(WalkChar* character, const char* name)> SetCharFX;

// The effects of an item taken (mode 1) or shown again (mode 2): its fade,
// on indoor maps the take effect toward the taker, and a screen flash.
// `scale` is 8 on outdoor maps and 1 indoors.
extern Hook<void(Obj* item, int mode, float scale, Obj* taker)> StartItemFade;
// A blink of eight particles around an item that shows or hides at once;
// one blink object per pool is reused while it lives.
extern Hook<void(Obj* item)> StartItemBlink;

// The AI of a ship that no user flies, with the behaviour records a script
// gave it (null for the defaults).
extern Hook<cAI*(Car* ship, const VehicleBehaviour* behaviour, const VehicleControlBehaviour* control,
                 const VehicleShootBehaviour* shoot)>
    CreateVehicleAI;
// The AI of a walking character of the action class named `className`,
// constructed with the character and its behaviour record.
extern Hook<cAIChar*(WalkChar* character, const char* className, int* parameters)> CreateKindAI;
