/*
 * Draws engine flames, glows and exhaust puffs for a three-engine model while its engine is on.
 * Attach binds the particle sets to numbered nodes and has to succeed before Update, which reads
 * owner_ without a check. SetEngine opens the gate that Start and Stop close. Update then places
 * glows and flames afresh each frame and hands each engine's position to Puffs, which keeps a
 * timer and a last position per engine so that its train fills the path between frames.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMoto.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/Obj.h"

#include <cstdio>

namespace {

constexpr unsigned kMotoPuffFirst0[9] = {0xFF54CDFF, 0x4050CDFF, 0x304ACDFF, 0x4046CDFF, 0x8040CDFF,
                                         0xC03CCDFF, 0xE136CDFF, 0xFF2CCDFF, 0xFF22CDFF};
constexpr unsigned kMotoPuffNext0[9] = {0x8054B9EB, 0x2050B9EB, 0x304AB4EB, 0x5240AFEB, 0xA42EAAEB,
                                        0xC026A5EB, 0xE120A0EB, 0xFF189BEB, 0xFF1096EB};
constexpr unsigned kMotoPuffFirst1[9] = {0xFFCD54FF, 0x40CD50FF, 0x30CD4AFF, 0x40CD46FF, 0x80CD40FF,
                                         0xC0CD3CFF, 0xE1CD36FF, 0xFFCD2CFF, 0xFFCD22FF};
constexpr unsigned kMotoPuffNext1[9] = {0x80B954EB, 0x20B950EB, 0x30B44AEB, 0x52AF40EB, 0xA4AA2EEB,
                                        0xC0A526EB, 0xE1A020EB, 0xFF9B18EB, 0xFF9610EB};
constexpr float kMotoFlameStep[6] = {50, 60, 70, 85, 100, 120};
constexpr float kMotoFlameSize[6] = {350, 210, 180, 170, 160, 150};
constexpr unsigned kMotoFlameMain[6] = {0x2020FF, 0xDEFFFF, 0xD4FFFF, 0xC0FFFF, 0xA4FFFF, 0x80C0FF};
constexpr unsigned kMotoFlameSide[6] = {0xFF20FF, 0xFFDEFF, 0xFFD4FF, 0xFFC0FF, 0xFFA4FF, 0xC080FF};
// Transparency as a base and a spread: the flame adds a random number modulo the spread, so {222,
// 16} gives 222 to 237. Each pair must sum to at most 256 to stay within one byte.
constexpr int kMotoFlameTT[6][2] = {{222, 16}, {184, 48}, {174, 42}, {192, 32}, {200, 25}, {222, 16}};

bool BindNumbered(FXParticles& p, CEngModel* model, const char* format, int number, int* index) {
  char node[32];
  std::snprintf(node, sizeof node, format, number);
  return p.Bind(model, node, "EmbeddedFXMoto", index);
}

} // namespace

bool EmbeddedFXMoto::Start() {
  power_ = 1.0f;
  intensity_ = 0;
  for (float& t : puffTime_) t = 0;
  engineOn_ = false;
  return true;
}

// With engineOn_ cleared, Update returns before it touches the sets unbound here.
void EmbeddedFXMoto::Stop() {
  for (FXParticles& p : engines_) p.Unbind();
  for (FXParticles& p : lowerEngines_) p.Unbind();
  for (FXParticles& p : tubes_) p.Unbind();
  engineOn_ = false;
}

bool EmbeddedFXMoto::Attach(Obj* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  if (!HasEffectModel(model, "EmbeddedFXMoto")) return false;
  for (int i = 0; i < kEngines; ++i)
    if (!BindNumbered(engines_[i], model, "DF_MotorTrust_%02d", i + 1, &engineNode_[i])) return false;
  // Lower engines carry on the numbering of the three main ones: i + 4 asks for nodes 04 and 05.
  for (int i = 0; i < kLowerEngines; ++i)
    if (!BindNumbered(lowerEngines_[i], model, "DF_MotorTrust_%02d", i + 4, nullptr)) return false;
  for (int i = 0; i < kTubes; ++i)
    if (!BindNumbered(tubes_[i], model, "DF_EscapeTube_%02d", i + 1, nullptr)) return false;
  return true;
}

Vector3& EmbeddedFXMoto::GetEnginePos(Vector3& out) {
  CEngModel* model = owner_ ? owner_->GetModel() : nullptr;
  if (!model || !model->HasModel() || engineNode_[0] < 0) return out.Set(0, 0, 0);
  Vector3 angles;
  NodeTransform(model, engineNode_[0], out, angles, false);
  return out;
}

void EmbeddedFXMoto::SetEngine(float power, float secondIntensity) {
  power_ = power;
  intensity_ = secondIntensity;
  engineOn_ = true;
}

void EmbeddedFXMoto::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!engineOn_ || !model->HasModel()) return;
  // Sixteen slots form a 4 by 4 grid: x runs -12, -2, 8, 18 and y runs -11, -3, 5, 13.
  for (FXParticles& lower : lowerEngines_)
    for (int a = 0; a < 4; ++a)
      for (int b = 0; b < 4; ++b)
        lower.Place(4 * a + b, (a - 2) * 10.0f + 8, (b - 2) * 8.0f + 5, 10, 36 + 4 * FXU(),
                    Tinted(0xFF8010, 92 + Random15() % 92), 1);
  Vector3 t0, e0;
  NodeTransform(model, engineNode_[0], t0, e0, false);
  const Vector3 axis = Turned(Vector3{0, 0, 1}, e0);
  // The side puffs start at fixed offsets from the first node, turned with it, so the nodes of
  // engines 1 and 2 don't steer them.
  const Vector3 at[kEngines] = {t0, Vector3().Add(t0, Turned(Vector3{192, -40, -140}, e0)),
                                Vector3().Add(t0, Turned(Vector3{-192, -40, -140}, e0))};
  for (int e = 0; e < kEngines; ++e) {
    FXParticles& p = engines_[e];
    p.BirthRate = 0;
    // Full power gives 1.15 for the main engine and 0.75 for the others; zero power halves both.
    const float s = (power_ + 1) * 0.5f * (e == 0 ? 1.15f : 0.75f);
    const unsigned* colors = e == 0 ? kMotoFlameMain : kMotoFlameSide;
    // Each engine's flames lie along its own node's thrust axis.
    for (int n = 0; n < 6; ++n)
      p.Place(n, 0, 0, kMotoFlameStep[n], (kMotoFlameSize[n] + 20 * FXU()) * s,
              Tinted(colors[n], kMotoFlameTT[n][0] + Random15() % kMotoFlameTT[n][1]), 1);
    Puffs(e, at[e], axis, dt);
  }
}

void EmbeddedFXMoto::Puffs(int engine, const Vector3& at, const Vector3& axis, float dt) {
  puffTime_[engine] += dt;
  if (puffTime_[engine] <= 0.02f) return;
  FXParticles& p = engines_[engine];
  const unsigned* first = engine == 0 ? kMotoPuffFirst0 : kMotoPuffFirst1;
  const unsigned* next = engine == 0 ? kMotoPuffNext0 : kMotoPuffNext1;
  const Vector3 from = lastPuff_[engine];
  const float span = puffTime_[engine];
  // The time covered by the train so far. Steps of 3 to 6 ms put roughly five to ten puffs in a
  // 0.03 s span.
  float sum = 0;
  // A long frame emits a bounded train.
  for (int k = 0; k < 64 && (k == 0 || sum < span); ++k) {
    // Fraction of the way from the last position to the present one: 0.01 s into a 0.025 s span
    // gives 0.4.
    const float f = span > 0 ? sum / span : 0;
    const Vector3 place{from.x + (at.x - from.x) * f, from.y + (at.y - from.y) * f, from.z + (at.z - from.z) * f};
    p.StillEmission();
    p.InitPosMin = p.InitPosMax = Vector3().Sub(place, at);
    const float speed = (300 + 500 * power_) * (1 + intensity_);
    p.InitVelMin = p.InitVelMax = Vector3().Scale(axis, speed);
    p.SizeIni = (30 + 20 * power_) * (1 + intensity_);
    p.SizeEnd = p.SizeIni * (3 + FXU());
    p.SizeLife = 1;
    p.LifeTime = 0.3f + 0.2f * FXU();
    p.SpriteIni = static_cast<unsigned char>(9 + (Random15() & 1));
    p.SpriteEnd = 12;
    p.RotIni = kFXTwoPi * FXU();
    p.RotEnd = p.RotIni + kFXTwoPi * FXU() - 3.1415927f;
    p.EmitRamped(k == 0 ? first : next, false, 0.02f * FXU());
    sum += 0.003f + 0.003f * FXU();
  }
  // The train stands for the whole span, so the timer restarts at zero and no remainder is
  // carried.
  puffTime_[engine] = 0;
  lastPuff_[engine].Add(at, Vector3().Scale(axis, 75));
}
