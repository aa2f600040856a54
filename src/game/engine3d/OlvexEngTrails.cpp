/*
 * Wraps one engine trail that the handle owns: calls go straight to it, either through its methods
 * or by writing its fields. The trail is created in the constructor and deleted in the destructor,
 * so the calls between do not test for null. The two Bezier helpers share no state with it and
 * work as a pair: BezierPrepare weights the control points once, then BezierPoint evaluates the
 * curve from them for each t.
 */
#include "game/engine3d/OlvexEngTrails.h"

#include "game/engine3d/fx/Trails.h"
#include "game/global/Check.h"

#include <cmath>

CEngTrails::CEngTrails() : trailsys(new CTrailSys) { CheckText(trailsys, "trailsys"); }

CEngTrails::~CEngTrails() {
  trailsys->Reset();
  delete trailsys;
}

void CEngTrails::SetSegments(int capacity) { trailsys->SetSegments(capacity); }
void CEngTrails::SetVisibleSegments(int n) { trailsys->SetVisibleSegments(n); }
int CEngTrails::GetSegments() const { return trailsys->m_wMaxTrails; }
void CEngTrails::SetDrawMode(int mode) { trailsys->mode = static_cast<unsigned char>(mode); }
// Only the low eight bits are kept, so 256 reads back as 0.
void CEngTrails::SetTransparency(int value) { trailsys->transparency = static_cast<unsigned char>(value); }
int CEngTrails::GetTransparency() const { return trailsys->transparency; }
void CEngTrails::SetFade(bool on) { trailsys->fade = on ? 1 : 0; }
void CEngTrails::SetPremultAlpha(bool on) { trailsys->premultiplied = on ? 1 : 0; }
void CEngTrails::SetSmooth(bool on) { trailsys->smooth = on ? 1 : 0; }
void CEngTrails::SetColor(uint32_t color) { trailsys->defaultColor = color; }
void CEngTrails::SetPointWidth(float width) { trailsys->pointWidth = width; }

void CEngTrails::SetWidth(float tail, float head) {
  trailsys->tailWidth = tail;
  trailsys->headWidth = head;
}

void CEngTrails::SetTexture(int slot) { trailsys->SetTexture(slot); }
void CEngTrails::SetTexOffset(float u, float v) { trailsys->SetTexOffset(u, v); }
void CEngTrails::SetTexScale(float u, float v) { trailsys->SetTexScale(u, v); }
void CEngTrails::SetTexRepeat(float repeat, float second) { trailsys->SetTexRepeat(repeat, second); }
void CEngTrails::SetFacing(float x, float y, float z, int mode) { trailsys->SetFacing(x, y, z, mode); }
void CEngTrails::AddPoint(const Vector3& p) { trailsys->AddPoint(p.x, p.y, p.z); }
void CEngTrails::AddPointColor(const Vector3& p, uint32_t color) { trailsys->AddPointColor(p.x, p.y, p.z, color); }

void CEngTrails::AddPointFull(const Vector3& p, float width, uint32_t color) {
  trailsys->AddPointFull(p.x, p.y, p.z, width, color);
}

void CEngTrails::SetHeadPos(const Vector3& p) { trailsys->SetHeadPos(p.x, p.y, p.z); }
void CEngTrails::SetHeadPosColor(const Vector3& p, uint32_t color) { trailsys->SetHeadPoint(p.x, p.y, p.z, color); }

void CEngTrails::SetHeadValues(const Vector3* position, const float* width, const uint32_t* color) {
  trailsys->SetHeadValues(position, width, color);
}

void CEngTrails::SetPoint(int back, const Vector3* position, const float* width, const uint32_t* color) {
  trailsys->SetPoint(back, position, width, color);
}

void CEngTrails::SetPointColor(int back, uint32_t color) { trailsys->SetPoint(back, nullptr, nullptr, &color); }

void CEngTrails::RemoveTail() {
  CTrailSys* t = trailsys;
  // An empty trail leaves here, so the count never drops below zero.
  if (t->count == 0) return;
  if (--t->count == 0) t->SetActive(false);
}

void CEngTrails::Reset() { trailsys->Reset(); }

// Zeroes the count and both positions but leaves the active flag alone, which is what sets it
// apart from Reset.
void CEngTrails::Clear() { trailsys->count = trailsys->next = trailsys->newest = 0; }

bool CEngTrails::IsActive() const { return trailsys->active != 0; }

void CEngTrails::CopyFrom(const CEngTrails* from) {
  CheckText(from, "from");
  CheckText(from->trailsys, "from->trailsys");
  trailsys->CopyFrom(from->trailsys);
}

void CEngTrails::BezierPrepare(int n, const Vector3* control, Vector3* weighted) {
  // Each coefficient is built from the one before: for n = 4 they run 1, 3, 3 * 2 / 2 = 3, 3 * 1 /
  // 3 = 1. Multiplying before dividing keeps the integer division exact.
  long long c = 1;
  for (int i = 0; i < n; ++i) {
    if (i == 1) c = n - 1;
    else if (i > 1) c = c * (n - i) / i;
    weighted[i].Scale(control[i], static_cast<float>(c));
  }
}

void CEngTrails::BezierPoint(int n, const Vector3* weighted, Vector3* out, float t) {
  // Cleared before the points are read, so `out` must not lie inside `weighted`.
  out->Set(0, 0, 0);
  float tPower = 1.0f;
  for (int i = 0; i < n; ++i, tPower *= t) {
    // The binomial factor is already in `weighted`. For n = 3 and t = 0.5 each k is 0.25, and the
    // coefficients 1, 2, 1 bring the sum to 1. At t = 1 only the last point counts, since pow(0,
    // 0) is 1.
    const float k = tPower * std::pow(1.0f - t, static_cast<float>(n - 1 - i));
    out->x += weighted[i].x * k;
    out->y += weighted[i].y * k;
    out->z += weighted[i].z * k;
  }
}
