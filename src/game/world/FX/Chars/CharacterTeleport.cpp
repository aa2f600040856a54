/*
 * Beams a walking character up from a pad or down onto it. The native command and direct callers
 * meet in FXCharacterTeleport, which checks both names, takes an object from the model file's pool
 * and passes walker, pad and direction to the effect through Set. Update then advances the clocks
 * by the frame time, dissolves or restores the body, redraws the glow column and, at intervals,
 * adds sparkles, column sparks and body flashes. These emitters share one particle system, so each
 * sets the parameters it depends on before it emits. Step gives the body its normal look back when
 * a downward teleport runs out.
 */
#include "game/world/FX/Chars/CharacterTeleport.h"

#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/BandSweep.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharacterArgs.h"
#include "game/world/FX/Ships/ShipFXShared.h"
#include "game/world/FX/Chars/TeleportRamps.h"

#include <algorithm>

GVarString gvFXCharacterTeleportFile("FXCharacterTeleportFile", 0, "Models/GFX/CharacterTeleport.M3D",
                                     "Default Model for Character Teleport Effect");
GVarString gvCharacterTeleportUpSound("CharacterTeleportUpSound", 0, "CharacterTeleport",
                                      "Character Teleport Up sound name");
GVarString gvCharacterTeleportDownSound("CharacterTeleportDownSound", 0, "CharacterTeleport",
                                        "Character Teleport Down sound name");
GVarFloat gvCharacterTeleportSoundVol("CharacterTeleportSoundVol", 0, 1.0f, "Character Teleport sound volume");

namespace {

constexpr float kTeleportLife = 1.1f;
constexpr int kTeleportSamples = 96, kTeleportFlashes = 8;
constexpr BandSweep kTeleportBand{20, 25, 7};

// Scales a random direction by a length drawn between the two distances, so the sparks start in a
// shell around the column and not on its axis.
Vector3 TeleportOffset(float distance0, float distance1) {
  Vector3 d;
  RandomDirection(d);
  return d.Scale(d, FXRand(distance0, distance1));
}

// Reads character name, pad name and direction in that fixed order; a read that fails ends the
// command before any effect is started.
void NativeTeleport(cAbstractFile* params) {
  constexpr const char* kNative = "FXCharacterTeleport";
  char who[char_args::kNameSize], pad[char_args::kNameSize];
  int direction = 0;
  if (!char_args::ReadName(params, who, kNative) || !char_args::ReadName(params, pad, kNative)) return;
  if (!params || !weapon_callbacks::TryReadInt(params, direction)) {
    LogError("ERROR: %s: the parameters end before the direction; call ignored\n", kNative);
    return;
  }
  FXCharacterTeleport(who, pad, direction);
}

NativeCallback g_teleportCommand{"FXCharacterTeleport", NativeTeleport};

} // namespace

bool FXCharacterTeleport(const char* characterName, const char* padName, int direction) {
  if (!g_World) return false;
  Entity* who = characterName && *characterName ? g_World->FindEntity(characterName) : nullptr;
  Entity* pad = padName && *padName ? g_World->FindEntity(padName) : nullptr;
  // The tests run in this order because IsType needs an entity that was found, and the two static
  // casts below rely on both type tests having passed.
  const char* why = !who                         ? "names no character"
                    : !who->IsType("WalkChar")   ? "names no walking character"
                    : !pad                       ? "names no teleport"
                    : !pad->IsType("WithLife")   ? "names a teleport without life"
                    : direction != cFXCharacterTeleport::kUp && direction != cFXCharacterTeleport::kDown
                        ? "gives a direction other than 1 (up) or 2 (down)"
                        : nullptr;
  if (why) {
    LogError("ERROR: FXCharacterTeleport ('%s', '%s', %d) %s; nothing started\n", characterName ? characterName : "",
             padName ? padName : "", direction, why);
    return false;
  }
  auto* walker = static_cast<WalkChar*>(who);
  auto* padLife = static_cast<WithLife*>(pad);
  ObjPool* pool = g_World->GetObjPool(gvFXCharacterTeleportFile.Str());
  PoolObject* object = pool->GetFirstOrNew();
  padLife->GetPos(object->pos);
  if (object->model.HasModel()) object->model.SetPos(object->pos);
  // The object lives 1.1 s while the ramps run over a total of 1.0 s, which leaves a little time
  // for the dissolve to reach its end value.
  object->life = kTeleportLife;
  const bool running = pool->IsFirstActive(object);
  if (!running) pool->Activate(object);
  if (auto* fx = EffectAs<cFXCharacterTeleport>(object, pool)) {
    // Set does not touch elapsed and clock, so an object that is still running must be released
    // first; otherwise the new teleport would go on from the old one's time.
    if (running) fx->Release(object);
    fx->started = true;
    fx->Set(walker, padLife, direction);
  }
  // The sound is placed at the walker and not at the pad, and the volume setting is a gain that
  // has to be converted to millibels.
  if (SoundSys) {
    Vector3 at;
    walker->GetPos(at);
    const GVarString& sound = direction == cFXCharacterTeleport::kUp ? gvCharacterTeleportUpSound
                                                                      : gvCharacterTeleportDownSound;
    SoundSys->PlayAt(sound.Str(), at, GainToMillibel(gvCharacterTeleportSoundVol.value));
  }
  return true;
}

void cFXCharacterTeleport::Attach(PoolObject* object) {
  if (BindParticles(object, particles, "Dummy01")) NeedSlots(object, particles, kColumnSlots);
}

void cFXCharacterTeleport::Release(PoolObject*) {
  elapsed = clock = 0;
  direction = 0;
}

void cFXCharacterTeleport::Set(WalkChar* c, WithLife* pad, int dir) {
  character.Set(c);
  teleport.Set(pad);
  total = 1.0f;
  direction = dir;
  fadeIn = dir == kUp ? 0.2f : 0.1f;
  fadeOut = dir == kUp ? 0.1f : 0.2f;
}

bool cFXCharacterTeleport::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  auto* c = static_cast<WalkChar*>(HeldEntity(character));
  // Going down ends with a solid body, so its normal look is restored here. After going up the
  // model is left as the last Update dissolved it.
  if (direction == kDown && c && c->GetModel()->HasModel()) RestoreModelLook(c->GetModel());
  return false;
}

void cFXCharacterTeleport::Update(PoolObject* object, float) {
  auto* c = static_cast<WalkChar*>(HeldEntity(character));
  // The pad is looked up just when the character is still held. If either is gone, Update leaves
  // before the clocks advance, so nothing more is emitted while the object's life runs on.
  Obj* pad = c ? HeldObj(teleport) : nullptr;
  if (!c || !pad || !c->GetModel()->HasModel()) return;
  object->model.SetPos(CurrentEye());
  object->model.SetSortBias(-64, 0);
  const float dt = FXFrameTime();
  elapsed += dt;
  clock += dt;
  const float e = elapsed, T = total, a = fadeIn, b = fadeOut;
  Frame f{};
  pad->GetCenterPos(f.pad);
  f.radius = c->GetRadius();
  const float k = BandFade(direction, e, T, a, b);
  // The dissolve waits for the first sixth of a second and is complete at 1 s: e = 0.6 gives (0.72
  // - 0.2) / 1 = 0.52. Going down uses the complement, here 0.48, so the body starts fully
  // dissolved and becomes solid.
  float m = std::clamp((1.2f * e - 0.2f) / T, 0.0f, 1.0f);
  if (direction == kDown) m = 1 - m;
  CEngModel* model = c->GetModel();
  DissolveModel(model, -63.9f, m);
  model->GetPos(f.body);
  // A step of 0.45 radii from the pad towards the eye, added to sparkles and flashes so that they
  // are drawn in front of the body and not inside it.
  f.shift = UnitOrSelf(Vector3{}.Sub(CurrentEye(), f.pad));
  f.shift.Scale(f.shift, f.radius * 0.45f);
  Column(f.pad, k);
  // The column above is redrawn each frame, but bursts need more than 0.025 s since the last one
  // and stop two fade-out lengths before the end: at 0.8 s going up, at 0.6 s going down.
  if (!(clock > 0.025f && e < T - 2 * b)) return;
  const float bandY = f.body.y + 2.5f * f.radius * BandPlace(direction, e, T, a, b);
  Vector3 vertices[kTeleportSamples];
  model->GetRandomVertices(vertices, nullptr, nullptr, kTeleportSamples, -1);
  // Sparkle counts its own calls in this field, so it has to be zeroed before the sweep.
  lastBandSparkles = 0;
  lastBandVertices = SweepBand(kTeleportBand, vertices, kTeleportSamples, f.body, bandY, f.radius,
                               [&](const Vector3& q) { Sparkle(q, f); });
  ColumnSparks(f);
  BodyFlashes(model, f);
  // The clock is zeroed and not reduced by the period, so a long frame yields one burst and no
  // backlog.
  clock = 0;
}

void cFXCharacterTeleport::Column(const Vector3& pad, float fade) {
  // The top byte grows as the column fades: fade 1 gives 128, 0.5 gives 192, and 0 would give 256,
  // which the clamp holds at 255 so that it still fits a byte.
  const unsigned top = static_cast<unsigned>(std::clamp(128 + static_cast<int>((1 - fade) * 128), 128, 255));
  for (int i = 0; i < kColumnSlots; ++i) {
    // The two end glows get half the colour, 16, 16, 127 against 32, 32, 255, which softens the
    // ends of a column 560 units high.
    const unsigned d = (i == 0 || i == kColumnSlots - 1) ? 2 : 1;
    SetParticleChecked(particles, i, Vector3{pad.x, pad.y + 140.0f * i, pad.z}, 800,
                       ColorWord(top, 32 / d, 32 / d, 255 / d), 2, 0);
  }
}

// Emits one still glow at a vertex of the band. Its size follows the body: a radius of 40 gives 48
// to 52 units.
void cFXCharacterTeleport::Sparkle(const Vector3& q, const Frame& f) {
  CEngParticles& p = particles;
  PrepareEmission(p);
  p.SetSparks(false);
  ShotStill(p, Vector3{}.Add(q, f.shift));
  ShotRot(p, FXRand(0, kFXTwoPi));
  p.RotVar = 0;
  p.LifeTime = FXRand(0.18f, 0.20f);
  p.SizeIni = p.SizeEnd = FXRand(1.2f, 1.3f) * f.radius;
  p.SizeLife = 1.0f;
  ShotSprite(p, 9);
  EmitWorld(p, kTeleportRamps[FXDraw() % 3], false);
  ++lastBandSparkles;
}

// Adds two fast streaks and one slow puff per burst. The sign turns velocity and acceleration
// together, so they speed up along the column in the direction of the beam.
void cFXCharacterTeleport::ColumnSparks(const Frame& f) {
  CEngParticles& p = particles;
  const bool up = direction == kUp;
  const float sign = up ? 1.0f : -1.0f;
  struct Spark {
    float baseUp, baseDown, vel0, size, maxSize;
  };
  static constexpr Spark kSparks[2] = {{100, 400, 250, 250, 1.5f}, {0, 300, 350, 200, 2.5f}};
  for (int g = 0; g < 2; ++g) {
    const Spark& s = kSparks[g];
    PrepareEmission(p);
    p.SetSparks(true);
    // Going up the streaks start 100 and 0 above the pad; going down they start 400 and 300 above
    // it, which leaves them room to fall.
    const Vector3 base{f.pad.x, f.pad.y + (up ? s.baseUp : s.baseDown), f.pad.z};
    ShotPos(p, TeleportOffset(75, 100).AddTo(base));
    ShotVel(p, Vector3{0, sign * FXRand(s.vel0, 950), 0});
    ShotAcc(p, Vector3{0, sign * FXRand(550, 700), 0});
    p.LifeTime = FXRand(0.3f, 0.5f);
    p.SizeIni = p.SizeEnd = s.size;
    p.SizeLife = 1.0f;
    ShotRot(p, 0);
    p.RotVar = 0;
    ShotSprite(p, g == 0 ? 69 + (FXDraw() & 1) : 70);
    p.SparkVelScale = 100;
    p.SparkMaxSize = s.maxSize;
    EmitWorld(p, kTeleportRamps[FXDraw() & 1], false);
  }
  // Spark mode stays set on the shared system. It must be off for the puff below and for
  // BodyFlashes, which does not set it itself.
  p.SetSparks(false);
  Vector3 d;
  RandomDirection(d);
  const float distance = FXRand(10, 100);
  const float o = up ? FXRand(-50, 200) : FXRand(100, 350);
  ShotPos(p, Vector3{}.Scale(d, distance).AddTo(Vector3{f.pad.x, f.pad.y + o, f.pad.z}));
  ShotVel(p, Vector3{0, sign * FXRand(150, 300), 0});
  ShotAcc(p, Vector3{0, 0, 0});
  ShotRot(p, FXRand(0, kFXTwoPi));
  p.RotVar = 0;
  p.LifeTime = FXRand(0.6f, 0.8f);
  p.SizeIni = FXRand(30, 35);
  p.SizeEnd = FXRand(70, 75);
  p.SizeLife = 0.2f;
  ShotSprite(p, (FXDraw() & 1) ? 9 : 15);
  EmitWorld(p, kTeleportRamps[FXDraw() & 1], false);
}

// Picks eight vertices of the body. Going up, a flash leaves each one, away from the pad and
// upwards; going down, a flash flies from near the pad to the vertex and a second one marks its
// arrival.
void cFXCharacterTeleport::BodyFlashes(CEngModel* model, const Frame& f) {
  Vector3 q[kTeleportFlashes];
  model->GetRandomVertices(q, nullptr, nullptr, kTeleportFlashes, -1);
  CEngParticles& p = particles;
  for (const Vector3& at : q) {
    const Vector3 n = UnitOrSelf(Vector3{}.Sub(at, f.pad));
    const Vector3 onBody = Vector3{}.Scale(n, 2).AddTo(at);
    if (direction == kUp) {
      const float y1 = FXRand(200, 300);
      const Vector3 v = Vector3{}.Scale(n, FXRand(80, 90)).AddTo(Vector3{0, y1, 0});
      const float y2 = FXRand(200, 300);
      ShotPos(p, Vector3{}.Add(onBody, f.shift));
      ShotVel(p, v);
      // The acceleration points along the velocity, with an extra upward part, so the flash
      // gathers speed as it leaves the body.
      ShotAcc(p, Vector3{}.Scale(v, FXRand(0.8f, 0.9f)).AddTo(Vector3{0, y2, 0}));
      ShotRot(p, FXRand(0, kFXTwoPi));
      p.RotVar = FXRand(0, 1.5707964f);
      p.LifeTime = FXRand(0.35f, 0.5f);
      p.SizeIni = FXRand(55, 60);
      p.SizeEnd = FXRand(70, 75);
      p.SizeLife = 0.1f;
      ShotSprite(p, 9);
      EmitWorld(p, kTeleportRamps[FXDraw() % 2], false);
      continue;
    }
    Vector3 d;
    RandomDirection(d);
    const float L = FXRand(0.35f, 0.45f);
    const Vector3 S = Vector3{}.Add(f.pad, f.shift).AddTo(d.Scale(d, 50)).AddTo(Vector3{0, FXRand(150, 300), 0});
    ShotPos(p, S);
    const Vector3 path = Vector3{}.Sub(onBody, S);
    // Speed is path over lifetime with no acceleration, so the flash reaches the vertex just as it
    // dies: 140 units in 0.35 s needs 400 units a second. Changing L, the velocity or the
    // acceleration alone would make it miss.
    ShotVel(p, Vector3{}.Divide(path, L));
    ShotAcc(p, Vector3{0, 0, 0});
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.RotVar = FXRand(0, 1.5707964f);
    p.LifeTime = L;
    p.SizeIni = FXRand(55, 60);
    p.SizeEnd = FXRand(70, 75);
    p.SizeLife = 0.1f;
    ShotSprite(p, 9);
    EmitWorld(p, kTeleportRamps[FXDraw() % 2], false);
    ShotStill(p, onBody);
    ShotRot(p, FXRand(0, kFXTwoPi));
    p.RotVar = 0;
    p.LifeTime = FXRand(0.12f, 0.15f);
    p.SizeIni = FXRand(50, 65);
    p.SizeEnd = FXRand(100, 115);
    ShotSprite(p, 5);
    // The flight time L is passed as the stagger, which ties this flash to the arrival of the
    // flying one.
    EmitWorldStaggered(p, kTeleportRamps[2], L, false);
  }
}

namespace {
const EffectRegistration g_cFXCharacterTeleportEffect(64, MakeEffect<cFXCharacterTeleport>);
} // namespace
