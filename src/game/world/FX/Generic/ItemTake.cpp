/*
 * Draws streams of particles that leave a taken item, curl around its taker and end above the
 * taker, with sparkles at their head. SetItem seeds the particles, so the scale must be set before
 * it. Each Update builds one Bezier curve per stream from the current positions of item and taker,
 * advances every particle's curve parameter and writes the particles by slot, counting down from
 * the system's last one. Nothing advances unless both item and taker are held.
 */
#include "game/world/FX/Generic/ItemTake.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Obj.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"

GVarString gvFXItemTakeFile("FXItemTakeFile", 0, "Models/GFX/ItemTake.M3D", "Default Model for Item Take Effect");

namespace {

constexpr int kControlPoints = 7;
// The guide trail when nothing else gave it a capacity.
constexpr int kGuidePoints = 16;

constexpr unsigned kSparkleRamps[3][9] = {
    {ColorWord(32, 64, 64, 109), ColorWord(48, 64, 64, 114), ColorWord(64, 39, 52, 118), ColorWord(92, 35, 48, 123),
     ColorWord(128, 28, 42, 127), ColorWord(164, 22, 34, 133), ColorWord(192, 16, 25, 134), ColorWord(255, 12, 16, 134),
     ColorWord(255, 8, 8, 134)},
    {ColorWord(32, 5, 5, 64), ColorWord(48, 16, 16, 128), ColorWord(64, 32, 32, 180), ColorWord(92, 48, 48, 209), ColorWord(128, 64, 64, 255),
     ColorWord(164, 64, 64, 255), ColorWord(192, 32, 32, 137), ColorWord(255, 0, 0, 0), ColorWord(255, 0, 0, 0)},
    {ColorWord(48, 100, 100, 255), ColorWord(64, 80, 80, 255), ColorWord(32, 66, 66, 196), ColorWord(128, 48, 48, 255),
     ColorWord(164, 24, 24, 255), ColorWord(192, 6, 6, 255), ColorWord(225, 0, 0, 255), ColorWord(255, 0, 0, 255), ColorWord(255, 0, 0, 255)},
};

// Sprite frame and size factor of a stream particle by its slot.
void SpriteOf(int slot, int* sprite, float* factor) {
  // Slots with remainder 3 alternate between two frames: slot 8 gives frame 9, slot 13 gives frame
  // 10. Slots with remainder 1 are drawn 1.75 times as large.
  static constexpr int kFrames[5] = {2, 5, 6, 9, 43};
  *factor = slot % 5 == 1 ? 1.75f : 1.0f;
  *sprite = kFrames[slot % 5] + (slot % 5 == 3 ? slot % 2 : 0);
}

// Eases in and out of the curve: u^2 (2 - u).
float Ease(float u) { return u * u * (2 - u); }

} // namespace

int cFXItemTake::StreamTransparency(float u) {
  if (u <= 0.1f) return 255 - static_cast<int>(u * 2550);
  if (u >= 0.8f) return static_cast<int>((u - 0.8f) * 5 * 255);
  return 0;
}

void cFXItemTake::Attach(PoolObject* object) {
  BindOptionalParticles(object, particles, "Dummy01");
  trail.SetSegments(kGuidePoints);
}

void cFXItemTake::Release(PoolObject*) {
  item.Unlink();
  sparkleTimer = 0;
}

void cFXItemTake::SetTaker(Obj* target) { taker.Set(target); }

void cFXItemTake::SetItem(Obj* target) {
  item.Set(target);
  if (!target || !target->GetModel()->HasModel()) return;
  for (int k = 0; k < kCount; ++k) {
    Stream& s = stream[k];
    // The first particle of each stream starts exactly at the item. The others start up to 0.12
    // ahead or behind, and those below 0 stay hidden until their parameter reaches 0.
    s.u = k % kPerStream == 0 ? 0 : -0.12f + RandomFraction() * 0.24f;
    // In curve lengths per second: a particle starting at 0 finishes after about 0.63 to 0.69
    // seconds.
    s.speed = 1.45f + RandomFraction() * 0.15f;
    Vector3 d;
    RandomDirection(d);
    // The direction has length sqrt 3, so at scale 1 the particle keeps a fixed distance of about
    // 2.6 to 9.5 units from the curve.
    s.offset.Scale(d, scale * (1.5f + RandomFraction() * 4));
    const unsigned green = 40 + Random15() % 64;
    const unsigned red = 32 + Random15() % 48;
    const unsigned blue = 92 + Random15() % 92;
    // The top byte stays 0 here, as Update puts in the transparency each frame.
    s.color = red << 16 | green << 8 | blue;
  }
}

void cFXItemTake::Update(PoolObject* object, float) {
  Obj* source = HeldObj(item);
  Obj* target = HeldObj(taker);
  if (!source || !target) return;
  const float dt = FXFrameTime();
  sparkleTimer += dt;
  CEngModel* m = source->GetModel();
  if (!m->HasModel()) return;
  if (object->model.HasModel()) {
    Vector3 at;
    m->GetPos(at);
    object->model.SetSortBias(-7.0f, 0);
    object->model.SetPos(at);
  }
  particles.BirthRate = 0;
  const int n = particles.GetNParticles();
  Vector3 a, b, w, head;
  bool haveHead = false;
  source->GetCenterPos(a);
  target->GetCenterPos(b);
  target->GetCenterAng(w);
  const int points = trail.GetSegments();
  for (int s = 0; s < kStreams; ++s) {
    // The streams differ only in the height of their loop around the taker: 15 units apart at
    // scale 1, from -30 for stream 0 through 0 for stream 2.
    const float h = (s - 2) * 15.0f;
    const Vector3 around[4] = {{-225, h, 0}, {0, h, 225}, {225, h, 0}, {0, h, -225}};
    Vector3 control[kControlPoints], weighted[kControlPoints];
    // The curve starts at the item, is pulled around the taker by four points that turn with its
    // angles, then towards its centre, and ends 350 units above that at scale 1.
    control[0] = a;
    for (int i = 0; i < 4; ++i) {
      Vector3 r;
      rotate_euler(r, around[i], w);
      control[1 + i].Add(b, r.Scale(r, scale));
    }
    control[5] = b;
    control[6].Add(b, Vector3{0, 350 * scale, 0});
    CEngTrails::BezierPrepare(kControlPoints, control, weighted);
    trail.Clear();
    for (int j = 0; j < points; ++j) {
      Vector3 p;
      CEngTrails::BezierPoint(kControlPoints, weighted, &p, Ease(static_cast<float>(j) / points));
      trail.AddPointFull(p, 8.0f, 0x40000000u | (0x8000u + 0x1000u * j));
    }
    for (int i = 0; i < kPerStream; ++i) {
      // With 100 slots, particle 0 takes slot 99 and particle 1 takes slot 98.
      const int k = kPerStream * s + i, slot = n - 1 - k;
      Stream& st = stream[k];
      st.u += dt * st.speed;
      // Systems with fewer slots than particles leave the last ones out.
      if (slot < 0) continue;
      // The parameter is not wrapped, so each particle travels the curve once and its slot stays
      // empty afterwards.
      if (st.u < 0 || st.u >= 1) {
        particles.KillParticle(slot);
        continue;
      }
      Vector3 p;
      CEngTrails::BezierPoint(kControlPoints, weighted, &p, Ease(st.u));
      p.AddTo(st.offset);
      // Only the first particle of the first stream counts as the head; once it has finished or
      // has no slot, no more sparkles appear.
      if (k == 0) {
        head = p;
        haveHead = true;
      }
      int sprite;
      float factor;
      SpriteOf(slot, &sprite, &factor);
      // At scale 1 the size is 35, or 61.25 for the larger sprites. The turns are spread evenly
      // over the particles of a stream.
      SetParticleChecked(particles, slot, p, factor * scale * 35, WithTransparency(st.color, StreamTransparency(st.u)),
                         sprite, static_cast<float>(i) / kPerStream * kFXTwoPi);
    }
  }
  if (haveHead && sparkleTimer > 0.032f) {
    // Restarted from 0 without keeping the remainder, so a long frame gives one burst, not
    // several.
    sparkleTimer = 0;
    Sparkles(head);
  }
}

void cFXItemTake::Sparkles(const Vector3& head) {
  CEngParticles& p = particles;
  for (int k = 0; k < 4; ++k) {
    const float distance = 6 + RandomFraction() * 12;
    Vector3 d;
    RandomDirection(d);
    // With a direction of length sqrt 3 the sparkle starts about 10 to 31 units from the head at
    // scale 1.
    p.InitPosMin = p.InitPosMax = Vector3{}.Add(head, d.Scale(d, distance * scale));
    // Drawn ahead of the velocity to fix their order: the first draw goes to z and the last to x.
    // At scale 1 the sparkle rises at 15 to 25 and drifts sideways by at most 2.
    const float f1 = RandomFraction(), f2 = RandomFraction(), f3 = RandomFraction();
    p.InitVelMin = p.InitVelMax = Vector3{scale * (4 * f3 - 2), scale * (15 + 10 * f2), scale * (4 * f1 - 2)};
    p.InitAccMin = p.InitAccMax = Vector3{0, -2180 * scale, 0};
    p.LifeTime = 0.28f + RandomFraction() * 0.17f;
    p.RotIni = p.RotEnd = RandomFraction() * kFXTwoPi;
    p.RotVar = RandomFraction() * 3.1415927f - 1.5707964f;
    p.SizeIni = (0.65f + RandomFraction() * 0.45f) * scale * 32;
    p.SizeLife = 1.0f;
    p.SizeEnd = (0.36f + RandomFraction() * 0.22f) * scale * 32;
    static constexpr unsigned char kSprites[3] = {2, 5, 9};
    p.SpriteIni = p.SpriteEnd = kSprites[Random15() % 3];
    p.ApplyParams();
    p.SetColorRamp(true);
    p.SetColorRampTable(kSparkleRamps[Random15() % 3]);
    p.EmitStaggered(1, true, RandomFraction() * 0.1f);
  }
}

namespace {
const EffectRegistration g_cFXItemTakeEffect(7, MakeEffect<cFXItemTake>);
} // namespace
