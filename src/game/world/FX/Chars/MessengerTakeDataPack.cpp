/*
 * Strings short-lived electric ribbons between two entities that may both move. Start picks a
 * random bend for each ribbon; from then on Update re-anchors the ends to the entities every frame
 * while Draw pulls the bend back toward the middle, so the ribbons straighten as they fade. Call
 * SetOwner and SetItem before Start, which does nothing unless both links are held. Ribbon i keeps
 * its control points, width factor and six particle slots under the same index throughout.
 */
#include "game/world/FX/Chars/MessengerTakeDataPack.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/BezierRibbon.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using namespace missile_fx;

namespace {

constexpr StackedGlow kDataPackTip[] = {{15, 0, 4, 0xC4C4FF, 1}, {60, 0, 32, 0x6060FF, 2}, {130, 0, 164, 0x3030FF, 5}};

// The entity's centre plus (0, height, 0) turned by its centre angles.
Vector3 DataPackAnchor(Obj* o, float height) {
  Vector3 c, a;
  o->GetCenterPos(c);
  o->GetCenterAng(a);
  return c + Turned(Vector3{0, height, 0}, a);
}

} // namespace

void cFXMessengerTakeDataPack::Attach(PoolObject* object) {
  if (!BindParticles(object, particles, "Dummy01")) return;
  NoteShortSystem(object, particles, "Dummy01", kSlots);
  for (int i = 0; i < kRibbons; ++i) {
    CEngTrails& r = ribbons[i];
    r.SetSegments(12);
    r.SetPremultAlpha(true);
    r.SetSmooth(true);
    r.SetTexture(i % 2 ? 8 : 9);
    r.SetTexRepeat(i % 2 ? 4.0f : 6.0f, 1.0f);
  }
}

void cFXMessengerTakeDataPack::Release(PoolObject*) {
  // Transparency reads only this clock, so it must be back at zero before the instance plays
  // again.
  clock = 0;
  owner.Unlink();
  item.Unlink();
  particles.KillAll();
  for (CEngTrails& r : ribbons) r.Reset();
}

void cFXMessengerTakeDataPack::SetOwner(WalkChar* who) {
  if (ModelledOrLogged(who, "cFXMessengerTakeDataPack::SetOwner")) owner.Set(who);
}

void cFXMessengerTakeDataPack::SetItem(Obj* pack) {
  if (ModelledOrLogged(pack, "cFXMessengerTakeDataPack::SetItem")) item.Set(pack);
}

// Of the three points set here only the middle one lasts: Draw overwrites both ends before using
// them. The middle sits 25 to 45 out from the midpoint in a random direction, and about one ribbon
// in four is pushed a further 35 to 85.
void cFXMessengerTakeDataPack::Start() {
  Obj* from = HeldObj(owner);
  Obj* to = HeldObj(item);
  if (!from || !to) return;
  for (int i = 0; i < kRibbons; ++i) {
    const Vector3 s = DataPackAnchor(from, 26.0f * i - 50);
    const Vector3 e = DataPackAnchor(to, 33.0f * i - 50);
    widthFactor[i] = 1 + Frac() * 0.6f;
    Vector3* c = control[i];
    c[0] = s;
    const float bend = 25 + 20 * Frac();
    c[1] = (s + e) * 0.5f + RandomDir() * bend;
    if (Random15() % 4 == 0) {
      const float kink = 35 + 50 * Frac();
      c[1] = c[1] + RandomDir() * kink;
    }
    c[2] = e;
  }
}

int cFXMessengerTakeDataPack::Transparency(float T) {
  float e = 0;
  if (T < 0.05f) e = T / 0.05f;
  else if (T < 0.15f) e = 1;
  else if (T <= 0.65f) e = 1 - (T - 0.15f) / 0.5f;
  return static_cast<int>((1 - EaseOut(e)) * 255);
}

void cFXMessengerTakeDataPack::Update(PoolObject* object, float) {
  Obj* from = HeldObj(owner);
  if (!from || !from->GetModel()->HasModel()) return;
  // The pack is a link of its own: deleted, the effect ends.
  Obj* to = HeldObj(item);
  if (!to) {
    object->life = 0;
    return;
  }
  FollowModel(object, from);
  object->model.SetSortBias(-85.0f, 0);
  const float dt = FXFrameTime();
  clock += dt;
  // Taken once per frame so all ribbons and glows fade together.
  const int a = Transparency(clock);
  for (int i = 0; i < kRibbons; ++i) {
    const int laid = Draw(i, a, dt, from, to);
    if (i == 0) firstPoints = laid;
  }
}

int cFXMessengerTakeDataPack::Draw(int i, int a, float dt, Obj* from, Obj* to) {
  Vector3* c = control[i];
  // Anchors are spread along each entity's own turned vertical axis: -50, -24, 2 and 28 on the
  // owner, -50, -13, 24 and 61 on the pack.
  c[0] = DataPackAnchor(from, 26.0f * i - 50);
  c[2] = DataPackAnchor(to, 37.0f * i - 50);
  const Vector3 middle = (c[0] + c[2]) * 0.5f;
  // Closes a share of the remaining gap proportional to the frame time, a fifth of it at dt =
  // 0.02. The change is stored in control, so the bend shrinks over successive frames.
  c[1] = c[1] + (middle - c[1]) * (10 * dt);
  CEngTrails& ribbon = ribbons[i];
  ribbon.SetTransparency(a);
  ribbon.Clear();
  Vector3 weighted[3];
  // Has to follow the updates of c above, since the curve is evaluated from these prepared points.
  CEngTrails::BezierPrepare(3, c, weighted);
  const int n = ribbon.GetSegments();
  // Segments grow with the distance between the ends: 50 apart gives 50 * 12 * 0.01 = 6, and
  // beyond about 100 all 12 are shown.
  const int k = std::min(static_cast<int>((c[0] - c[2]).Length() * n * 0.01f), n);
  ribbon.SetVisibleSegments(k);
  const float w = widthFactor[i];
  const int count = std::max(k - 1, 0);
  AlongBezier(3, weighted, count, [&](int, Vector3 p, bool tip) {
    float width;
    // Tip points are not jittered, so only the stretch between them trembles.
    if (tip) {
      width = (20 + 5 * Frac()) * w;
    } else {
      const float jitter = 2 * (1 + Frac());
      p = p + RandomDir() * jitter;
      width = (8 + 7 * Frac()) * w;
    }
    const unsigned top = static_cast<unsigned>(14 + 8 * Frac());
    const unsigned green = static_cast<unsigned>(60 + 15 * Frac());
    const unsigned blue = static_cast<unsigned>(240 + 15 * Frac());
    const unsigned red = static_cast<unsigned>(60 + 15 * Frac());
    ribbon.AddPointFull(p, width, ColorWord(top, red, green, blue));
  });
  // Three layers per end: ribbon 3 fills slots 18 to 23, the last of kSlots. Adding a layer to
  // kDataPackTip would make the stacks overlap.
  GlowStack(particles, 6 * i, c[0], kDataPackTip, w, a);
  GlowStack(particles, 6 * i + 3, c[2], kDataPackTip, w, a);
  return count;
}

namespace {
const EffectRegistration g_cFXMessengerTakeDataPackEffect(85, MakeEffect<cFXMessengerTakeDataPack>);
} // namespace
