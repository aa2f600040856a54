#pragma once

class Car;

// The muzzle flash of a weapon (its weapon index) at one of its mounts
// (0..3), shown by the ship's effects.
void ShotFlash(Car* ship, int weapon, int mount);
