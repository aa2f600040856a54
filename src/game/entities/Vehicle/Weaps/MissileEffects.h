#pragma once

class Missile;

// Starts the named effect that follows a missile ("DumbMotor",
// "GearMissile", "Cloud", "EMI"); another name starts nothing.
void StartMissileFX(Missile* missile, const char* name);
