#pragma once

// Engine functions that relate the 3D scene to the game's 640 x 480 virtual
// screen, 2D viewports and clears in those units, debug lines, and the
// engine's high-resolution timer.

#include "game/global/GVar.h"
#include "game/global/Maths3D.h"
#include "platform/device/D3DTypes.h"

#include <cstdint>

// Multiplier of the timer frequency the screen timers read (0 turns the
// performance counter off).
extern GVarInt gvTimerFreqMult;

// The 2D virtual screen: 800 x 600 at program start, 640 x 480 once a world exists.
void SetVirtualScreen(float width, float height);
void GetVirtualScreen(float& width, float& height);

// Projects a world point; visible when inside the view. A point outside lands
// on the screen edge in its direction. Depth receives 1 / w when visible.
bool WorldToScreen(const Vector3& point, float* screen, float* depth);
// The point's direction on the ellipse inscribed in the screen (markers).
void WorldToScreenEdge(const Vector3& point, float* screen);
void SetViewport2D(float x, float y, float width, float height);
void ResetViewport2D();
void ClearRect2D(float x, float y, float width, float height, bool clearColor, D3DCOLOR color);
void SetDebugTransform(const Matrix4& matrix, bool applyNow);
void DebugLine3D(const Vector3& from, const Vector3& to, D3DCOLOR color);
bool TimerQPCounter(int64_t* out);
// With no output the frequency is logged instead.
bool TimerQPFreq(int64_t* out);
bool WildcardMatch(const char* name, const char* pattern, bool ignoreCase);
