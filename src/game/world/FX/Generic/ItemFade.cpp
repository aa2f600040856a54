/*
 * Shows an item vanishing or reappearing as a brief dissolve with particle bursts, and blinks an
 * item with particles at the corners of a cube around it. FadeItem starts a pooled effect and sets
 * its mode before binding the item, because SetEntity reads the mode for the starting look; Update
 * then drives the dissolve and FinalLook settles the model. FadeItem can also start the take
 * effect and flash a player's view. Other code reaches both starters through the hooks set near
 * the end.
 */
#include "game/world/FX/Generic/ItemFade.h"

#include "game/entities/Camera/FCam.h"
#include "game/entities/EntityEffects.h"
#include "game/entities/Obj.h"
#include "game/global/Random.h"
#include "game/world/EffectFactory.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/ItemTake.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/HudAccess.h"
#include "game/world/WorldGVars.h"

#include <cstring>

GVarString gvFXItemFadeFile("FXItemFadeFile", 0, "Models/GFX/ItemFade.M3D", "Default Model for Item Fade In/Out Effect");
GVarString gvFXItemBlinkFile("FXItemBlinkFile", 0, "Models/GFX/ItemBlink.M3D", "Item Blink FX Model File");

namespace {

constexpr unsigned kFlashFrom = 0x40C0C0FF, kFlashTo = 0x002020FF;
constexpr float kFlashTime = 0.22f;

// EmitStill draws one of these rows for each particle. Each row ends at transparency 255, so the
// last colour is invisible.
constexpr unsigned kFadeRamps[3][9] = {
    {ColorWord(32, 67, 105, 109), ColorWord(48, 67, 105, 114), ColorWord(64, 67, 105, 118), ColorWord(92, 66, 104, 123),
     ColorWord(128, 66, 104, 127), ColorWord(164, 66, 104, 133), ColorWord(192, 66, 104, 134), ColorWord(255, 66, 104, 134),
     ColorWord(255, 66, 104, 134)},
    {ColorWord(32, 0, 0, 0), ColorWord(48, 0, 0, 0), ColorWord(64, 16, 37, 52), ColorWord(92, 32, 70, 209), ColorWord(128, 32, 90, 255),
     ColorWord(164, 32, 72, 255), ColorWord(192, 16, 68, 137), ColorWord(255, 0, 0, 0), ColorWord(255, 0, 0, 0)},
    {ColorWord(48, 200, 200, 255), ColorWord(64, 240, 240, 255), ColorWord(32, 196, 196, 196), ColorWord(128, 128, 128, 255),
     ColorWord(164, 64, 64, 255), ColorWord(192, 32, 32, 255), ColorWord(225, 0, 0, 255), ColorWord(255, 0, 0, 255),
     ColorWord(255, 0, 0, 255)},
};
constexpr unsigned kBlinkRamp[9] = {ColorWord(128, 102, 158, 255), ColorWord(132, 102, 158, 255), ColorWord(148, 102, 158, 255),
                                    ColorWord(164, 102, 158, 255), ColorWord(185, 102, 158, 255), ColorWord(205, 102, 158, 255),
                                    ColorWord(232, 102, 158, 255), ColorWord(255, 102, 158, 255), ColorWord(255, 102, 158, 255)};

// The corners of a cube around the item, in the order they are emitted.
constexpr Vector3 kCorners[8] = {{-1, -1, -1}, {-1, 1, -1}, {1, -1, -1}, {1, 1, -1},
                                 {-1, -1, 1},  {-1, 1, 1},  {1, -1, 1},  {1, 1, 1}};

// One particle held still at a point with a random turn, faded by a random
// item ramp.
void EmitStill(CEngParticles& p, const Vector3& at, float life, float sizeIni, float sizeEnd, float sizeLife,
               int sprite, float rotation) {
  // No births by rate: the single particle comes from the Emit call at the end.
  p.BirthRate = 0;
  p.InitPosMin = p.InitPosMax = at;
  p.InitVelMin = p.InitVelMax = p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
  p.RotVar = 0;
  p.RotIni = p.RotEnd = rotation;
  p.LifeTime = life;
  p.SizeIni = sizeIni;
  p.SizeEnd = sizeEnd;
  p.SizeLife = sizeLife;
  p.SpriteIni = p.SpriteEnd = static_cast<unsigned char>(sprite);
  p.ApplyParams();
  p.SetColorRamp(true);
  p.SetColorRampTable(kFadeRamps[Random15() % 3]);
  p.Emit(1, true);
}

// The player whose screen flashes for a take: in split screen the one whose
// camera follows the taker, else player 0; -1 for none.
int FlashedPlayer(Obj* taker) {
  // Without a taker the answer is player 0 even in split screen, so an item shown again still
  // flashes a view.
  if (!gvSplitScreen.value || !taker) return 0;
  if (!taker->followCam) return -1;
  for (int p = 0; p < World::kPlayers; ++p) {
    const char* camera = g_World->GetCamName(p);
    if (camera && std::strcmp(camera, taker->followCam->GetName()) == 0) return p;
  }
  return -1;
}

} // namespace

void cFXItemFade::Attach(PoolObject* object) {
  // Without its system the item still fades, without the bursts.
  BindOptionalParticles(object, particles, "Dummy01");
}

// Clears what one use leaves behind, so the next use of the pooled effect starts its dissolve from
// zero. The duration stays, as FadeItem sets it each time.
void cFXItemFade::Release(PoolObject*) {
  item.Unlink();
  mode = 0;
  elapsed = 0;
  done = false;
}

void cFXItemFade::SetEntity(Obj* target) {
  item.Set(target);
  // A null target only clears the link; an item without a loaded model stays linked but gets no
  // bursts.
  if (!target) return;
  CEngModel* m = target->GetModel();
  if (!m->HasModel()) return;
  m->SetRenderEffect(mode == 2 ? kRenderDissolve : 0);
  if (mode == 2) m->SetRenderEffectParam(0, 0);
  // Enabled in both modes: a vanishing item must be seen while it dissolves, and a returning one
  // may have been disabled by an earlier FinalLook.
  m->Enable();
  Vector3 c;
  target->GetCenterPos(c);
  const float r = m->GetRadius();
  {
    // The draws go into locals one by one because C++ leaves the evaluation order of function
    // arguments open, and the random sequence must not depend on it. With a radius of 100 this
    // sprite goes from a size of 60 to 80 up to 200 to 240.
    const float rot = RandomFraction() * kFXTwoPi;
    const float life = 0.38f + RandomFraction() * 0.06f;
    const float ini = (0.3f + RandomFraction() * 0.1f) * r * 2;
    const float end = (1 + RandomFraction() * 0.2f) * r * 2;
    EmitStill(particles, c, life, ini, end, 0.2f, 1, rot);
  }
  {
    const float rot = RandomFraction() * kFXTwoPi;
    const float life = 0.38f + RandomFraction() * 0.06f;
    const float ini = (0.4f + RandomFraction() * 0.1f) * r * 2;
    const float end = (1.3f + RandomFraction() * 0.5f) * r * 2;
    EmitStill(particles, c, life, ini, end, 0.2f, 5, rot);
  }
  const float k = r * 0.3f;
  for (const Vector3& corner : kCorners) {
    Vector3 at;
    // One draw serves all three axes, so the particle stays on the cube's diagonal, 0.3 to 0.4
    // radii out along each axis: 30 to 40 units for a radius of 100.
    at.Add(c, at.Scale(corner, k + RandomFraction() * (r * 0.4f - k)));
    const float rot = RandomFraction() * kFXTwoPi;
    const float life = 0.4f + RandomFraction() * 0.05f;
    const float ini = (1 + RandomFraction()) * 0.1f * r * 1.8f;
    const float end = (1.2f + RandomFraction() * 0.4f) * r * 1.8f;
    EmitStill(particles, at, life, ini, end, 0.2f, 5, rot);
  }
}

// Mode 1 leaves the item hidden, any other mode leaves it shown. The render effect is cleared in
// both cases, so a hidden item is not still dissolving when it is enabled again.
void cFXItemFade::FinalLook(Obj* target) {
  CEngModel* m = target->GetModel();
  if (!m->HasModel()) return;
  m->SetRenderEffect(0);
  if (mode == 1) m->Disable();
  else m->Enable();
}

void cFXItemFade::Update(PoolObject* object, float) {
  // An item that the link still points to but no longer holds gets its final look here, since the
  // return below would otherwise leave it half dissolved.
  if (Obj* gone = static_cast<Obj*>(item.Get()); gone && !HeldEntity(item)) FinalLook(gone);
  Obj* target = HeldObj(item);
  if (!target) return;
  elapsed += FXFrameTime();
  float f = duration > 0 ? elapsed / duration : 1;
  f = f < 0 ? 0 : f > 1 ? 1 : f;
  // Mode 2 runs the dissolve backwards. With a duration of 0.15, an elapsed time of 0.06 gives 0.4
  // in mode 1 and 0.6 in mode 2.
  if (mode == 2) f = 1 - f;
  CEngModel* m = target->GetModel();
  if (!m->HasModel()) return;
  if (!done) {
    // The dissolve stops at 0.1 seconds, before the 0.15 that FadeItem sets are over: mode 1 gets
    // to about 0.67 and mode 2 down to about 0.33, then the final look takes over.
    if (elapsed < kDissolveTime) {
      if (!m->IsEnabled()) m->Enable();
      m->SetRenderEffect(kRenderDissolve);
      m->SetRenderEffectParam(0, f);
    } else {
      FinalLook(target);
      // Makes the final look a one-time step, so later updates leave the item's model alone.
      done = true;
    }
  }
  if (object->model.HasModel()) {
    Vector3 at;
    m->GetPos(at);
    object->model.SetSortBias(-6.0f, 0);
    object->model.SetPos(at);
  }
}

static void FadeItem(Obj* item, int mode, float scale, Obj* taker) {
  if (!g_World || !item) return;
  if (cFXItemFade* fade = StartPooled<cFXItemFade>(gvFXItemFadeFile.Str(), 0.5f, [](PoolObject&) {})) {
    fade->mode = mode;
    fade->duration = 0.15f;
    fade->SetEntity(item);
  }
  if (taker && gvIsMapOutDoor.value == 0) {
    if (cFXItemTake* take = StartPooled<cFXItemTake>(gvFXItemTakeFile.Str(), 1.25f, [](PoolObject&) {})) {
      // Set before SetItem, which multiplies the particle offsets by it.
      take->scale = scale;
      take->SetItem(item);
      take->SetTaker(taker);
    }
  }
  // The flash does not depend on the effects above and comes even if neither could be started.
  const int player = FlashedPlayer(taker);
  if (player < 0) return;
  FadePlayerView(player, kFlashFrom, kFlashTo, kFlashTime);
}

static void BlinkItem(Obj* item) {
  if (!g_World || !item || !item->GetModel()->HasModel()) return;
  ObjPool* pool = g_World->GetObjPool(gvFXItemBlinkFile.Str());
  PoolObject* object = pool->GetFirstOrNew();
  if (object->model.HasModel()) object->model.SetSortBias(-0.05f, 0);
  object->life = 1.0f;
  // An object that is already active only has its life set back to 1.
  if (!pool->IsFirstActive(object)) pool->Activate(object);
  cFXParticles* blink = EffectAs<cFXParticles>(object, pool);
  if (!blink) return;
  if (!blink->started) {
    blink->started = true;
    blink->follow = false;
  }
  CEngParticles& p = blink->particles;
  // Four radii are the base of both sizes and distance: a radius of 50 gives 200, so the particles
  // go from size 100 to 200 and sit 20 units out along each axis.
  const float r = item->GetModel()->GetRadius() * 4;
  p.BirthRate = 0;
  p.SetColorRamp(true);
  p.SetColorRampTable(kBlinkRamp);
  // The life follows the world clock's speed: at a speed of 0.5 it is 0.06.
  p.LifeTime = 0.12f * g_World->Clock().GetSpeed();
  p.SizeLife = 0.4f;
  p.SizeEnd = r;
  p.SpriteIni = p.SpriteEnd = 5;
  p.SizeIni = r * 0.5f;
  p.InitVelMin = p.InitVelMax = p.InitAccMin = p.InitAccMax = Vector3{0, 0, 0};
  // Turn and spin are drawn once, before the loop, so all eight particles of a blink share them.
  // The spin lies between minus and plus half pi.
  p.RotIni = p.RotEnd = RandomFraction() * kFXTwoPi;
  p.RotVar = RandomFraction() * 3.1415927f - 1.5707964f;
  Vector3 c;
  item->GetCenterPos(c);
  for (const Vector3& corner : kCorners) {
    Vector3 at;
    p.InitPosMin = p.InitPosMax = at.Add(c, at.Scale(corner, r * 0.1f));
    // Repeated for each corner because the start position has changed since the last emission.
    p.ApplyParams();
    p.Emit(1, true);
  }
}

namespace {
// The comma expression fills both hooks during static initialisation; the bool exists only to make
// it run.
const bool g_itemFadeHooked = (StartItemFade.Set(FadeItem), StartItemBlink.Set(BlinkItem), true);
} // namespace

namespace {
const EffectRegistration g_cFXItemFadeEffect(6, MakeEffect<cFXItemFade>);
} // namespace
