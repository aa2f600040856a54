/*
 * Covers a model's crystal with flickering sparks and two larger glows, all placed by hand each
 * frame. `SetBerto` finds the node and links the character, `Step` renews the object's life while
 * the attack plays, and `Update` works out the transparency from the clock at the start and from
 * the remaining life at the end. Losing the character or his model sets the life to 0.
 */
#include "game/world/FX/Chars/BertoAttack.h"

#include "game/actions/ActCtrl.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Chars/CharFXShared.h"
#include "game/world/FX/Chars/CharModels.h"
#include "game/world/FX/Frame/MissileFXKit.h"

#include <algorithm>

using missile_fx::operator+;
using missile_fx::operator-;
using missile_fx::operator*;

namespace {
constexpr unsigned kBertoCrystalAmber = 0xC08040;
constexpr const char* kBertoCrystalNode = "R_Berto_TroncoInf-cristal";
} // namespace

void cFXBertoAttack::Attach(PoolObject* object) {
  if (BindParticles(object, particles, "Dummy01")) NoteShortSystem(object, particles, "Dummy01", kSlots);
}

void cFXBertoAttack::Release(PoolObject*) {
  clock = 0;
  berto.Unlink();
  particles.KillAll();
}

void cFXBertoAttack::SetBerto(Obj* who) {
  berto.Unlink();
  if (!ModelledOrLogged(who, "cFXBertoAttack::SetBerto")) return;
  // The node is stored before the link is made, so `Update`, which needs a link, never samples
  // with the -1 of a failed search.
  crystal = who->GetModel()->FindNode(kBertoCrystalNode);
  if (crystal < 0) {
    LogError("ERROR: cFXBertoAttack::SetBerto: '%s' has no node %s; no glow\n", who->GetName(), kBertoCrystalNode);
    return;
  }
  berto.Set(who);
}

bool cFXBertoAttack::Step(PoolObject* object, ObjPool* pool) {
  Obj* b = HeldObj(berto);
  cActCtrl* ctrl = b && b->IsType("WithLife") ? static_cast<WithLife*>(b)->GetActCtrl() : nullptr;
  if (ctrl && (ctrl->IsPlaying("Action") || ctrl->IsPlaying("ActionInit"))) object->life = 1.0f;
  return object->DefaultStep(pool);
}

void cFXBertoAttack::Update(PoolObject* object, float t) {
  Obj* b = HeldObj(berto);
  if (!b || !b->GetModel()->HasModel()) {
    object->life = 0;
    return;
  }
  FollowModel(object, b);
  object->model.SetSortBias(-81.0f, 0);
  clock += FXFrameTime();
  // Transparency falls from 255 to 0: at 0.3 s it is 255 - 127 = 128.
  int a = clock <= 0.6f ? 255 - static_cast<int>(clock / 0.6f * 255) : 0;
  // `Step` keeps restoring the life to 1.0 during the attack, so a value under 0.95 shows that it
  // has ended. The fade-out then replaces the fade-in value, even if that was not finished.
  if (object->life < 0.95f) a = 255 - static_cast<int>(std::clamp(object->life - t, 0.0f, 1.0f) * 255);
  // With no births of its own, the system shows the slots filled below.
  particles.BirthRate = 0;
  particles.ApplyParams();
  Vector3 points[kSparkles];
  b->GetModel()->GetRandomVerticesEx(points, nullptr, nullptr, kSparkles, -1, nullptr, crystal, nullptr);
  const unsigned color = WithTransparency(kBertoCrystalAmber, a);
  // Each step moves halfway to the next point, so the last sample weighs 1/2, the one before 1/4
  // and so on. This is not a true mean, and the glow's centre shifts with the fresh samples of
  // each frame.
  Vector3 middle = points[0];
  for (int i = 0; i < kSparkles; ++i) {
    SetParticleChecked(particles, i, points[i], (35 + Frac() * 10) * 1.5f, color, 2, 0);
    middle = middle + (points[i] - middle) * 0.5f;
  }
  // The two glows take slots 32 and 33, right after the sparks, which is why `kSlots` is two more
  // than `kSparkles`.
  SetParticleChecked(particles, kSparkles, middle, 250 + Frac() * 100, color, 5, 0);
  SetParticleChecked(particles, kSparkles + 1, middle, 150 + Frac() * 50, color, 2, 0);
}

namespace {
const EffectRegistration g_cFXBertoAttackEffect(81, MakeEffect<cFXBertoAttack>);
} // namespace
