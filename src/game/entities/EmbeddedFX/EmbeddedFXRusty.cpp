/*
 * Animates a character's spark bursts, jumping arcs and chest glows. Attach binds the particle
 * sets and places the chest glows once; Update doesn't touch them again. Each visible frame,
 * Update counts sparkTimer_ down to Burst and steps every arc through its own life_ and delay_,
 * calling DrawArc while life remains. An arc owns one trail and four slots of arcGlow_, so
 * ResetArcs clears both together when the model goes out of view or the effect is switched off.
 * Update reads owner_ unchecked, so Attach must come first.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXRusty.h"

#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/WithLife.h"
#include "game/global/GVar.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"

#include <algorithm>

GVarString gvFXRustyChispasSound("FXRustyChispasSound", 0, "FXRustyChispasSound",
                                 "Rusty efecto de chispas sound name");
GVarFloat gvFXRustyChispasSoundVol("FXRustyChispasSoundVol", 0, 1.0f, "Rusty efecto de chispas sound volume");

namespace {

// Flashes use the first ramp; each spark picks one of the three at random.
constexpr unsigned kRustySparkRamps[3][9] = {
    {0x809696FF, 0x20D2D2FF, 0x406E6EE6, 0x803737BE, 0x96191996, 0xA4030378, 0xC000006E, 0xFF000032, 0xFF000000},
    {0x80D2D2FF, 0x209696FF, 0x406411E1, 0x803232B4, 0x961E1E55, 0xA40A0A2D, 0xC0050519, 0xFF00000A, 0xFF000000},
    {0x80D2D2FF, 0x205A5AFF, 0x401111E6, 0x800D0DAB, 0x9608084C, 0xA4030338, 0xC000001E, 0xFF00000A, 0xFF000000}};

// n(X): the direction from the model's origin to X, X itself at the origin.
Vector3 RustyOutward(const Vector3& x, const Vector3& origin) {
  Vector3 n = x - origin;
  if (n.LengthSq() > 0) n.Normalize(n);
  return n;
}

} // namespace

bool EmbeddedFXRusty::Start() {
  for (int i = 0; i < kArcs; ++i) {
    life_[i] = 0;
    trails_[i].SetSegments(10);
    trails_[i].SetSmooth(true);
    trails_[i].SetColor(0xC0C0FF);
    trails_[i].SetTexture(3);
    trails_[i].SetWidth(1, 1);
    trails_[i].SetFade(false);
  }
  return true;
}

void EmbeddedFXRusty::Stop() {
  frontGlowIndex_ = backGlowIndex_ = sparksIndex_ = -1;
  frontGlow_.Unbind();
  backGlow_.Unbind();
  sparks_.Unbind();
}

void EmbeddedFXRusty::Enable(bool active) {
  if (!active) ResetArcs();
}

void EmbeddedFXRusty::ResetArcs() {
  for (CEngTrails& t : trails_) t.Reset();
  arcGlow_.KillAll();
}

bool EmbeddedFXRusty::Attach(WithLife* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXRusty";
  if (!HasEffectModel(model, who) ||
      !sparks_.Bind(model, "DR_Mecanico_ColetaChispas", who, &sparksIndex_, false) ||
      !frontGlow_.Bind(model, "DR_Mecanico_PechoGlowA", who, &frontGlowIndex_, false) ||
      !backGlow_.Bind(model, "DR_Mecanico_PechoGlowB", who, &backGlowIndex_, false))
    return false;
  // Eight slots sit on the corners of a box: slot 5 gives x 10, y -8, z 10.
  for (FXParticles* plate : {&frontGlow_, &backGlow_})
    for (int i = 0; i < 8; ++i)
      plate->Place(i, -10.0f + 20 * (i / 4), -8.0f + 4 * ((i / 2) % 2), -10.0f + 20 * (i % 2), 75, 0xE6F7D255, 2);
  if (!arcGlow_.Bind(model, "DF_GlowLighting", who, &arcGlowIndex_)) return false;
  // The order matters: DrawArc runs from entry 0 through entry 1 to entry 2, so the C node comes
  // in the middle.
  static constexpr const char* kLightingNodes[3] = {"DF_LightingA", "DF_LightingC", "DF_LightingB"};
  for (int i = 0; i < 3; ++i) {
    lightingNode_[i] = FindEffectNode(model, kLightingNodes[i], who);
    if (lightingNode_[i] < 0) return false;
  }
  return true;
}

void EmbeddedFXRusty::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  // Returning here also freezes the spark and arc timers while the model is hidden.
  if (!model->IsVisiblePlain()) {
    if (wasVisible_) ResetArcs();
    wasVisible_ = false;
    return;
  }
  wasVisible_ = true;
  sparkTimer_ -= dt;
  if (sparkTimer_ <= 0) Burst();
  for (int i = 0; i < kArcs; ++i) {
    if (life_[i] <= 0) {
      // Life and delay are drawn together, then spent one after the other: 0.2 and 0.3 show the
      // arc for 0.2 s and hide it for 0.3 s. Drawing starts on the next frame.
      if (delay_[i] <= 0) {
        life_[i] = 0.18f + 0.17f * FXU();
        delay_[i] = 0.1f + 0.55f * FXU();
      } else {
        delay_[i] -= dt;
      }
      continue;
    }
    life_[i] -= dt;
    if (life_[i] > 0) DrawArc(i, model);
    // Tested again after the subtraction, so the arc is cleared once, on the frame it runs out;
    // arc 2 frees slots 8 to 11.
    if (life_[i] <= 0) {
      trails_[i].Reset();
      for (int k = 0; k < 4; ++k) arcGlow_.Kill(4 * i + k);
    }
  }
}

void EmbeddedFXRusty::Burst() {
  sparkTimer_ = 0.1f + 0.7f * FXU();
  FXParticles& p = sparks_;
  struct Flash {
    float sizeIni, sizeIniVar, sizeEnd, sizeEndVar, life;
    int sprite;
  };
  static constexpr Flash kFlashes[2] = {{10, 10, 70, 10, 0.18f, 2}, {4, 2, 25, 5, 0.16f, 1}};
  for (const Flash& f : kFlashes) {
    p.StillEmission();
    p.SizeIni = f.sizeIni + f.sizeIniVar * FXU();
    p.SizeEnd = f.sizeEnd + f.sizeEndVar * FXU();
    p.SizeLife = 0.15f;
    p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(f.sprite);
    p.LifeTime = f.life + 0.02f * FXU();
    p.EmitRamped(kRustySparkRamps[0], true);
  }
  const int sparks = static_cast<int>(4 * (FXU() + 1));
  p.SetSparks(true);
  for (int s = 0; s < sparks; ++s) {
    const unsigned* ramp = kRustySparkRamps[Random15() % 3];
    Vector3 d;
    RandomDirection(d);
    p.InitPosMin = p.InitPosMax = d * (2 + 3 * FXU());
    const Vector3 v = d * (120 + 430 * FXU());
    p.InitVelMin = p.InitVelMax = v;
    // A fifth of the velocity is added as acceleration, and y gets a further -950 that bends the
    // sparks downward.
    p.InitAccMin = p.InitAccMax = Vector3{0.2f * v.x, 0.2f * v.y - 950, 0.2f * v.z};
    const float stagger = 0.03f * FXU();
    p.LifeTime = 0.15f + 0.25f * FXU();
    p.SizeLife = 1;
    p.RotIni = p.RotEnd = p.RotVar = 0;
    p.SizeIni = p.SizeEnd = 15 + 20 * FXU();
    p.SpriteEnd = 68;
    p.SparkVelScale = 1;
    p.SpriteIni = (Random15() & 1) ? 66 : 65;
    p.SparkMaxSize = 0.3f + 0.7f * FXU();
    p.EmitRamped(ramp, true, stagger + 0.03f);
  }
  // The next burst's flashes share this set and must be emitted with spark mode off.
  p.SetSparks(false);
  if (SoundSys) {
    Vector3 centre;
    owner_->GetCenterPos(centre);
    SoundSys->PlayAt(gvFXRustyChispasSound.Str(), centre, GainToMillibel(gvFXRustyChispasSoundVol));
  }
}

void EmbeddedFXRusty::DrawArc(int i, CEngModel* model) {
  // Opaque while more than 0.2 s remain, then fading: at 0.1 s left the value is 255 - 127 = 128.
  const int tr = 255 - static_cast<int>(255 * std::min(1.0f, 5 * life_[i]));
  Vector3 P, A, C, B;
  model->GetPos(P);
  model->GetRandomVerticesEx(&A, nullptr, nullptr, 1, -1, nullptr, lightingNode_[0], nullptr);
  model->GetRandomVerticesEx(&C, nullptr, nullptr, 1, -1, nullptr, lightingNode_[1], nullptr);
  model->GetRandomVerticesEx(&B, nullptr, nullptr, 1, -1, nullptr, lightingNode_[2], nullptr);
  Vector3 d[3];
  for (Vector3& v : d) RandomDirection(v);
  // The ends stay exactly on the picked vertices, where the glows are placed; only the three inner
  // points are pushed outward and shaken.
  const Vector3 control[5] = {A, A + RustyOutward(A, P) * (4 + 2 * FXU()) + d[0] * (2 * (FXU() + 1)),
                              C + RustyOutward(C, P) * (2 * (FXU() + 1)) + d[1] * (2 + 4 * FXU()),
                              B + RustyOutward(B, P) * (4 + 2 * FXU()) + d[2] * (2 * (FXU() + 1)), B};
  LayArc(trails_[i], tr, control, 5, 0x108080FF, [](int s, int last, Vector3& p) {
    const float w = 2 + FXU();
    if (s == 0 || s == last) return 2 * w;
    p.AddTo(ArcJitter(0.5f + 2 * FXU()));
    return w;
  });
  // Clamping keeps the sum inside the top byte: 200 + 96 = 296 would be cut to 40 by the shift and
  // turn the glow more opaque.
  const unsigned outer = static_cast<unsigned>(std::min(255, tr + 96)) << 24 | 0x6060FF;
  const unsigned inner = static_cast<unsigned>(std::min(255, tr + 6)) << 24 | 0xA4A4FF;
  arcGlow_.Place(4 * i, A, 50, outer, 5);
  arcGlow_.Place(4 * i + 1, A, 10, inner, 1);
  arcGlow_.Place(4 * i + 2, B, 50, outer, 5);
  arcGlow_.Place(4 * i + 3, B, 10, inner, 1);
}
