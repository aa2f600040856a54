#pragma once
#include "game/global/Maths3D.h"

class Entity;
class WalkChar;
class WithLife;

// The aimed shot of the bishop and the messenger: the first user's shooter
// aims at the entity the HUD marks; one not in strafe mode shoots straight
// ahead; one in strafe mode at a living target aims at it, else lets its
// aim assistance choose within the range. A ray of that range then finds
// what it hits.
struct KindShot {
  Vector3 angles{0, 0, 0};
  Vector3 point{0, 0, 0};
  // The living entity hit, or null.
  WithLife* hit = nullptr;
};

// `bodyPitch`: straight shots take the body's pitch instead of the view's.
KindShot FireKindShot(WalkChar* shooter, float range, bool bodyPitch);
