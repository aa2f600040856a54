/*
 * Runs a timed scan from one clock that Update advances by the frame time and Release sets back to
 * zero. Update finds the scanned body through the dtritus link, takes a point on its torso node,
 * and builds the light column and the ribbons around that point. Body vertices are sampled at a
 * limited rate, and Shed turns those near a ribbon's height into particles. The glow system is
 * shared by the column's seven slots and the shed glows. Attach has to bind the particle systems
 * and set up the ribbons before Update draws with them.
 */
#include "game/world/FX/Scenes/SceneBishops.h"

#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"

#include <cmath>

namespace {

constexpr unsigned kScanGlowRamp[9] = {0x405AFF5A, 0x4B4BFF4B, 0x603CE63C, 0x7023AB23, 0x80264B26,
                                   0xA40D380D, 0xC0051E05, 0xFF000000, 0xFF000000};
constexpr unsigned kScanDataRamps[2][9] = {
    {0x4080FF80, 0x4B6EFF6E, 0x605AE65A, 0x703CAB3C, 0x80234B23, 0xA40A380A, 0xC0051E05, 0xFF000000, 0xFF000000},
    {0x4040FF40, 0x4B32FF32, 0x6028E628, 0x701EAB1E, 0x80144B14, 0xA40A380A, 0xC0051E05, 0xFF000000, 0xFF000000},
};

} // namespace

void cFXSceneBishops::Attach(PoolObject* object) {
  if (!BindParticles(object, dataCodec, "Dummy01") || !BindSlots(object, glow, "Dummy02", 7)) return;
  for (CEngTrails& r : ribbons) {
    r.SetSegments(31);
    r.SetTexture(11);
    r.SetDrawMode(3);
  }
  sampling = 0;
  torso = Vector3{0, 0, 0};
}

void cFXSceneBishops::Release(PoolObject*) {
  clock = 0;
  scene.Unlink();
  dtritus.Unlink();
  for (CEngTrails& r : ribbons) r.Reset();
  dataCodec.KillAll();
  glow.KillAll();
  sampling = 0;
  torso = Vector3{0, 0, 0};
}

void cFXSceneBishops::Update(PoolObject* object, float) {
  lastPairs = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  PlaceAtScene(object, entity);
  const float dt = FXFrameTime();
  // Read before FindNamed, which can fill the link. The node is then looked up when a body is
  // newly linked, and masterNode is kept while the link holds.
  const bool had = dtritus.Get() != nullptr;
  Obj* body = FindNamed(dtritus, "BishopsDtritus");
  if (body && !had) {
    masterNode = body->GetModel()->HasModel() ? body->GetModel()->FindNode("R_Detritus_Tronco") : -1;
    if (masterNode < 0) {
      if (FirstNotice("bishops:tronco"))
        LogError("ERROR : Bishops scene: the Dtritus model has no node R_Detritus_Tronco; it is not scanned\n");
      // With the link dropped, had is false on the next update, so the lookup is tried again and a
      // model that has the node can still be accepted.
      dtritus.Unlink();
      body = nullptr;
    }
  }
  clock += dt;
  float d;
  if (!body || !FXInRange(clock, 5.2f, 9.7f, &d)) return;
  CEngModel& model = *body->GetModel();
  const float radius = body->GetRadius();
  model.GetRandomVerticesEx(&torso, nullptr, nullptr, 1, 0, nullptr, masterNode, nullptr);
  sampling += dt;
  const float c = 0.7f * radius;
  Column(d, c);
  Vector3 samples[kSamples];
  // Vertices are fetched once more than 0.02 s has gathered. Shed runs under this same flag, so
  // the array is not read on updates that leave it unfilled.
  const bool sample = sampling > 0.02f;
  if (sample) model.GetRandomVerticesEx(samples, nullptr, nullptr, kSamples, -1, nullptr, -1, nullptr);
  const float h = 1.8f * radius, w = 3.5f * radius;
  Vector3 angles;
  object->model.GetAngles(angles);
  for (int j = 0; j < kRibbons; ++j) {
    CEngTrails& ribbon = ribbons[j];
    float u;
    // The last ribbon, j = 11, runs from 3.3 s to 4.45 s, just inside the 4.5 s window. The return
    // value is ignored: at u = 0 or 1, v is 255 and the ribbon is reset below.
    FXInRange(clock - 5.2f, 0.3f * j, 0.3f * j + 1.15f, &u);
    const float y = (2 * u - 1) * h;
    const int v = static_cast<int>(std::fabs(2 * u - 1) * 255);
    ribbon.SetTransparency(v);
    if (v >= 255) {
      ribbon.Reset();
      continue;
    }
    ribbon.Clear();
    ribbon.SetFacing(torso.x, torso.y + 500, torso.z, 1);
    const float u0 = 2 * F(), v0 = 2 * F();
    ribbon.SetTexOffset(u0, v0);
    ribbon.SetTexRepeat(2, 2);
    for (int m = 0; m < 15; ++m) {
      const float k = 15.0f * m - 105;
      // Green peaks at 127 in the middle row (m = 7) and falls to 22 at the outer rows, which
      // softens the band's edges.
      const unsigned color = 0x80200020u | static_cast<unsigned>(127 - 15 * std::abs(m - 7)) << 8;
      ribbon.AddPointFull(Sum(torso, Turned(Vector3{0, y + 0.1f * k, -w / 2}, angles)), w, color);
      ribbon.AddPointFull(Sum(torso, Turned(Vector3{0, y + 0.1f * k, w / 2}, angles)), w, color);
    }
    if (v < 140 && sample) Shed(samples, torso.y + y);
  }
  if (sample) sampling = 0;
}

// The sprites hang down from 4c above the torso, and e stretches their spacing while g is the
// transparency byte. At d = 0.1, e is 0.5 and g is 191, so the lowest sprite sits 0.2c below the
// torso; fully stretched it reaches 4.4c below.
void cFXSceneBishops::Column(float d, float c) {
  float e;
  int g;
  if (d < 0.2f) {
    e = 5 * d;
    g = 255 - static_cast<int>(640 * d);
  } else if (d <= 0.9f) {
    e = 1;
    g = 128;
  } else if (d < 1) {
    e = 1 - 10 * (d - 0.9f);
    g = 128 + static_cast<int>(1280 * (d - 0.9f));
  } else {
    e = 0;
    g = 255;
  }
  for (int j = 0; j < 7; ++j) {
    const Vector3 at{torso.x, torso.y + 4 * c - 1.4f * j * e * c, torso.z};
    SetParticleChecked(glow, j, at, 5 * c, static_cast<unsigned>(g) << 24 | 0x101080, 2, 0);
  }
}

// Takes the first samples within 8 units of the cut height, up to the pair limit, and emits a glow
// on the vertex and a data particle at the same x and z, accelerated upwards.
void cFXSceneBishops::Shed(const Vector3* samples, float cut) {
  int pairs = 0;
  for (int q = 0; q < kSamples && pairs < kPairsPerRibbon; ++q) {
    const Vector3& p = samples[q];
    if (!(std::fabs(p.y - cut) < 8)) continue;
    ++pairs;
    glow.BirthRate = 0;
    SceneShot g;
    g.pos = p;
    g.life = 0.12f + F() * 0.02f;
    g.sizeIni = 8 + 2 * F();
    g.sizeEnd = 40 + 5 * F();
    g.sizeLife = 0.22f + F() * 0.02f;
    g.rot = RandomAngle();
    g.rotVar = Spread(0.7853982f);
    g.spriteIni = g.spriteEnd = 5;
    SceneEmit(glow, g, kScanGlowRamp, 0);
    dataCodec.BirthRate = 0;
    SceneShot s;
    s.pos = Vector3{p.x, cut + 40 * F() - 20, p.z};
    s.acc = Vector3{0, 1500, 0};
    s.life = 0.14f + F() * 0.04f;
    s.sizeIni = 4 + F();
    s.sizeEnd = 7 + F();
    s.sizeLife = 0.2f + F() * 0.1f;
    s.spriteIni = s.spriteEnd = Random15() % 8;
    SceneEmit(dataCodec, s, RampOfPair(kScanDataRamps), 0);
  }
  lastPairs += pairs;
}

namespace {
const EffectRegistration g_cFXSceneBishopsEffect(101, MakeEffect<cFXSceneBishops>);
} // namespace
