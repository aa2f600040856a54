/*
 * Gives a mercenary a fixed glow, a shimmering light with rising bubbles, and puffs of smoke.
 * Attach binds the particle systems, places the glow, settles from the model's name whether there
 * is a pipe, and looks up the smoke setting; it has to run before Update. While the model is
 * visible, Update gathers frame time and calls Tick, which re-places the light, emits bubbles
 * through Bubble and leaves the puff to Smoke.
 */
#include "game/entities/EmbeddedFX/EmbeddedFXMercenary.h"

#include "game/actions/ActCtrl.h"
#include "game/engine3d/OlvexEngModel.h"
#include "game/entities/WithLife.h"
#include "game/global/GVar.h"
#include "game/world/FX/Chars/CharFXShared.h"

namespace {

// One of the two rows is picked at random for each bubble. The smoke rows below use the same
// colours with a higher top byte, so a change of hue belongs in both tables.
constexpr unsigned kMercenaryBubbleRamps[2][9] = {
    {0x30A0FF8C, 0x40A0FF8C, 0x4BA0FF8C, 0x5CA0FF8C, 0x80A0FF8C, 0xA4A0FF8C, 0xC4408037, 0xFF000000, 0xFF000000},
    {0x10C4FF80, 0x20C4FF64, 0x30BAFF5A, 0x5CAAFF46, 0x80A0FF32, 0xA496FF26, 0xC4408012, 0xFF000000, 0xFF000000}};
constexpr unsigned kMercenarySmokeRamps[2][9] = {
    {0xC8A0FF8C, 0xD2A0FF8C, 0xDEA0FF8C, 0xE6A0FF8C, 0xEEA0FF8C, 0xF5A0FF8C, 0xFA408037, 0xFF000000, 0xFF000000},
    {0xC8C4FF80, 0xD2C4FF64, 0xDEBAFF5A, 0xE6AAFF46, 0xEEA0FF32, 0xF596FF26, 0xFA408012, 0xFF000000, 0xFF000000}};

// The actions during which a mercenary makes no smoke.
bool MercenaryPausesSmoke(cActCtrl* actions) {
  for (const char* action : {"Drink", "Cheer", "Relax0", "Relax1", "TalkHappy"})
    if (actions->IsPlaying(action)) return true;
  return false;
}

// A random direction with its height scaled by 0.8.
Vector3 FlatterDirection() {
  Vector3 r;
  RandomDirection(r);
  r.y *= 0.8f;
  return r;
}

} // namespace

bool EmbeddedFXMercenary::Start() {
  tickTimer_ = 0;
  return true;
}

void EmbeddedFXMercenary::Stop() {
  glowIndex_ = bubblesIndex_ = -1;
  glow_.Unbind();
  bubbles_.Unbind();
}

bool EmbeddedFXMercenary::Attach(WithLife* owner) {
  owner_ = owner;
  CEngModel* model = owner->GetModel();
  const char* who = "EmbeddedFXMercenary";
  if (!HasEffectModel(model, who)) return false;
  pipe_ = EffectNameIs(model->GetName(), "MercenaryL.M3D");
  const unsigned color = pipe_ ? 0xDCCF5019 : 0xDCCFAA2D;
  if (!glow_.Bind(model, "DF_Glow", who, &glowIndex_, false)) return false;
  // Sixteen particles in two mirrored blocks: i / 4 picks x, the middle bit y and the low bit z.
  // For i = 5 that is (5, -18, 5), with its mirror 13 at (5, 18, 5).
  for (int i = 0; i < 8; ++i) {
    const float x = -5.0f + 10 * (i / 4), y = -18.0f + 4 * ((i / 2) % 2), z = -5.0f + 10 * (i % 2);
    glow_.Place(i, x, y, z, 40, color, 2);
    glow_.Place(i + 8, x, -y, z, 40, color, 2);
  }
  if (!bubbles_.Bind(model, "DF_Burbujas", who, &bubblesIndex_, false)) return false;
  if (pipe_ && !pipeBubbles_.Bind(model, "DF_Burbujas_Pipa", who, &pipeIndex_, false)) return false;
  smokePool_ = FindGVar("FXMercenaryDrinkSmokeFile");
  // Smoke casts this to GVarString, so a setting of another kind is dropped here and simply means
  // no smoke.
  if (smokePool_ && smokePool_->kind != GVK_STRING) smokePool_ = nullptr;
  return true;
}

void EmbeddedFXMercenary::Update(float dt) {
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  active_ = model->IsVisiblePlain();
  if (!active_) return;
  tickTimer_ += dt;
  if (tickTimer_ < 0.05f) return;
  // The remainder is dropped, so a frame ticks at most once however long it was: frames of 0.03 s
  // tick every 0.06 s.
  tickTimer_ = 0;
  Tick();
}

void EmbeddedFXMercenary::Tick() {
  static constexpr float kLightHeights[3] = {3.2f, 3.4f, 3.5f};
  static constexpr float kLightSizes[3] = {20, 22, 25};
  static constexpr unsigned kLightColors[3] = {0x2AA4FF6E, 0x3090FF5C, 0x347AFF58};
  static constexpr int kLightSprites[3] = {1, 2, 5};
  // Particles 0 to 3 stand at the corners of a square and 4 to 6 are stacked above its centre.
  // Placing them again each tick with a new random size makes the light shimmer.
  for (int i = 0; i < 4; ++i)
    bubbles_.Place(i, (i & 1) ? 4.0f : -4.0f, 2.8f, (i & 2) ? 4.0f : -4.0f, 14 + 2 * FXU(), 0x20DEFFC0, 1);
  for (int i = 0; i < 3; ++i)
    bubbles_.Place(4 + i, 0, kLightHeights[i], 0, kLightSizes[i] + (i == 2 ? 1 : 2) * FXU(), kLightColors[i],
                   kLightSprites[i]);
  const Vector3 at = FlatterDirection() * (0.5f + 6 * FXU());
  Bubble(bubbles_, at, 15 + 25 * FXU(), 2.5f + 1.5f * FXU(), 0.85f + 0.6f * FXU());
  // The pipe gets a bubble in about one tick out of four, smaller and slower than those of the
  // main light.
  if (pipe_ && pipeIndex_ >= 0 && Random15() % 4 == 0) {
    const Vector3 r = FlatterDirection() * (0.3f + 0.6f * FXU());
    Bubble(pipeBubbles_, Vector3{r.x, r.y + 1, r.z}, 12 + 10 * FXU(), 0.8f + 2.2f * FXU(), 0.55f + 0.4f * FXU());
  }
  Smoke();
}

void EmbeddedFXMercenary::Bubble(FXParticles& p, const Vector3& at, float speed, float size, float life) {
  p.BirthRate = 0;
  // Here and below the minimum and maximum are set equal, so the random choice is made in this
  // code and the system has no range left to draw from.
  p.InitPosMin = p.InitPosMax = at;
  const Vector3 v{0, speed, 0};
  p.InitVelMin = p.InitVelMax = v;
  // The acceleration opposes the rise with 0.3 to 0.5 of its speed, plus a little jitter: a bubble
  // at speed 20 with factor 0.4 gets -8 upwards.
  p.InitAccMin = p.InitAccMax = v * -(0.3f + 0.2f * FXU()) + ArcJitter(0.1f + 1.1f * FXU());
  p.SizeLife = 1;
  p.SizeIni = p.SizeEnd = size;
  p.LifeTime = life;
  p.SpriteIni = p.SpriteEnd = (Random15() & 1) ? 9 : 72;
  p.RotIni = kFXTwoPi * FXU();
  p.RotEnd = 0;
  p.RotVar = 3.1415927f * FXU() - 1.5707964f;
  p.EmitRamped(kMercenaryBubbleRamps[Random15() & 1]);
}

void EmbeddedFXMercenary::Smoke() {
  if (!smokePool_) return;
  CEngParticles* holder = HolderAtCamera(static_cast<GVarString*>(smokePool_)->Str(), 1.0f, true, -0.03f);
  cActCtrl* actions = owner_->GetActCtrl();
  // A coin toss lets through half of the remaining ticks, so at 20 ticks a second there are about
  // ten puffs at most.
  if (!holder || !actions || MercenaryPausesSmoke(actions) || !(Random15() & 1)) return;
  CEngModel* model = owner_->GetModel();
  Vector3 P, A;
  model->GetPos(P);
  model->GetAngles(A);
  CEngParticles& p = *holder;
  p.BirthRate = 0;
  // The holder is not bound to the model here, so the offset is turned by the model's angles and
  // added to its position, which makes the smoke start beside the body whichever way it faces.
  p.InitPosMin = p.InitPosMax = Turned(Vector3{15, 25, -55}, A) + P + ArcJitter(1.3f + 3.6f * FXU());
  const Vector3 v{-20 + 40 * FXU(), 38 + 57 * FXU(), -20 + 40 * FXU()};
  p.InitVelMin = p.InitVelMax = v;
  p.InitAccMin = p.InitAccMax = v * -(0.1f + 0.05f * FXU()) + ArcJitter(0.2f + 1.6f * FXU());
  p.SizeIni = 35.5f + 9.5f * FXU();
  // A puff ends at four to six times its first size: one of 40 grows to between 160 and 240.
  p.SizeEnd = p.SizeIni * (4 + 2 * FXU());
  p.SizeLife = 1;
  p.LifeTime = 2.6f + 1.4f * FXU();
  p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(17 + (Random15() & 1));
  p.RotIni = p.RotEnd = kFXTwoPi * FXU();
  p.RotVar = 3.1415927f * FXU() - 1.5707964f;
  p.ApplyParams();
  p.SetColorRampTable(kMercenarySmokeRamps[Random15() & 1]);
  p.SetColorRamp(true);
  p.Emit(1, false);
}
