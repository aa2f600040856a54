#pragma once

class Car;
class Entity;

// Teams are the arrow's target types: 3 (none) is hostile to nobody, 4
// (killer) to everybody, itself included.
bool AreTeamsHostile(int a, int b);
bool AreTeamsFriendly(int a, int b);

// The active ship best aligned with the shooter's view within `range` whose
// alignment beats `minAlignment` and that the map does not hide; null when
// none. Team mode 0 takes every team but none, 1 the hostile ones, 2 all.
// A shooter with an AI looks only at its AI's objective.
Car* FindAimedVehicle(Entity* shooter, float range, float* alignment, float* distance, int teamMode,
                      float minAlignment);
