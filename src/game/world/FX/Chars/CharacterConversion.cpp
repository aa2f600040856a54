/*
 * Shows one entity turning into another with particles, trails and a dissolving body.
 * StartCharacterConversion takes a pooled object, links both entities and then calls Start, which
 * reads those links and emits the opening burst. Update then advances two clocks each frame:
 * `elapsed` places the dissolve, the strands and the burst window, while `burstClock` holds the
 * time since bursts were last counted. The two emitters serve all phases, and the strands keep
 * their phase and seed from frame to frame. When the object's life ends, Step hides the first
 * body, and Release clears the state for the next use.
 */
#include "game/world/FX/Chars/CharacterConversion.h"

#include "game/entities/Char/WalkChar.h"
#include "game/global/Log.h"
#include "game/sound/SoundParams.h"
#include "game/sound/SoundSystem.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Ships/ShipFXShared.h"

#include <algorithm>
#include <cmath>

GVarString gvFXCharacterConversionFile("FXCharacterConversionFile", 0, "Models/GFX/CharacterConversion.M3D",
                                       "Default Model for Character Conversion Effect");
GVarString gvCharacterConversionSound("CharacterConversionSound", 0, "CharacterConversionSound",
                                      "Character Conversion Sound Name");
GVarFloat gvCharacterConversionSoundVol("CharacterConversionSoundVol", 0, 1.0f, "Character Conversion Sound Volume");

namespace {

constexpr unsigned kConversionRamps[4][9] = {
    {0x085ae6ff, 0x104bbeff, 0x203c87e6, 0x40233fab, 0x8010264b, 0xa4050d38, 0xc0000518, 0xff000000, 0xff000000},
    {0x085ab4ff, 0x104b96ff, 0x203c55e6, 0x40232dab, 0x8010184b, 0xa402053c, 0xc0000012, 0xff000000, 0xff000000},
    {0x40bebeff, 0x108787ff, 0x205555e6, 0x402323ab, 0x8016164b, 0xa4080838, 0xc0040420, 0xff000000, 0xff000000},
    {0x085affe6, 0x104bffbe, 0x203ce687, 0x4023ab3f, 0x80104b26, 0xa4053838, 0xc0001805, 0xff000000, 0xff000000},
};
// Row 1 has no constant because it is reached through `FXDraw() & 1`, which picks row 0 or 1.
// Those two rows must therefore stay the puff colours.
constexpr int kConversionRampA = 0, kConversionRampC = 2, kConversionRampD = 3;
// The opening count must not drop below 32, since Start reads the first 32 vertices by index.
constexpr int kConversionOpeningVertices = 128, kConversionBurstVertices = 12;
constexpr float kConversionBurstStep = 0.005f, kConversionStrandTime = 0.2f;
constexpr float kConversionQuarter = 0.7853982f, kConversionSixth = 0.5235988f;
// The smallest gap the strands cross, so that two entities at one place
// still give a finite strand speed.
constexpr float kConversionLeastGap = 1.0f;

// Starts slowly and ends at full value: 0 gives 0, 0.5 gives 0.375 and 1 gives 1.
float ConversionEase(float x) { return x * x * (2 - x); }

float ConversionFraction(float e, float from, float to) {
  float x = 0;
  FXInRange(e, from, to, &x);
  return x;
}

// Null stands both for no entity and for a model not loaded, so callers need a single test.
CEngModel* ConversionModelOf(Obj* o) { return o && o->GetModel()->HasModel() ? o->GetModel() : nullptr; }

Vector3 ConversionPosOf(CEngModel* m) {
  Vector3 p;
  m->GetPos(p);
  return p;
}

Vector3 ConversionCentreOf(Obj* o) {
  Vector3 p;
  o->GetCenterPos(p);
  return p;
}

// A size of one drawn share (0.32 to 0.42) of a radius.
float ConversionShare(float radius, float factor) { return FXRand(0.32f, 0.42f) * radius * factor; }

} // namespace

// If an emitter cannot be bound or has too few slots, the trails stay unconfigured and the strands
// unseeded. All 255 slots are needed because Strands writes the glows into slots 254 down to 180.
void cFXCharacterConversion::Attach(PoolObject* object) {
  if (!BindParticles(object, puffs, "Dummy01") || !BindParticles(object, shards, "Dummy02") ||
      !NeedSlots(object, shards, kSlots))
    return;
  for (CEngTrails& t : trails) {
    // Fifteen segments match kStrandsPerTrail: Strands adds one pair of points for each strand.
    t.SetSegments(15);
    t.SetDrawMode(3);
  }
  Seed();
}

void cFXCharacterConversion::Release(PoolObject*) {
  elapsed = burstClock = 0;
  attacker.Unlink();
  attacked.Unlink();
  for (CEngTrails& t : trails) t.Reset();
  Seed();
  bursts = 0;
}

// Leaves the phase alone, because the callers differ: Seed draws it at random so that the strands
// start spread along the way, while Strands restarts a finished one at 0. The half length comes
// out between 12 and 24.
void cFXCharacterConversion::SeedStrand(Strand& s) {
  s.direction = RandomOffset(FXRand(0.3f, 1.0f));
  s.halfLength = (1 + FXRand(0, 1)) * 12;
  s.speed = FXRand(0.7f, 1.5f);
}

void cFXCharacterConversion::Seed() {
  for (Strand& s : strands) {
    s.phase = FXRand(0, 1);
    SeedStrand(s);
  }
}

// The look is restored before the model is disabled; otherwise a model enabled again later would
// still be dissolved.
bool cFXCharacterConversion::Step(PoolObject* object, ObjPool* pool) {
  if (object->DefaultStep(pool)) return true;
  if (CEngModel* m = ConversionModelOf(static_cast<Obj*>(attacker.Get()))) {
    RestoreModelLook(m);
    m->Disable();
  }
  return false;
}

// A refusal leaves the link as it was; with either link empty, Start emits nothing and Update
// returns early.
void cFXCharacterConversion::SetAttacker(Obj* o) {
  if (!ConversionModelOf(o)) {
    LogError("ERROR: cFXCharacterConversion::SetAttacker: '%s' has no model; no conversion shown\n",
             o ? o->GetName() : "");
    return;
  }
  attacker.Set(o);
  // The type test must come first, as the flag belongs to WalkChar and the cast is unchecked.
  if (o->IsType("WalkChar")) static_cast<WalkChar*>(o)->DisableControl = true;
}

void cFXCharacterConversion::SetAttacked(Obj* o) {
  if (!ConversionModelOf(o)) {
    LogError("ERROR: cFXCharacterConversion::SetAttacked: '%s' has no model; no conversion shown\n",
             o ? o->GetName() : "");
    return;
  }
  attacked.Set(o);
}

void StartCharacterConversion(Obj* from, Obj* to, float time) {
  if (!g_World) return;
  auto* fx = StartPooled<cFXCharacterConversion>(gvFXCharacterConversionFile.Str(), time + 0.25f, [](PoolObject& o) {
    o.pos = CurrentEye();
    if (o.model.HasModel()) o.model.SetPos(o.pos);
  });
  if (fx) {
    // Both links must be set before Start, which takes positions, radii and vertices from the two
    // entities.
    fx->SetAttacker(from);
    fx->SetAttacked(to);
    fx->Start();
  }
  // The sound needs both entities for its midpoint but not the effect object, so it plays even
  // when the pool gave none.
  if (SoundSys && from && to) {
    Vector3 mid = Vector3{}.Add(ConversionCentreOf(from), ConversionCentreOf(to));
    SoundSys->PlayAt(gvCharacterConversionSound.Str(), mid.Scale(mid, 0.5f),
                     GainToMillibel(gvCharacterConversionSoundVol.value));
  }
}

void cFXCharacterConversion::Start() {
  Obj* from = static_cast<Obj*>(attacker.Get());
  Obj* to = static_cast<Obj*>(attacked.Get());
  CEngModel* ma = ConversionModelOf(from);
  CEngModel* md = ConversionModelOf(to);
  if (!ma || !md) return;
  const float ra = from->GetRadius(), rd = to->GetRadius();
  Vector3 q[kConversionOpeningVertices];
  ma->GetRandomVerticesEx(q, nullptr, nullptr, kConversionOpeningVertices, -1, nullptr, -1, nullptr);
  PrepareEmission(puffs);
  PrepareEmission(shards);
  // The first 8 of these 32 are short, fast-growing flashes; the other 24 are smaller puffs that
  // live slightly longer.
  for (int i = 0; i < 32; ++i) {
    const bool flash = i < 8;
    ShotStill(puffs, Vector3{}.Add(q[i], RandomOffset(FXRand(0, 1))));
    puffs.LifeTime = flash ? FXRand(0.2f, 0.25f) : FXRand(0.25f, 0.3f);
    puffs.SizeIni = ConversionShare(ra, flash ? 1.8f : 1.3f);
    puffs.SizeLife = flash ? 0.3f : 0.4f;
    puffs.SizeEnd = ConversionShare(ra, flash ? 3.8f : 1.9f);
    ShotRot(puffs, FXRand(0, kFXTwoPi));
    ShotSprite(puffs, flash ? 5 : 20);
    const float spread = flash ? kConversionSixth : kConversionQuarter;
    puffs.RotVar = FXRand(-spread, spread);
    EmitWorldStaggered(puffs, kConversionRamps[flash ? kConversionRampC : kConversionRampA], 0.07f, false);
  }
  // Maps a point on the first body to the matching point on the second by the ratio of their
  // radii. With radii 40 and 60, a point 20 above the first position aims at 30 above the second.
  const float k = rd / ra;
  const Vector3 pa = ConversionPosOf(ma), pd = ConversionPosOf(md);
  for (const Vector3& at : q) {
    const Vector3 fromBody = Vector3{}.Sub(at, pa);
    const Vector3 target = Vector3{}.Scale(fromBody, k).AddTo(pd);
    const Vector3 path = Vector3{}.Sub(target, at);
    ShotPos(shards, Vector3{}.Add(at, RandomOffset(FXRand(0, 1))));
    // The factor is 1 / 0.175: without braking a shard would cover its path in 0.175 s, well
    // within its life of about 0.3 s.
    Vector3 v = Vector3{}.Scale(path, 5.714286f);
    ShotVel(shards, v);
    ShotAcc(shards, Vector3{}.Scale(v, -FXRand(1.4f, 1.6f)));
    shards.LifeTime = FXRand(1.18f, 1.22f) * 0.25f;
    shards.SizeIni = ConversionShare(ra, 0.25f);
    shards.SizeLife = 1;
    ShotRot(shards, 0);
    shards.RotVar = 0;
    shards.SizeEnd = ConversionShare(rd, 0.25f);
    ShotSprite(shards, FXDraw() % 8 + 1);
    EmitWorldStaggered(shards, kConversionRamps[kConversionRampD], 0.08f, false);

    ShotPos(puffs, Vector3{}.Add(at, RandomOffset(FXRand(0, 1))));
    // At four paths a second, with braking of 1.2 to 1.5 times the velocity and a life near 0.3 s,
    // a puff covers roughly 92 to 100 percent of its path before it dies.
    v = Vector3{}.Scale(path, 4);
    ShotVel(puffs, v);
    ShotAcc(puffs, Vector3{}.Scale(v, -FXRand(1.2f, 1.5f)));
    puffs.LifeTime = FXRand(1.18f, 1.22f) * 0.25f;
    puffs.SizeIni = ConversionShare(ra, 1.3f);
    puffs.SizeLife = 1;
    puffs.SizeEnd = ConversionShare(rd, 1.3f);
    ShotRot(puffs, FXRand(0, kFXTwoPi));
    ShotSprite(puffs, 5);
    puffs.RotVar = FXRand(-kConversionQuarter, kConversionQuarter);
    EmitWorldStaggered(puffs, kConversionRamps[FXDraw() & 1], 0.08f, false);
  }
}

void cFXCharacterConversion::Update(PoolObject* object, float) {
  // When either entity is gone the clocks stop too, and the object just lives out its time.
  Obj* from = HeldObj(attacker);
  Obj* to = HeldObj(attacked);
  if (!from || !to) return;
  object->model.SetPos(CurrentEye());
  object->model.SetSortBias(-63, 0);
  const float dt = FXFrameTime();
  elapsed += dt;
  burstClock += dt;
  CEngModel* ma = ConversionModelOf(from);
  CEngModel* md = ConversionModelOf(to);
  if (!ma || !md) return;
  // The body goes between 0.01 and 0.05 s; halfway, at 0.03 s, the amount is 0.375.
  DissolveModel(ma, -62.9f, ConversionEase(ConversionFraction(elapsed, 0.01f, 0.05f)));
  // Must run before `burstClock` is cleared at the end, because Strands uses it as its time step.
  if (FXInRange(elapsed, 0, kConversionStrandTime, nullptr)) Strands(from, to, ma, md);
  if (burstClock < kConversionBurstStep) return;
  // The steps are counted, not summed, so that every frame rate meets the
  // same steps of the window.
  const float first = elapsed - burstClock;
  // A frame of 0.0167 s counts ceil(3.33 - 0.001) = 4 steps, at 0, 0.005, 0.01 and 0.015 s from
  // its start. The small subtraction keeps a clock of 0.015 s with rounding noise at 3 steps
  // instead of 4.
  const int steps = static_cast<int>(std::ceil(burstClock / kConversionBurstStep - 1e-3f));
  for (int i = 0; i < steps; ++i) {
    const float s = first + static_cast<float>(i) * kConversionBurstStep;
    // The tolerance keeps the steps at both ends of the window from being lost to rounding.
    if (s >= 0.075f - 1e-4f && s <= 0.12f + 1e-4f) BurstOn(to, md);
  }
  burstClock = 0;
}

void cFXCharacterConversion::Strands(Obj* from, Obj* to, CEngModel* ma, CEngModel* md) {
  const float gap = std::max(Vector3{}.Sub(ConversionPosOf(md), ConversionPosOf(ma)).Length(), kConversionLeastGap);
  const int fade = static_cast<int>(ConversionEase(ConversionFraction(elapsed, 0, kConversionStrandTime)) * 255);
  for (CEngTrails& t : trails) {
    // The trails are rebuilt from nothing on each call; without this, points of earlier frames
    // would pile up.
    t.Clear();
    t.SetTransparency(fade);
  }
  const float ra = from->GetRadius(), rd = to->GetRadius();
  const Vector3 centre = ConversionCentreOf(from);
  Vector3 end0;
  to->GetPos(end0);
  for (int j = 0; j < kStrands; ++j) {
    Strand& s = strands[j];
    // A strand that has arrived starts again from the first body with a new direction, length and
    // speed.
    if (s.phase < 0 || s.phase > 1) {
      s.phase = 0;
      SeedStrand(s);
    }
    // A crossing takes gap * 0.0005 / speed seconds: 0.2 s for a gap of 400 at speed 1. The phase
    // may pass 1 here and is put back on the next call.
    s.phase += s.speed * burstClock / (gap * 0.0005f);
    const Vector3 S = Vector3{}.Scale(s.direction, ra * 0.5f).AddTo(centre);
    const Vector3 E = Vector3{}.Scale(s.direction, rd * 0.5f).AddTo(end0);
    const Vector3 D = Vector3{}.Sub(E, S);
    const Vector3 n = UnitOrSelf(D);
    const float w = s.halfLength;
    // `head` is the strand's middle. Taking 2 * w off the path keeps the tip short of the end:
    // with a path of 400 and w = 12, the middle runs from 0 to 376 and the tip from 12 to 388.
    const Vector3 head = Vector3{}.Scale(Vector3{}.Sub(D, Vector3{}.Scale(n, 2 * w)), s.phase).AddTo(S);
    // This is a transparency: it falls from 255 to 0 over the first tenth, stays 0 up to 0.7 and
    // then climbs, to 54 at phase 0.85 and 109 at phase 1. The clamp below is for phases a long
    // frame has carried far past 1.
    const int a = s.phase < 0.1f   ? static_cast<int>((1 - 10 * s.phase) * 255)
                  : s.phase > 0.7f ? static_cast<int>((s.phase - 0.7f) * 1.4285715f * 255)
                                   : 0;
    const unsigned top = static_cast<unsigned>(std::clamp(a, 0, 255));
    const Vector3 tip = Vector3{}.Scale(n, w).AddTo(head);
    CEngTrails& t = trails[j / kStrandsPerTrail];
    t.AddPointFull(Vector3{}.Scale(n, -w).AddTo(head), 6, top << 24 | 0x204020);
    t.AddPointFull(tip, 12, top << 24 | 0x80f580);
    // The glow also fades with the whole effect. The sum is capped at 255 because more would not
    // fit the top byte of the colour.
    SetParticleChecked(shards, kSlots - 1 - j, tip, 7, static_cast<unsigned>(std::min(a + fade, 255)) << 24 | 0xc4ffc4,
                       FXDraw() % 8 + 1, 0);
  }
}

// Each of the 12 vertices sends out one shard and one puff, moving straight up or down.
void cFXCharacterConversion::BurstOn(Obj* to, CEngModel* md) {
  ++bursts;
  const float rd = to->GetRadius();
  Vector3 q[kConversionBurstVertices];
  md->GetRandomVerticesEx(q, nullptr, nullptr, kConversionBurstVertices, -1, nullptr, -1, nullptr);
  PrepareEmission(puffs);
  PrepareEmission(shards);
  for (const Vector3& at : q) {
    Vector3 pos = Vector3{}.Add(at, RandomOffset(FXRand(1, 3)));
    ShotPos(shards, pos);
    // The factor 0.0125 is 1 / 80, so the speed grows with the body: 300 to 325 at radius 80, half
    // that at 40. ChipSpeed takes its sign from the scattered position, so a shard and a puff from
    // one vertex can part ways.
    Vector3 v{0, ChipSpeed(pos, FXRand(300, 325) * rd * 0.0125f), 0};
    ShotVel(shards, v);
    ShotAcc(shards, Vector3{}.Scale(v, -FXRand(1.5f, 1.7f)));
    shards.LifeTime = FXRand(1.18f, 1.22f) * 0.18f;
    shards.SizeIni = ConversionShare(rd, 0.32f);
    shards.SizeLife = 1;
    ShotRot(shards, 0);
    shards.RotVar = 0;
    shards.SizeEnd = ConversionShare(rd, 0.32f);
    ShotSprite(shards, FXDraw() % 8 + 1);
    EmitWorldStaggered(shards, kConversionRamps[kConversionRampD], FXRand(0, 0.1f), false);

    pos = Vector3{}.Add(at, RandomOffset(FXRand(2, 6)));
    ShotPos(puffs, pos);
    v = Vector3{0, ChipSpeed(pos, FXRand(300, 325) * rd * 0.0125f), 0};
    ShotVel(puffs, v);
    ShotAcc(puffs, Vector3{}.Scale(v, -FXRand(1.3f, 1.5f)));
    puffs.LifeTime = FXRand(1.18f, 1.22f) * 0.18f;
    puffs.SizeIni = ConversionShare(rd, 1.2f);
    puffs.SizeLife = 0.3f;
    puffs.SizeEnd = ConversionShare(rd, 1.9f);
    ShotRot(puffs, FXRand(0, kFXTwoPi));
    puffs.RotVar = FXRand(-kConversionQuarter, kConversionQuarter);
    ShotSprite(puffs, (FXDraw() & 1) ? 5 : 9);
    const unsigned* ramp = kConversionRamps[FXDraw() & 1];
    EmitWorldStaggered(puffs, ramp, FXRand(0, 0.1f), false);
  }
}

namespace {
// Its constructor runs during static initialisation and ties type 63 to the maker of this class.
const EffectRegistration g_cFXCharacterConversionEffect(63, MakeEffect<cFXCharacterConversion>);
} // namespace
