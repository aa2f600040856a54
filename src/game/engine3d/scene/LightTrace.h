#pragma once
#include "game/global/Maths3D.h"

// Whether the world's collision blocks the line from an object to a light
// (the light choice's ray test); without a running world nothing does.
bool light_line_blocked(const Vector3& from, const Vector3& to);
