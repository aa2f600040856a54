#pragma once
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

class Car;

extern GVarCallback gvOnTaunt;              // "OnTaunt"
extern GVarFloat gvTimeBetweeenTaunts;      // "TimeBetweeenTaunts"
extern GVarFloat gvTimeBetweeenTaunts2;     // "TimeBetweeenTaunts2"
extern GVarFloat gvTimeBetweeenWarnings;    // "TimeBetweeenWarnings"
extern GVarFloat gvPhoneCabWarningDist;     // "PhoneCabWarningDist"

// Taunt types: 8 is optional and passes only half of the time.
constexpr int kOptionalTaunt = 8;

// The pilots' shouts and the informer's warnings. The game only chooses who
// speaks, with which voice (the race) and which kind of line (the type); the
// script bound to OnTaunt plays and shows it. Each answers whether OnTaunt
// was called.
bool LaunchTaunt(const char* shipName, const char* race, int type);
bool LaunchShipTaunt(Car* ship, int type);
// A ship attacking the player's ship taunts him, its type chosen by what it
// is doing.
bool TauntAtPlayer(Car* playerShip, Car* ship);
// The type of that taunt from the attacker's manoeuvre, its steering
// control's flag and whether its pilot is a policeman.
int TauntTypeAtPlayer(int internalState, bool controlFlag, bool police);
// While the boss controls the robots: 3, 4, 6 in turn per model, or -1 when
// a speech runs, the model's prefix spoke last, or the last boss taunt is
// too recent.
int BossTauntType(Car* ship);
bool LaunchGeneralTaunt(float dt);
// Answers whether a warning was given (also with OnTaunt unbound).
bool LaunchWarning(float dt);
// Whether the save variable says the boss controls the robots.
bool RobotsControlledByBoss();
// Forgets the boss rule's program-wide memory (a new game).
void ResetBossTaunts();
