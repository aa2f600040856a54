#pragma once

// Debug wire shapes for game code (AI, paths, logic): drawn through the
// engine's debug line, in the identity frame or (forms ending in M) in the
// given matrix's frame. Colours are 0xRRGGBB.

#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

void DebugLine(const Vector3& from, const Vector3& to, D3DCOLOR color);
void DebugTriangle(const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color);
void DebugTriangleM(const Matrix4& m, const Vector3& a, const Vector3& b, const Vector3& c, D3DCOLOR color);
// X red, Y green, Z blue, each 2h long through the point.
void DebugAxesM(const Matrix4& m, const Vector3& point, float h);
void DebugBox(const Vector3& min, const Vector3& max, D3DCOLOR color);
void DebugBoxM(const Matrix4& m, const Vector3& min, const Vector3& max, D3DCOLOR color);
// Horizontal divisions 0 take the vertical ones; vertical above 1,
// horizontal 2 to 31 (else the program ends).
void DebugSphere(const Vector3& centre, float radius, D3DCOLOR color, int vertical, int horizontal);
void DebugSphereM(const Matrix4& m, const Vector3& centre, float radius, D3DCOLOR color, int vertical,
                  int horizontal);

// Every line of these shapes goes to the sink instead of the renderer while
// one is set (null gives them back); tests read what a debug view draws.
using DebugLineSink = void (*)(const Vector3& from, const Vector3& to, D3DCOLOR color);
void SetDebugLineSink(DebugLineSink sink);
