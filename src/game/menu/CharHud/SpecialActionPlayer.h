#pragma once

class WalkChar;

// Player 0's walking character, which the special-action panel always
// shows; null without one, and null (logged) when the player drives
// something that is not a character with life.
WalkChar* SpecialActionCharacter();

// Settings of the character logics the panel reads by name, with their
// defaults while no logic registered them.
float FunctionarySpecialActionLow(); // "FunctionarySpecialActionLow", 0.15
float GearStdFar();                  // "GearStdFar", 1500
bool BishopAttackOnAlarm();          // "BishopAttackOnAlarm", 0
