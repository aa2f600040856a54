/*
 * Draws short-lived lightning between a chamber wall and a character's body. Update resolves the
 * target by name, checks which action it plays and at what time, and then steps each bolt through
 * waiting, living and ending. Start picks a bolt's wall point and the body vertex it strikes, and
 * Draw rebuilds its trail and four glow sprites on each living update. Bolt i owns trails[i] and
 * particle slots 4i to 4i + 3, so both are cleared together when it ends. SetTarget and SetRange
 * should be called before the scene plays.
 */
#include "game/world/FX/Scenes/SceneDecontamination.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/global/Random.h"
#include "game/global/StrUtil.h"
#include "game/world/EffectFactory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kChamberX = -20861, kChamberZ = -27482, kChamberRadius = 125, kChamberMiddle = 1065;
constexpr int kFootSamples = 48;

void CopyShortName(char* to, const char* from, const char* what) {
  // The size includes the terminating zero, so 31 characters fit and 32 are reported and cut.
  if (std::strlen(from) >= cFXSceneDecontamination::kNameSize)
    LogError("ERROR : Decontamination scene: %s name '%s' is longer than 31 characters; it is cut\n", what, from);
  StrCopy(to, from, cFXSceneDecontamination::kNameSize);
}

} // namespace

void cFXSceneDecontamination::Attach(PoolObject* object) {
  if (!BindSlots(object, particles, "Dummy01", 4 * kBolts)) return;
  for (int i = 0; i < kBolts; ++i) {
    bolts[i].life = 0;
    // Separate delays keep the bolts from all starting on the first update of the window.
    bolts[i].delay = F() * 0.12f;
    CEngTrails& t = trails[i];
    t.SetSegments(20);
    t.SetSmooth(true);
    t.SetColor(0xC0C0FF);
    t.SetTexture(3);
    t.SetWidth(1.0f, 1.0f);
    t.SetFade(false);
    t.SetPremultAlpha(true);
  }
}

void cFXSceneDecontamination::Release(PoolObject*) {
  scene.Unlink();
  target.Unlink();
  for (int i = 0; i < kBolts; ++i) {
    bolts[i].life = 0;
    bolts[i].delay = F() * 0.12f;
    trails[i].Reset();
  }
  particles.KillAll();
}

void cFXSceneDecontamination::SetTarget(const char* targetText, const char* actionText) {
  CopyShortName(targetName, targetText ? targetText : "", "target");
  CopyShortName(actionName, actionText ? actionText : "", "action");
  // Drops a body linked under the former name, so the next Update searches for the new one.
  target.Unlink();
}

void cFXSceneDecontamination::Window(float* from, float* to) const {
  // The exact float comparison works because the caller passes the same 80.0f literal. Any other
  // range, even 80.5, gets the longer window.
  if (range == 80.0f) {
    *from = 4.0f;
    *to = 7.1f;
  } else {
    *from = 3.8f;
    *to = 8.0f;
  }
}

void cFXSceneDecontamination::Update(PoolObject* object, float) {
  lastStarts = 0;
  WithLife* entity = SceneEntity(object);
  if (!entity) return;
  PlaceAtScene(object, entity);
  const float dt = FXFrameTime();
  Obj* found = FindNamed(target, targetName);
  if (!found) return;
  CEngModel& model = *found->GetModel();
  // The type is checked before the cast below, since a named object need not be a WithLife.
  if (!model.HasModel() || !found->IsType("WithLife")) return;
  cActCtrl* ctrl = static_cast<WithLife*>(found)->GetActCtrl();
  if (!ctrl) {
    if (FirstNotice("decontamination:noctrl"))
      LogError("ERROR : Decontamination scene: target '%s' has no action controller\n", targetName);
    return;
  }
  const bool playing = ctrl->IsPlaying(actionName);
  const float time = ctrl->GetChannel(0).time;
  float from, to;
  Window(&from, &to);
  // The window gates new starts alone; a bolt that is already alive is still drawn to its end
  // after the window closes.
  const bool inWindow = playing && FXInRange(time, from, to, nullptr);
  for (int i = 0; i < kBolts; ++i) {
    Bolt& bolt = bolts[i];
    if (bolt.life > 0) {
      bolt.life -= dt;
      if (bolt.life > 0) Draw(bolt, i, model, dt);
      if (bolt.life <= 0) {
        trails[i].Reset();
        particles.KillParticles(4 * i, 4 * i + 4);
      }
    } else if (inWindow) {
      if (bolt.delay > 0) {
        bolt.delay -= dt;
      } else {
        Start(bolt, model);
        ++lastStarts;
      }
    }
  }
}

void cFXSceneDecontamination::Start(Bolt& bolt, CEngModel& model) {
  // The delay staggers just the first start. With it at zero, a bolt that ends inside the window
  // starts again on the next update.
  bolt.delay = 0;
  bolt.life = 0.13f + F() * 0.17f;
  bolt.width = 2 + F() * 2.5f;
  const unsigned g = static_cast<unsigned>(32 + F() * 13);
  const unsigned b = static_cast<unsigned>(196 + F() * 59);
  const unsigned r = static_cast<unsigned>(32 + F() * 13);
  bolt.color = r << 16 | g << 8 | b;
  const float a = F() * kFXTwoPi;
  // The height lies within range of the chamber's middle: a range of 145 spans 920 to 1210, and 80
  // spans 985 to 1145.
  const float y = -range + F() * 2 * range;
  bolt.end = Vector3{std::cos(a) * kChamberRadius + kChamberX, y + kChamberMiddle, std::sin(a) * kChamberRadius + kChamberZ};
  Vector3 points[kFootSamples];
  int indexes[kFootSamples];
  model.GetRandomVerticesEx(points, nullptr, nullptr, kFootSamples, -1, indexes, -1, nullptr);
  float best = 3.4e38f;
  for (int k = 0; k < kFootSamples; ++k) {
    const float d = std::fabs(points[k].y - bolt.end.y);
    // Only height is compared, which keeps bolts near level, and on a tie the later sample wins.
    // The vertex index is stored instead of its position so that Draw can follow the vertex as the
    // body moves.
    if (d <= best) {
      best = d;
      bolt.vertex = indexes[k];
    }
  }
  for (int k = 0; k < 3; ++k) {
    const float reach = 5 + F() * 15;
    bolt.wander[k] = Scaled(Dir(), reach);
    const float speed = 1 + F() * 7.5f;
    bolt.drift[k] = Scaled(Dir(), speed);
  }
}

void cFXSceneDecontamination::Draw(Bolt& bolt, int i, CEngModel& model, float dt) {
  // Transparency stays 0 until the last 0.1 s and then climbs; a life of 0.05 s gives 128.
  const int a = 255 - static_cast<int>(std::min(bolt.life * 10, 1.0f) * 255);
  CEngTrails& trail = trails[i];
  trail.Clear();
  trail.SetTransparency(a);
  Vector3 foot;
  model.GetRandomVerticesEx(&foot, nullptr, nullptr, 1, -1, nullptr, -1, &bolt.vertex);
  // One fifth of the span, so the inner control points start at 0.2, 0.4 and 0.6 of the way. Each
  // gets fresh jitter on every draw plus a wander that drifts steadily over the bolt's life.
  const Vector3 d = Scaled(Diff(bolt.end, foot), 0.2f);
  Vector3 control[5];
  control[0] = foot;
  for (int k = 1; k <= 3; ++k) {
    const Vector3 dir = Dir();
    const float reach = 2 + F() * 10;
    control[k] = Sum(Sum(Plus(foot, d, static_cast<float>(k)), Scaled(dir, reach)), bolt.wander[k - 1]);
    bolt.wander[k - 1] = Plus(bolt.wander[k - 1], bolt.drift[k - 1], dt);
  }
  control[4] = bolt.end;
  Vector3 weighted[5];
  CEngTrails::BezierPrepare(5, control, weighted);
  const int n = trail.GetSegments();
  int acc = 16;
  for (int s = 0; s <= n - 2; ++s) {
    Vector3 p;
    CEngTrails::BezierPoint(5, weighted, &p, static_cast<float>(s) / (n - 2));
    // The two end points get no jitter, so the trail meets the sprites placed at foot and end.
    if (s > 0 && s < n - 2) {
      const float reach = 1 + F() * 2.8f;
      p = Plus(p, Dir(), reach);
    }
    // The transparency grows along the bolt from 16 at the foot. With 20 segments it reaches 97 at
    // the wall, and the wall sprites below use that final value.
    acc += s / 2;
    const float width = bolt.width + F() * 0.5f - 0.25f;
    trail.AddPointFull(p, width, static_cast<unsigned>(std::min(acc, 255)) << 24 | (bolt.color & 0xFFFFFF));
  }
  // The cap keeps the sum within one byte: 97 + 0 + 192 = 289 becomes 255, while shifting it
  // uncapped would wrap to 33.
  auto cap = [](int v) { return static_cast<unsigned>(std::min(v, 255)) << 24; };
  SetParticleChecked(particles, 4 * i, foot, 170, cap(a + 192) | 0x4040FF, 2, 0);
  SetParticleChecked(particles, 4 * i + 1, foot, 45, cap(a + 8) | 0xA4A4FF, 2, 0);
  SetParticleChecked(particles, 4 * i + 2, bolt.end, 60, cap(acc + a + 192) | 0x5C5CFF, 2, 0);
  SetParticleChecked(particles, 4 * i + 3, bolt.end, 15, cap(acc + a + 16) | 0xA4A4FF, 2, 0);
}

namespace {
const EffectRegistration g_cFXSceneDecontaminationEffect(100, MakeEffect<cFXSceneDecontamination>);
} // namespace
