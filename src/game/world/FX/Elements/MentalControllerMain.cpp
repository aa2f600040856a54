#include "game/global/Random.h"
#include "game/world/FX/Elements/MentalControllers.h"
#include "game/world/MapElementSightings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using namespace element_fx;

cFXMentalControllerMain* MentalControllerMainFX = nullptr;

namespace {

// Source and destination slots of the eight streams.
constexpr int kMentalStreamEnds[8][2] = {{cFXMentalControllerMain::kTop, 8}, {8, 7}, {7, 6}, {6, 5},
                                   {5, 4}, {4, 3}, {0, 1}, {1, 2}};
constexpr float kMentalTubeOffsets[8][2] = {{0, 0}, {0.25f, 0}, {0.5f, 0}, {0.75f, 0},
                                      {0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}};

unsigned RedTripColor() {
  const unsigned g = 24 + Random15() % 64;
  const unsigned r = 220 + Random15() % 32;
  const unsigned b = 24 + Random15() % 64;
  return ColorWord(0, r, g, b);
}
unsigned BlueTripColor() {
  const unsigned g = 128 + Random15() % 48;
  const unsigned r = 128 + Random15() % 32;
  return ColorWord(0, r, g, 255);
}
unsigned ByteOfFraction(float g) { return static_cast<unsigned>(255 * g); }
// c ? a : b by the bits, never by a branch.
float SelectFloat(bool c, float a, float b) {
  std::uint32_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  const std::uint32_t mask = 0u - static_cast<std::uint32_t>(c);
  const std::uint32_t bits = (ia & mask) | (ib & ~mask);
  float out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

} // namespace

cFXMentalControllerMain::cFXMentalControllerMain(const char* kind, const Vector3& position, const Vector3& angles)
    : FXElement(kind, position, angles) {}

cFXMentalControllerMain::~cFXMentalControllerMain() {
  if (MentalControllerMainFX == this) MentalControllerMainFX = nullptr;
  for (CEngTrails& t : inner) t.Reset();
  for (CEngTrails& t : outer) t.Reset();
  for (CEngTrails& t : topTrails) t.Reset();
  data.Detach();
  glow.Detach();
}

void cFXMentalControllerMain::StreamEnds(int stream, int* source, int* destination) {
  *source = kMentalStreamEnds[stream][0];
  *destination = kMentalStreamEnds[stream][1];
}

bool cFXMentalControllerMain::Init() {
  if (!NeedRoot() || !NeedSystem(data, "DF_DataFluid", kData, 7) || !NeedSystem(glow, "DF_TubeGlow", 50 + kRising, 6)) return true;
  GetPos(top);
  top.y += 350;
  for (int i = 0; i < kTubes; ++i) {
    for (CEngTrails* t : {&inner[i], &outer[i]}) {
      t->SetSegments(31);
      t->SetDrawMode(3);
      t->SetFacing(0, 1, 0, 0);
    }
    inner[i].SetTexture(13);
    inner[i].SetTexScale(0.25f, 0.5f);
    if (i < 8) inner[i].SetTexOffset(kMentalTubeOffsets[i][0], kMentalTubeOffsets[i][1]);
    outer[i].SetTexture(14);
    outer[i].SetTexScale((1 + F()) * 3, 1.0f);
  }
  for (int i = 0; i < 2; ++i) {
    CEngTrails& t = topTrails[i];
    t.SetSegments(31);
    t.SetDrawMode(3);
    t.SetFacing(top.x, top.y, top.z, 1);
    t.SetTexture(12);
    t.SetTexOffset(i * 0.5f, i * 0.5f);
    t.SetTexScale(1.0f, 0.5f);
  }
  for (Data& d : trips) {
    d.u = 10;
    d.color = BlueTripColor();
  }
  for (int j = 0; j < kRising; ++j) {
    Rising& r = rising[j];
    r.phase = F() - 1;
    r.speed = 0.8f + F() * 0.2f;
    r.side = j % 2;
    const unsigned g = 215 + Random15() % 32;
    const unsigned red = 128 + Random15() % 32;
    const unsigned b = 128 + Random15() % 64;
    r.color = ColorWord(0, red, g, b);
  }
  ready_ = true;
  // It shows by its controllers or by the eye's distance, not by its own model.
  worksUnseen_ = true;
  return true;
}

bool cFXMentalControllerMain::SetController(int index, MapElement* element) {
  if (index < 0 || index >= kSlots || !element || !element->Model().HasModel()) return false;
  controllers[index] = element;
  controllerSeen_ = true; // look at the slots in the next update
  return true;
}

void cFXMentalControllerMain::SetPhase(int value) {
  phase = value;
  for (int s = 0; s < kStreams; ++s) levels[s] = phase == 4 || (phase == 3 && s < 4) ? 1.0f : 0.0f;
}

bool cFXMentalControllerMain::Visible(int slot) const {
  // The controllers come after the main element in the list, so they have
  // updated in this frame before it.
  return slot >= 0 && controllers[slot] && controllers[slot]->WasSeen();
}

void cFXMentalControllerMain::Deactivate() {
  model_.Disable();
  for (CEngTrails& t : inner) t.Reset();
  for (CEngTrails& t : outer) t.Reset();
  for (CEngTrails& t : topTrails) t.Reset();
  data.KillAll();
  for (Data& d : trips) d.lit = false;
  glow.KillAll();
  active = false;
}

bool cFXMentalControllerMain::EyeNear() const {
  const Vector3 eye = ElementEye();
  const float dx = eye.x - top.x, dz = eye.z - top.z;
  return dx * dx + dz * dz < 16000000.0f;
}

void cFXMentalControllerMain::Update(float dt) {
  // Most frames of a level find it hidden, its controllers out of sight since
  // the last look and the eye far: they return here, before any other work.
  if (!active && !controllerSeen_ && sightings_ == g_MapElementSightings && !EyeNear()) return;
  UpdateInSight(dt);
}

void cFXMentalControllerMain::UpdateInSight(float dt) {
  if (!controllers[0] || !ready_) return;
  // A controller comes into sight only by an update that finds it seen: with
  // none since a look that found them all out of sight, they still are.
  bool seen = false;
  if (controllerSeen_ || sightings_ != g_MapElementSightings) {
    sightings_ = g_MapElementSightings;
    for (const MapElement* c : controllers) seen |= c != nullptr && c->WasSeen();
    controllerSeen_ = seen;
  }
  if (!seen) seen = EyeNear();
  if (!seen) {
    if (active) Deactivate();
    return;
  }
  model_.Enable();
  active = true;
  const float h = dt * activityFactor;
  if (phase < 5) Streams(h);
  if (phase >= 2 && phase <= 4) {
    GlowColumn(h);
    RisingGlows(h);
  }
}

void cFXMentalControllerMain::Streams(float h) {
  for (int i = 0; i < kTubes; ++i) {
    inner[i].Clear();
    outer[i].Clear();
  }
  // Trips move on or start afresh in particle order, the order of their
  // draws. A trip started in this update is not drawn in it.
  bool drawn[kData];
  for (int k = 0; k < kData; ++k) {
    Data& d = trips[k];
    if (d.u > 1 || d.u == -1) {
      NewTrip(d, k);
      drawn[k] = false;
      continue;
    }
    d.u += d.tripTime > 0 ? h / d.tripTime : 0;
    drawn[k] = d.shown;
  }
  // Each trip is at its own random point of its way: rather than branch on
  // where (a guess the processor would miss for every other trip), the tube
  // sections are drawn with values selected either way, and the particles
  // are sorted into the three lists of what becomes of them. Tube sections
  // keep particle order; particles are independent of one another.
  TripParticles lists;
  for (int k = 0; k < kData; ++k)
    if (drawn[k]) DrawTubes(trips[k], k, lists);
  for (int i = 0; i < lists.count[kTripUnseen]; ++i) {
    // Under way the particle is hidden: by the first update of that stretch,
    // the later ones find it so.
    const int k = lists.trips[kTripUnseen][i];
    Data& d = trips[k];
    if (d.lit) data.KillParticle(k);
    d.lit = false;
  }
  for (int i = 0; i < lists.count[kTripLeaving]; ++i) {
    // The fraction of u over [0, 0.4]: the particle shrinks at the start.
    const int k = lists.trips[kTripLeaving][i];
    Data& d = trips[k];
    d.lit = true;
    const float g = std::max(0.0f, d.u / 0.4f);
    data.SetParticle(k, d.start.x, d.start.y, d.start.z, (1 - g) * d.width * 10,
                     WithTransparency(d.color, static_cast<int>(ByteOfFraction(g))), 6, 0);
  }
  for (int i = 0; i < lists.count[kTripArriving]; ++i) {
    // The fraction of u over [0.8, 1]: the particle grows at the end.
    const int k = lists.trips[kTripArriving][i];
    Data& d = trips[k];
    d.lit = true;
    const float g = std::min(1.0f, (d.u - 0.8f) / (1.0f - 0.8f));
    data.SetParticle(k, d.end.x, d.end.y, d.end.z, g * d.width * 10,
                     WithTransparency(d.color, static_cast<int>(ByteOfFraction(g))), 6, 0);
  }
}

float cFXMentalControllerMain::SideOffset(int source, int destination) const {
  // The sign of the turn from the source's facing to the destination: to
  // its left -100, to its right +100, straight ahead or behind 0.
  Vector3 from, to, angles;
  controllers[source]->GetPos(from);
  controllers[destination]->GetPos(to);
  controllers[source]->GetAngles(angles);
  const Vector3 facing = Turned(Vector3{0, 0, 1}, angles);
  const Vector3 dir = Diff(to, from);
  const float turn = facing.x * dir.z - facing.z * dir.x;
  return turn > 0 ? 100.0f : turn < 0 ? -100.0f : 0.0f;
}

void cFXMentalControllerMain::NewTrip(Data& d, int k) {
  d.u = 0;
  d.tripTime = 0.3f + F() * 0.59999996f;
  d.width = 35 + F() * 25;
  d.stream = Random15() % kStreams;
  int source, destination;
  StreamEnds(d.stream, &source, &destination);
  bool red = activityFactor >= 2.92f;
  if (selected >= 0 && (selected == source || selected == destination) && Random15() % 2 == 1) red = true;
  d.color = red ? RedTripColor() : BlueTripColor();
  const float level = levels[d.stream];
  d.shown = F() < level;
  // A stream to an empty slot stays dark.
  const bool ends = (source == kTop || controllers[source]) && controllers[destination];
  if (!d.shown || !ends) {
    d.shown = false;
    d.lit = false;
    data.KillParticle(k);
    return;
  }
  Vector3 o;
  RandomBetween(o, Vector3{0, d.stream == 0 ? -350.0f : -450.0f, -625},
                Vector3{0, 400 - 850 * (1 - level), 525});
  o.y = static_cast<float>(static_cast<int>(o.y * 0.016666668f) * 60);
  o.z = static_cast<float>(static_cast<int>(o.z * 0.05f) * 20);
  const Vector3 lift{0, 275, 0};
  if (d.stream == 0) {
    Vector3 p8, a8;
    controllers[8]->GetPos(p8);
    controllers[8]->GetAngles(a8);
    d.end = Sum(Sum(p8, lift), Turned(Vector3{0, o.y, -600}, a8));
    const Vector3 dir = Dir();
    const float s = F() * 90;
    d.start = Vector3{top.x + s * dir.x, d.end.y, top.z + s * dir.z};
    d.shown = Visible(8) || FXIsVisible(top, 500, 0, nullptr, false);
  } else {
    const float q = SideOffset(source, destination);
    Vector3 ps, as, pd, ad;
    controllers[source]->GetPos(ps);
    controllers[source]->GetAngles(as);
    controllers[destination]->GetPos(pd);
    controllers[destination]->GetAngles(ad);
    d.start = Sum(Sum(ps, lift), Turned(Vector3{q, o.y, o.z}, as));
    d.end = Sum(Sum(pd, lift), Turned(Vector3{-q, o.y, o.z}, ad));
    d.shown = Visible(source) || Visible(destination);
  }
  d.vec = Diff(d.end, d.start);
  const float length = d.vec.Length();
  d.dir = length > 0 ? Scaled(d.vec, 1 / length) : d.vec;
}

// Built into the loop over the trips: a call for each of them costs about as
// much as the work around its four points.
[[gnu::always_inline]] inline void cFXMentalControllerMain::DrawTubes(const Data& d, int k, TripParticles& lists) {
  // All that the four points need is worked out before the first is added:
  // the calls then need not wait on the divisions in between.
  const float u = d.u;
  const Vector3 head = Plus(d.start, d.vec, u);
  const Vector3 tail = Plus(head, d.dir, -d.width);
  // 96, rising past u = 0.9 (where 1580 (u - 0.9) turns positive) to 255.
  const int top96 = std::clamp(96 + static_cast<int>(1580 * (u - 0.9f)), 96, 255);
  // The fraction of u over [0.2, 1], clamped; at or below 0.2 it is 0.
  const float rising = std::min(1.0f, (u - 0.2f) / (1.0f - 0.2f));
  const float g = SelectFloat(u <= 0.2f, 0.0f, rising);
  const float e = g * g * (3 - 2 * g);
  const int t = 96 + static_cast<int>(159 * e);
  const int fate = (u < 0.4f) * kTripLeaving + (u > 0.8f) * kTripArriving;
  lists.trips[fate][lists.count[fate]++] = k;
  CEngTrails& in = inner[k % kTubes];
  in.AddPointFull(tail, d.width, WithTransparency(d.color, top96));
  in.AddPointFull(head, d.width, WithTransparency(d.color, top96));
  CEngTrails& out = outer[k % kTubes];
  out.AddPointFull(d.start, d.width, WithTransparency(d.color, t));
  out.AddPointFull(head, d.width, WithTransparency(d.color, t));
}

void cFXMentalControllerMain::GlowColumn(float h) {
  if (phase == 4) pulseLeft = pulseLength;
  if (!(pulseLeft > 0)) {
    pulseLength = 0.15f + F() * 0.55f;
    pulseLeft = pulseLength;
    return;
  }
  pulseLeft -= h;
  if (!(pulseLeft > 0)) {
    glow.KillParticles(0, 40);
    return;
  }
  float i = 0.8f;
  if (phase != 4) {
    const float v = 0.2f * pulseLength;
    float g;
    if (FXInRange(pulseLeft, 0, v, &g)) {
      i = g * g * (2 - g);
    } else {
      FXInRange(pulseLeft, v, pulseLength, &g);
      i = 1 - g * g * (3 - 2 * g);
    }
  }
  const bool hot = selected >= 0 && selected <= 2;
  for (int n = 0; n < 40; ++n) {
    const float reach = F() * 50;
    const Vector3 p = Plus(Sum(top, Vector3{0, 100.0f * n - 275, 0}), Dir(), reach);
    float size = (1 + F()) * 390 * i;
    if (activityFactor > 1) size *= 1 + 0.2f * activityFactor;
    unsigned r, g, b;
    if (hot) {
      g = 32 + Random15() % 24;
      r = 220 + Random15() % 16;
      b = 16 + Random15() % 32;
    } else {
      g = 96 + Random15() % 24;
      r = 24 + Random15() % 16;
      b = 220 + Random15() % 32;
    }
    const unsigned t = static_cast<unsigned>(std::clamp(255 - 222 * i, 0.0f, 255.0f));
    glow.SetParticle(n, p.x, p.y, p.z, size, ColorWord(t, r, g, b), 2, 0);
  }
}

void cFXMentalControllerMain::RisingGlows(float h) {
  for (CEngTrails& t : topTrails) t.Clear();
  for (int j = 0; j < kRising; ++j) {
    Rising& r = rising[j];
    r.phase += h * r.speed;
    if (r.phase > 1) {
      r.phase = 0;
      const Vector3 d = Dir();
      const float reach = 75 + F() * 85;
      r.offset = Vector3{d.x * reach, 0, d.z * reach};
      glow.KillParticle(50 + j);
      if (selected >= 0 && selected <= 2) {
        const unsigned g = 24 + Random15() % 32;
        const unsigned b = 24 + Random15() % 32;
        r.color = ColorWord(0, 255, g, b);
      }
    }
    if (!(r.phase > 0 && r.phase <= 1)) continue;
    const float p = r.phase;
    const float y = top.y + 5300 * p - 800;
    const Vector3 base{top.x + r.offset.x, y, top.z + r.offset.z};
    int k = 0;
    if (p < 0.1f) k = static_cast<int>(128 * (1 - 10 * p));
    else if (p > 0.9f) k = static_cast<int>(1280 * (p - 0.9f));
    const int t = std::min(255, 128 + k);
    CEngTrails& trail = topTrails[r.side];
    trail.AddPointFull(Vector3{base.x, y - 300, base.z}, 90, WithTransparency(r.color, t));
    trail.AddPointFull(Vector3{base.x, y + 300, base.z}, 90, WithTransparency(r.color, t));
    const float size = (1.8f + F()) * 90;
    glow.SetParticle(50 + j, base.x, y + 250, base.z, size, r.color, 5, 0);
  }
}
