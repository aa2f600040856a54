#pragma once
#include "game/global/Maths3D.h"

class Car;
class Obj;
class WithLife;

// What the missile-firing weapons share: their launch sounds, mount
// positions, positional one-shots, upgrade time and ammo counts.
namespace missile_weapons {

// Starts "snd" slot `slot` of the ship with its first stored volume and
// pitch, at the ship; nothing when the slot is missing.
void StartShipSlot(Car* ship, int slot);
// Starts "snd" slot `slot` with the first stored volume and pitch of slot
// `settings`; nothing unless both exist.
void StartShipSlotAs(Car* ship, int slot, int settings);
// The world position of mount n of an ammo type; false (the ship's centre)
// when the model has no such mount.
bool MountWorldPosition(Car* ship, int ammo, int n, Vector3& out);
// Spends upgrade time of weapon i; when it runs out the upgrade ends and the
// scripts' restore function runs with the old level.
void SpendUpgradeTime(Car* ship, int weapon, float amount);
// A divisor setting that is not positive counts as 1 (logged once).
int Divisor(int value, const char* name);
// Gives a missile its life, counted from there (no damage is seen in the
// change); nothing for an invulnerable one.
void SetMissileLife(WithLife* missile, int life);
// Adds k times d to the body's velocity.
void Push(Obj* body, const Vector3& d, float k);
// The ship's amount of an ammo type, cut to a whole count.
int WholeAmmo(Car* ship, int ammo);

} // namespace missile_weapons
