/*
 * Steps a moving particle through its life and mixes the colours it needs. Update turns time into
 * an age from 0 to 1, moves the particle, lets it rebound from the running world's floor, and then
 * works out size, colour and rotation afresh from that age. It tests neither `held` nor `bActive`,
 * so choosing which particles to step is left to the caller.
 */
#include "game/engine3d/fx/Particle.h"

#include "game/engine3d/collision/CollisionMesh.h"
#include "game/engine3d/collision/CollisionQuads.h"
#include "game/engine3d/collision/RunningWorld.h"
#include "game/engine3d/collision/Suelo.h"
#include "game/engine3d/fx/SistPart.h"
#include "game/engine3d/texture/MultiSprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CParticle::Reset() {
  bActive = false;
  position = {0, 0, 0};
  sizeScale = 1;
  size = 1;
  color = 0x00FFFFFF;
  rotation = 0;
  rect[0] = rect[1] = 0;
  rect[2] = rect[3] = 1;
}

void CParticleDynamic::ResetMotion() {
  held = 0;
  age = 0;
  life = 1;
  delay = 0;
  sparks = 0;
  velocity = acceleration = {0, 0, 0};
  sizeIni = sizeEnd = sizeLifeInv = 1;
  colorIni = colorEnd = 0x00FFFFFF;
  rotIni = rotEnd = 0;
  spriteIni = spriteEnd = spriteCur = 255;
  sparkVelScale = 1;
  sparkMaxSize = 3.4028235e38f;
  colorRamp = nullptr;
  bounce = 0;
}

namespace {

// With weights of at most 255 out of 256 the second colour is approached but not quite met: from 0
// to 255 at weight 255 gives 254.
unsigned MixBytes(unsigned a, unsigned b, unsigned w) {
  unsigned out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
    out |= (((ca * (256 - w) + cb * w) >> 8) & 0xFF) << shift;
  }
  return out;
}

// The triangle's plane normal of a nearest-hit reference.
bool HitNormal(const CollisionHitRef& ref, Vector3* n) {
  if (!ref.list || !ref.list->Mesh) return false;
  const TriCache* tri = ref.list->Mesh->GetCachedTri(ref.list->tri.p[ref.index]);
  n->Set(tri->plane.a, tri->plane.b, tri->plane.c);
  if (n->LengthSq() == 0) return false;
  n->Normalize(*n);
  return true;
}

} // namespace

unsigned particle_color_lerp(unsigned from, unsigned to, unsigned u) { return MixBytes(from, to, (u >> 16) & 0xFF); }

unsigned particle_color_ramp(const unsigned* ramp, unsigned u) {
  // The top three bits of the 24-bit age pick the segment and the next eight the weight: 0x500000
  // gives segment 2, weight 128. Segment 7 reads ramp[8], hence nine entries.
  const unsigned segment = (u >> 21) & 7;
  return MixBytes(ramp[segment], ramp[segment + 1], (u >> 13) & 0xFF);
}

void CParticleDynamic::Update(SistPart* system, float dt, const CMultiSprite* atlas) {
  if (delay > 0) {
    delay -= dt;
    if (delay > 0) return;
    // Time left over from the delay still counts: a delay of 0.05 and a step of 0.08 move the
    // particle by 0.03.
    dt = -delay;
    delay = 0;
  }
  // A particle without a life is gone at its first step.
  age += life > 0 ? dt / life : 2.0f;
  if (age > 1) {
    system->SetParticleActive(this, false);
    return;
  }
  const Vector3 old = position;
  const float half = dt * dt * 0.5f;
  position.x += velocity.x * dt + acceleration.x * half;
  position.y += velocity.y * dt + acceleration.y * half;
  position.z += velocity.z * dt + acceleration.z * half;
  velocity.x += acceleration.x * dt;
  velocity.y += acceleration.y * dt;
  velocity.z += acceleration.z * dt;
  if (bounce) {
    // Without a running world's floor there is nothing to bounce off.
    if (Suelo* floor = RunningWorldFloor()) {
      Vector3 hit, n;
      CollisionHitRef ref;
      if (floor->LineHitNearestRef(&old, &position, &hit, &ref) && HitNormal(ref, &n)) {
        // Reflects the velocity at half speed: (2, -4, 0) on a normal (0, 1, 0) gives w = (-1, 2,
        // 0) and then (1, 2, 0). The normal enters twice, so its sign does not matter.
        Vector3 w;
        w.Scale(velocity, -0.5f);
        velocity.Scale(n, 2 * Vector3::Dot(n, w));
        velocity.Sub(velocity, w);
        position.x = hit.x + velocity.x * dt + acceleration.x * half;
        position.y = hit.y + velocity.y * dt + acceleration.y * half;
        position.z = hit.z + velocity.z * dt + acceleration.z * half;
      }
    }
  }
  if (sizeLifeInv > 1) {
    // Growth is fast at first and ends early, at age 1 / sizeLifeInv: with sizeLifeInv 2 and age
    // 0.25, k is 0.5 and 0.625 of the change is done.
    const float k = std::fmin(age * sizeLifeInv, 1.0f), o = 1 - k;
    size = sizeIni + (1 - o * o * (2 - o)) * (sizeEnd - sizeIni);
  } else {
    size = sizeIni + (sizeEnd - sizeIni) * age;
  }
  unsigned u = static_cast<unsigned>(std::lround(age * 16777216.0f));
  // Age 1 gives 0x1000000, whose masked bits are zero; unclamped, the last step would jump back to
  // the first colour.
  if (u > 0xFFFFFF) u = 0xFFFFFF;
  color = colorRamp ? particle_color_ramp(colorRamp, u) : particle_color_lerp(colorIni, colorEnd, u);
  rotation = rotIni + (rotEnd - rotIni) * age;
  if (atlas) {
    const int span = std::abs(int(spriteEnd) - int(spriteIni));
    const int step = std::clamp(static_cast<int>(std::lround(age * static_cast<float>(span))), 0, span);
    const int index = spriteEnd >= spriteIni ? std::min(spriteIni + step, int(spriteEnd))
                                             : std::max(spriteIni - step, int(spriteEnd));
    if (index != spriteCur && index < atlas->Count()) {
      spriteCur = static_cast<unsigned char>(index);
      atlas->GetSpriteMinMax(index, &rect[0], &rect[2]);
    }
  }
}
