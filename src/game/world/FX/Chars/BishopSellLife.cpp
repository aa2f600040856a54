/*
 * Shows a life passing from a seller to a buyer with two particle systems, one for soft glows and
 * one for small specks. `StartBishopSellLifeFX` checks both entities, takes a pooled effect and
 * links them to it. `Update` then picks the stages by the effect's clock, and these overlap, so
 * one emission can feed the hands, the stream and the band together. The stages share the two
 * systems and overwrite their parameters, so each particle is fully set up and applied before its
 * `EmitAt`.
 */
#include "game/world/FX/Chars/BishopSellLife.h"

#include "game/entities/Obj.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharActionRamps.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <cmath>

using namespace missile_fx;

GVarString gvFXBishopSellLifeFile("FXBishopSellLifeFile", 0, "Models/GFX/Bishop/SellLife.M3D",
                                  "Default Model for Bishop Sell Life Effects");

namespace {

constexpr int kSellGlowRamp = 12, kSellBandSamples = 256, kSellTransferDrops = 4;
constexpr const char* kSellHandNodes[2] = {"R_Bishop_Mano_Izq", "R_Bishop_Mano_Der"};

// Picks ramp 12, 13 or 14, so a speck may share the glow's ramp.
const unsigned* SellCodecRamp() { return FXCharActionColorRamps[kSellGlowRamp + Random15() % 3]; }
// Picks 13 or 14, leaving out ramp 12, which the band's glows use.
const unsigned* SellBandRamp() { return FXCharActionColorRamps[13 + (Random15() & 1)]; }

Vector3 SellScattered(const Vector3& at, float reach) {
  // The direction is drawn in its own statement so that it comes before the distance in the random
  // sequence; within one expression the order would be unspecified.
  const Vector3 r = RandomDir();
  return at + r * (Frac() * reach);
}

// A still codec spark: sizes, growth and sprite of one data speck.
void SellEmitSpeck(CEngParticles& p, float size, float life, int firstSprite, const unsigned* ramp) {
  // Position and velocity are not set here: the caller must have called `Place` on the same system
  // first.
  p.LifeTime = life;
  p.SizeIni = size + Frac();
  p.SizeEnd = size + 3 + Frac();
  p.RotIni = p.RotEnd = p.RotVar = 0;
  p.SizeLife = 0.22f + Frac() * 0.02f;
  // Takes one of eight consecutive sprites; with a first sprite of 1 these are 1 to 8.
  Sprite(p, firstSprite + Random15() % 8);
  Ramp(p, ramp);
  p.ApplyParams();
  p.EmitAt(1, false, Matrix4{}.SetIdentity());
}

} // namespace

void cFXBishopSellLife::Attach(PoolObject* object) {
  if (BindParticles(object, glow, "Dummy01")) BindParticles(object, codec, "Dummy02");
}

// The node indices in `hands` are left alone, since they are read only while a bishop is linked
// and `SetBishop` finds them again before linking one.
void cFXBishopSellLife::Release(PoolObject*) {
  clock = emitClock = 0;
  bishop.Unlink();
  buyer.Unlink();
  glow.KillAll();
  codec.KillAll();
}

void cFXBishopSellLife::SetBishop(Obj* who) {
  // Unlinking first means that a refusal leaves no seller at all instead of the previous one. A
  // null seller is a normal case and returns without the log.
  bishop.Unlink();
  if (!who || !ModelledOrLogged(who, "cFXBishopSellLife::SetBishop")) return;
  for (int k = 0; k < 2; ++k) {
    hands[k] = who->GetModel()->FindNode(kSellHandNodes[k]);
    if (hands[k] < 0) {
      LogError("ERROR: cFXBishopSellLife::SetBishop: '%s' has no node %s; the life is sold without him\n",
               who->GetName(), kSellHandNodes[k]);
      return;
    }
  }
  // Linked last, so a held bishop implies that both hand nodes were found.
  bishop.Set(who);
}

// After a refusal no buyer is linked, and `Update` then returns before its clocks advance, so
// nothing is emitted.
void cFXBishopSellLife::SetTarget(Obj* who) {
  buyer.Unlink();
  if (ModelledOrLogged(who, "cFXBishopSellLife::SetTarget")) buyer.Set(who);
}

void cFXBishopSellLife::Update(PoolObject* object, float) {
  Obj* seller = HeldObj(bishop);
  Obj* to = HeldObj(buyer);
  if (!to) return;
  object->model.SetSortBias(-79.0f, 0);
  const float dt = FXFrameTime();
  clock += dt;
  emitClock += dt;
  // Limits emission to one per 0.02 s whatever the frame rate. With frames of 0.016 s it happens
  // on every second one; a longer frame still gives a single emission, as the clock goes back to 0
  // and not down by 0.02.
  if (emitClock < 0.02f) return;
  bandPairs = 0;
  // These returns leave `emitClock` as it is, so the emission stays due and is tried again next
  // frame.
  if (!to->GetModel()->HasModel()) return;
  if (seller && !seller->GetModel()->HasModel()) return;
  if (seller) {
    // One random vertex of each hand node per emission, so the source point wanders over the hand
    // and follows the animation.
    Vector3 hand[2];
    for (int k = 0; k < 2; ++k)
      seller->GetModel()->GetRandomVerticesEx(&hand[k], nullptr, nullptr, 1, 0, nullptr, hands[k], nullptr);
    if (FXInRange(clock, 0.2f, 4.5f, nullptr))
      for (const Vector3& h : hand) HandGlow(h);
    if (FXInRange(clock, 3.9f, 5.0f, nullptr)) Transfer(to, (hand[0] + hand[1]) * 0.5f);
  }
  float u;
  // Both windows last 1.5 s, so the sweep takes equally long with or without a seller; only its
  // start differs.
  if (seller ? FXInRange(clock, 4.0f, 5.5f, &u) : FXInRange(clock, 0, 1.5f, &u)) Band(to, u, seller != nullptr);
  emitClock = 0;
}

// Emits one glow. The life is passed in because `Transfer` derives the velocity from it and the
// two must match.
void cFXBishopSellLife::EmitGlow(const Vector3& at, const Vector3& velocity, float life) {
  CEngParticles& p = glow;
  Place(p, at, velocity, Vector3{0, 0, 0});
  p.LifeTime = life;
  p.SizeIni = 25 + Frac() * 10;
  p.SizeEnd = 80 + Frac() * 15;
  p.SizeLife = 0.35f + Frac() * 0.05f;
  Rotation(p, RandomTurn());
  // Maps the draw to a quarter of pi either way, so glows turn in both directions.
  p.RotVar = Frac() * 1.5707964f - 0.7853982f;
  Sprite(p, (Random15() & 1) ? 2 : 5);
  Ramp(p, FXCharActionColorRamps[kSellGlowRamp]);
  p.ApplyParams();
  p.EmitAt(1, false, Matrix4{}.SetIdentity());
}

// Adds one glow and one speck per hand and emission, each with its own scatter and drift so that
// they do not coincide.
void cFXBishopSellLife::HandGlow(const Vector3& hand) {
  glow.BirthRate = 0;
  const Vector3 at = SellScattered(hand, 25);
  const Vector3 r = RandomDir();
  const Vector3 v = r * (Frac() * 25);
  EmitGlow(at, v, 0.35f + Frac() * 0.05f);
  codec.BirthRate = 0;
  const Vector3 speck = SellScattered(hand, 25);
  const Vector3 r2 = RandomDir();
  Place(codec, speck, r2 * (Frac() * 25), Vector3{0, 0, 0});
  SellEmitSpeck(codec, 6, 0.35f + Frac() * 0.05f, 1, SellCodecRamp());
}

void cFXBishopSellLife::Transfer(Obj* to, const Vector3& from) {
  Vector3 drops[kSellTransferDrops];
  to->GetModel()->GetRandomVerticesEx(drops, nullptr, nullptr, kSellTransferDrops, -1, nullptr, -1, nullptr);
  for (const Vector3& q : drops) {
    const float life = 0.35f + Frac() * 0.05f;
    const Vector3 s = SellScattered(from, 15);
    // Distance divided by life makes the glow reach its vertex just as it expires: 70 units in
    // 0.35 s needs a speed of 200.
    EmitGlow(s, (q - s) * (1 / life), life);
    const Vector3 s2 = SellScattered(from, 15);
    Place(codec, s2, (q - s2) * (1 / life), Vector3{0, 0, 0});
    SellEmitSpeck(codec, 7, 0.35f + Frac() * 0.05f, 1, SellCodecRamp());
  }
}

// Lights the buyer's vertices near a height that falls as `u` grows. Vertices are sampled at
// random over the model, so an emission may find fewer than `kBandPairs`, or none when the height
// is above or below the body.
void cFXBishopSellLife::Band(Obj* to, float u, bool withBishop) {
  Vector3 centre;
  to->GetCenterPos(centre);
  const Vector3 toEye = UnitOrSame(CurrentEye() - centre);
  const float radius = to->GetRadius();
  // Moves the particles towards the camera by 0.3 of the radius, so that the body hides less of
  // them.
  const Vector3 offset = toEye * (radius * 0.3f);
  Vector3 samples[kSellBandSamples];
  to->GetModel()->GetRandomVerticesEx(samples, nullptr, nullptr, kSellBandSamples, -1, nullptr, -1, nullptr);
  // Scales the sizes and distances below to the buyer: a radius of 70 gives 1, and 35 halves them.
  const float k = radius / 70;
  Vector3 origin;
  to->GetModel()->GetPos(origin);
  // At `u` 0, 0.5 and 1 the band is above, at and below the model's origin. With a radius of 70 it
  // runs from +126 to -126 with a bishop, and from +84 to -84 without.
  const float y = origin.y + radius * (withBishop ? 1.8f : 1.2f) * (1 - 2 * u);
  for (const Vector3& q : samples) {
    if (bandPairs >= kBandPairs) break;
    if (std::fabs(q.y - y) > 8 * k) continue;
    ++bandPairs;
    CEngParticles& g = glow;
    Place(g, q + offset, Vector3{0, 0, 0}, Vector3{0, 0, 0});
    g.LifeTime = 0.42f + Frac() * 0.12f;
    g.SizeIni = (8 + Frac() * 2) * k;
    g.SizeEnd = (40 + Frac() * 5) * k;
    g.SizeLife = 0.2f + Frac() * 0.1f;
    Rotation(g, RandomTurn());
    Sprite(g, 5);
    g.RotVar = Frac() * 1.5707964f - 0.7853982f;
    Ramp(g, FXCharActionColorRamps[kSellGlowRamp]);
    g.ApplyParams();
    g.EmitAt(1, false, Matrix4{}.SetIdentity());
    CEngParticles& c = codec;
    // The speck keeps the vertex's x and z but takes its height from the band, up to 20 units
    // either way before scaling.
    const Vector3 at = Vector3{q.x, y + (Frac() * 40 - 20) * k, q.z} + offset;
    Place(c, at, Vector3{0, 0, 0}, Vector3{0, 1500 * k, 0});
    c.LifeTime = 0.28f + Frac() * 0.04f;
    c.SizeIni = (4 + Frac()) * k;
    c.SizeEnd = (7 + Frac()) * k;
    c.RotIni = c.RotEnd = c.RotVar = 0;
    c.SizeLife = 0.32f + Frac() * 0.02f;
    Sprite(c, Random15() % 8);
    Ramp(c, SellBandRamp());
    c.ApplyParams();
    c.EmitAt(1, false, Matrix4{}.SetIdentity());
  }
}

bool StartBishopSellLifeFX(Entity* seller, Entity* buyer) {
  // The first failing test supplies the message. A null seller passes, while a null buyer is
  // caught before its type is asked.
  const char* why = seller && !seller->IsType("WithLife") ? "the seller is no living entity"
                    : !buyer                               ? "no buyer"
                    : !buyer->IsType("WithLife")           ? "the buyer is no living entity"
                                                           : nullptr;
  if (why) {
    LogError("ERROR: StartBishopSellLifeFX: %s; no sale shown\n", why);
    return false;
  }
  // Each lifetime leaves half a second after its band window ends, at 5.5 s and at 1.5 s.
  auto* fx = StartPooled<cFXBishopSellLife>(gvFXBishopSellLifeFile.Str(), seller ? 6.0f : 2.0f,
                                            [](PoolObject&) {});
  // Only refused arguments give false; a sale that merely gets no effect object still counts as
  // accepted.
  if (!fx) return true;
  // The downcasts rely on the type tests above.
  fx->SetBishop(static_cast<Obj*>(seller));
  fx->SetTarget(static_cast<Obj*>(buyer));
  return true;
}

namespace {
const EffectRegistration g_cFXBishopSellLifeEffect(79, MakeEffect<cFXBishopSellLife>);
} // namespace
