#pragma once

class Car;
class Entity;
class NamedEntityList;

// The game logic's views as the debug overlay draws them, set while a logic
// manager exists (none otherwise).
using LogicStatesDrawer = void (*)(bool visibleOnly);
using ShipAIStatesDrawer = void (*)();
extern LogicStatesDrawer LogicStatesDrawHook;
extern ShipAIStatesDrawer ShipAIStatesDrawHook;

// The debug view of the logics: indoors the logic and AI states of the
// police and generic characters, outdoors those of the ship groups, with a
// red line from each to its target. `visibleOnly` skips those whose model
// was not drawn in the last frame.
void DrawLogicStates(bool visibleOnly);
// The AI states of every visible ship that has an AI.
void DrawShipAIStates();
void DrawGroupShipStates(const char* groupName, bool visibleOnly);
// `names` is the state-name table of the group's logic.
using LogicStateNamer = const char* (*)(int state);
void DrawGroupCharStates(NamedEntityList* group, LogicStateNamer names, bool visibleOnly);
void DrawCharState(Entity* character, LogicStateNamer names);
void DrawShipState(Car* ship);
// The text colour of a character's logic state: red while an effect holds
// it, yellow while idle, white otherwise (0xRRGGBB).
unsigned LogicStateColour(Entity* character);
