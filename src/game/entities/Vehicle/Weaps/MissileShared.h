#pragma once
#include "game/global/Maths3D.h"

// What the missile's files share: the refusal of values that are no number
// and the touch list that the InOut hit type reads.
namespace missile_detail {

constexpr int kTouchSlots = 4;

// False (logged) for a value that is not a finite number.
bool Finite(float value, const char* missile, const char* what);
bool Finite(const Vector3& value, const char* missile, const char* what);

// The entities one sphere query touched, shared by all missiles.
void ClearTouches();
void Touch(const char* entityName);
bool Touched(const char* entityName);
const char* TouchAt(int slot);

} // namespace missile_detail
