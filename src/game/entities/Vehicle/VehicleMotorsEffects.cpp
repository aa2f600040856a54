/*
 * Binds particle systems and trails to motor exhausts, and sets up the glow sprites, smoke puffs
 * and heat haze around them. SetOwner chooses between the ship's built-in motors and the engines
 * of one slot; Attach then finds the exhausts, and BindMotor enters each success in list_, which
 * the glow, smoke and trail code walks up to count_. Reset silences the effects but keeps the
 * binding, while Release deletes the objects and forgets the owner. Glow sprites live in a
 * particle system passed in by the caller, in slots handed out by a running index, two for each
 * motor.
 */
#include "game/entities/Vehicle/VehicleMotorsEffects.h"

#include "game/engine3d/util/EngineMath.h"
#include "game/entities/Vehicle/Car.h"
#include "game/entities/Vehicle/MotorFlameStyles.h"
#include "game/entities/Vehicle/VehicleMotors.h"
#include "game/global/Log.h"
#include "game/global/StrUtil.h"
#include "game/world/FX/Frame/FXBase.h"
#include "game/world/FX/Frame/FXShared.h"
#include "game/world/FX/Generic/FadeTrail.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <strings.h>

GVarInt gvFXEngineBirthRate("FXEngineBirthRate", 0, 20, "BirthRate at Trust 0, (always 100 at Max Trust)");
GVarFloat gvFXEngineTrailSize("FXEngineTrailSize", 0, 80.0f, "Size of Engine trail");
GVarFloat gvFXEngineTrailHideTime("FXEngineTrailHideTime", 0, 5.0f, "Time to Hide the trail of a Hidden Engine");
GVarFloat gvFXEngineTrailDist("FXEngineTrailDist", 0, 400.0f, "Distance of Engine trail segments at Max Trust");
GVarFloat gvFXEngineTrailDistSpeedFactor("FXEngineTrailDistSpeedFactor", 0, 0.028f,
                                         "Speed Factor for add to Engine Trail Dist");
GVarFloat gvFXEngineTrailOffset("FXEngineTrailOffset", 0, 450.0f, "Offset Z of Engine trail");
GVarFloat gvFXEngineGlowDistFadeMult("FXEngineGlowDistFadeMult", 0, 1.0f, "FX Engine Distance to Glow Fade Mult");
GVarFloat gvFXEngineGlowDistFadeFrom("FXEngineGlowDistFadeFrom", 0, 5000.0f, "FX Engine Distance to Glow Fade From");
GVarFloat gvFXEngineGlowDistFadeMid("FXEngineGlowDistFadeMid", 0, 6000.0f, "FX Engine Distance to Glow Fade Middle");
GVarFloat gvFXEngineGlowDistFadeTo("FXEngineGlowDistFadeTo", 0, 7000.0f, "FX Engine Distance to Glow Fade To");
GVarFloat gvFXEngineGlowSize("FXEngineGlowSize", 0, 450.0f, "FX Engine Glow Size at Distance");
GVarFloat gvFXEngineGlowSizeMax("FXEngineGlowSizeMax", 0, 1200.0f, "FX Engine Glow Size Maximun");
GVarFloat gvFXEngineGlowSizeAtt("FXEngineGlowSizeAtt", 0, 0.05f, "FX Engine Glow Size Attenuation Factor");
GVarString gvFXVehicleDeathTrailFile("FXVehicleDeathTrailFile", 0, "Models/GFX/VehicleDeathTrail.M3D",
                                     "Default Model for Remaining Vehicle Trails after Death");
GVarString gvFXMotorSmokeFile("FXMotorSmokeFile", 0, "Models/GFX/MotorSmoke.M3D", "Default Model for Motor Smoke Effect");
GVarInt gvFXMotorCalima("FXMotorCalima", 0, 1, "Motor Calima DUDV Deformation Effect");
GVarString gvFXMotorCalimaFile("FXMotorCalimaFile", 0, "Models/GFX/MotorCalima.M3D",
                               "Default Model for Motor Calima Effect");
GVarFloat gvFXMotorCalimaOffset("FXMotorCalimaOffset", 0, -95.0f, "FX Motor Calima Offset");

namespace {

// The black puffs of hacked engines, two ramps picked at random.
const unsigned kSmokeRampA[9] = {0xFF000000, 0x60191919, 0x60232323, 0x602D2D2D, 0x60282828,
                                 0xA41E1E1E, 0xD40F0F0F, 0xFF000000, 0xFF000000};
const unsigned kSmokeRampB[9] = {0xFF000000, 0x80232323, 0x60323232, 0x60414141, 0x60373737,
                                 0xA4282828, 0xD4141414, 0xFF000000, 0xFF000000};

// The colour a class brings with it; a class without a row leaves the current colour alone.
struct ClassColour {
  int fxClass;
  unsigned colour;
};
constexpr ClassColour kClassColours[] = {
    {10, 0x2850FA}, {11, 0xD28C41}, {12, 0x0A50FA}, {13, 0x194BEB}, {14, 0x4B4BEB}, {15, 0x0A5AFA},
    {20, 0x5FEB19}, {21, 0x19EB5F}, {25, 0xD2963C}, {26, 0xD24B14}, {27, 0xD75019}, {30, 0xD7AC48},
    {35, 0xEB1E5F}, {36, 0xF02869}, {40, 0xD24B14}, {45, 0x2850FA}, {50, 0xE1781E}, {55, 0xD24B14},
    {60, 0xC82814},
};

// Squares a channel on the 0 to 1 scale, which darkens the middle and keeps the ends: 128 becomes
// 64, 255 stays 255.
unsigned SquareChannel(unsigned c) {
  const float f = static_cast<float>(c) / 255.0f;
  return static_cast<unsigned>(f * f * 255.0f);
}

// The caller owns the result, which is null when the model does not accept a system at that node.
// It starts with a birth rate of 0, so nothing is born until an effect sets one.
CEngParticles* NewSystem(CEngModel* model, int node) {
  auto* system = new CEngParticles;
  if (!system->Attach(model, node)) {
    delete system;
    return nullptr;
  }
  system->BirthRate = 0;
  system->LifeTime = 0;
  system->ApplyParams();
  return system;
}

// Live particles are killed and the system detached before it is deleted. The pointer is cleared
// through the reference, so a second call does nothing.
void DeleteSystem(CEngParticles*& system) {
  if (!system) return;
  if (system->IsAttached()) {
    system->KillAll();
    system->Detach();
  }
  delete system;
  system = nullptr;
}

bool StaticNodePos(CEngModel* model, const char* name, Vector3& out) {
  const int node = model->FindNode(name);
  // `out` is left untouched when the node is missing; MotorOffset relies on this for its zero
  // default.
  if (node < 0) return false;
  model->GetNodePos(out, node, false);
  return true;
}

} // namespace

void VehicleMotorsEffects::SetOwner(Car* ship, VehicleMotors* shipMotors, MotorSlot* slot) {
  owner_ = ship;
  shipMotors_ = shipMotors;
  slot_ = slot;
}

void VehicleMotorsEffects::SetFxClass(int fxClass) {
  fxClass_ = fxClass;
  // The style pointer follows the class here and is dropped in Release.
  style_ = FlameStyleOf(fxClass);
  for (const ClassColour& c : kClassColours)
    if (c.fxClass == fxClass) SetColor(c.colour);
}

void VehicleMotorsEffects::SetColor(unsigned color) {
  color_ = color;
  // The squared colour is kept beside the plain one: glow cores use the plain colour, halos the
  // squared one.
  squared_ = SquareChannel(color >> 16 & 0xFF) << 16 | SquareChannel(color >> 8 & 0xFF) << 8 |
             SquareChannel(color & 0xFF);
}

CEngModel* VehicleMotorsEffects::GetMotorModel(int i) const {
  // Built-in motors all live in the one ship model, so i does not matter here; in a slot each
  // instance has its own model.
  if (shipMotors_) return owner_ ? owner_->GetModel() : nullptr;
  if (slot_ && slot_->nodes[i] >= 0) return &slot_->models[i];
  return nullptr;
}

bool VehicleMotorsEffects::MotorShows(int i) const {
  // -1 means that BindMotor never succeeded for this motor, so no model is looked up.
  if (dummies_[i][0] == -1) return false;
  CEngModel* model = GetMotorModel(i);
  return model && model->HasModel() && model->IsEnabled();
}

// Binds every motor that has a model and leaves all effects silent. SetOwner must have been called
// first with a ship and either a set or a slot.
void VehicleMotorsEffects::Attach() {
  if (!owner_) {
    LogError("ERROR : engine effects bound without a ship; skipped\n");
    return;
  }
  if (!shipMotors_ && !slot_) return;
  bound_ = false;
  // Attaching puts the class back to 0, which has no glow, so a class has to be set after this
  // call.
  SetFxClass(0);
  count_ = 0;
  const char* shipModel = owner_->GetModelName();
  // These two models get no effects at all; the comparison ignores case.
  if (strcasecmp(shipModel, "TVoteMayor") == 0 || strcasecmp(shipModel, "TVoteBishop") == 0) return;
  // Ship models whose name starts with a capital T get particles but no trails.
  const bool allowTrails = shipModel[0] != 'T';
  for (int i = 0; i < kMotors; ++i) {
    CEngModel* motorModel = GetMotorModel(i);
    if (motorModel && motorModel->HasModel()) BindMotor(i, motorModel, allowTrails);
  }
  trail_.prevLevel = trail_.level = trail_.moved = trail_.tailTimer = trail_.colourLevel = 0;
  // The segment starts at its base length rather than growing from zero.
  trail_.segment = gvFXEngineTrailDist;
  Reset();
}

// Binds one motor to its exhaust. It answers false, and leaves the motor out of list_, when the
// dummy, the offset or the particle system is missing.
bool VehicleMotorsEffects::BindMotor(int i, CEngModel* motorModel, bool allowTrails) {
  int dummy = -1;
  if (shipMotors_) {
    char name[] = "DF_MotorTrust_01";
    // Overwrites the last digit, just before the terminator: motor 1 looks for "DF_MotorTrust_02".
    name[sizeof name - 2] = static_cast<char>('1' + i);
    dummy = motorModel->FindNode(name);
    // Only the first motor may fall back to the unnumbered dummy; otherwise several motors would
    // share one exhaust.
    if (dummy < 0 && i == 0) dummy = motorModel->FindNode("DF_MotorTrust");
  } else {
    dummy = motorModel->FindNode("DF_MotorTrust");
    if (dummy < 0) dummy = motorModel->FindNode("DF_MotorTrust_01");
  }
  if (dummy < 0) return false;
  Vector3 offset;
  // Worked out before anything is created, so a failure here needs no cleaning up.
  if (!MotorOffset(i, motorModel, dummy, offset)) return false;
  DeleteSystem(systems_[i][0]);
  systems_[i][0] = NewSystem(motorModel, dummy);
  fades_[i][0] = fades_[i][1] = -1;
  if (!systems_[i][0]) {
    // Engine data without particles at its exhaust: this motor shows none.
    LogError("ERROR : engine model '%s' has no particle system at its exhaust; motor %d skipped\n",
             motorModel->GetName(), i);
    return false;
  }
  bound_ = true;
  dummies_[i][0] = dummy;
  boundModels_[i] = motorModel;
  if (!shipMotors_) {
    // A slot's engine may have a second exhaust. It is optional: if its system cannot be made, the
    // motor still runs on the first.
    const int second = motorModel->FindNode("DF_MotorTrust_02");
    if (second >= 0 && second != dummy) {
      DeleteSystem(systems_[i][1]);
      systems_[i][1] = NewSystem(motorModel, second);
      if (systems_[i][1]) dummies_[i][1] = second;
    }
  }
  // A trail from an earlier binding is deleted first. Where trails are not allowed the pointer
  // stays null, which the users of trails_ test for.
  delete trails_[i];
  trails_[i] = nullptr;
  if (allowTrails) {
    auto* trail = new CEngTrails;
    trail->SetSegments(kTrailPoints);
    trail->SetTexture(1);
    trail->SetDrawMode(2);
    trail->SetFade(true);
    trail->SetSmooth(false);
    trail->SetColor(0xFFFFFFFF);
    trail->SetPointWidth(gvFXEngineTrailSize);
    trail->SetWidth(1.0f, 8.0f);
    trails_[i] = trail;
  }
  offsets_[i] = offset;
  // Entered last, so list_ holds only motors with a system and an offset.
  list_[count_++] = i;
  // The glow places are computed from list_ and offsets_, so they are refreshed after both.
  KeepGlowPlaces();
  return true;
}

// Finds the exhaust's place relative to the ship's DC_Root, the form in which trails, glow and
// smoke use it. A ship without that node gets no engine effects.
bool VehicleMotorsEffects::MotorOffset(int i, CEngModel* motorModel, int dummy, Vector3& out) const {
  CEngModel* ship = owner_->GetModel();
  Vector3 root;
  if (!ship->HasModel() || !StaticNodePos(ship, "DC_Root", root)) {
    LogError("ERROR : ship model '%s' has no DC_Root: no engine effects\n", owner_->GetModelName());
    return false;
  }
  Vector3 at;
  motorModel->GetNodePos(at, dummy, false);
  if (shipMotors_) {
    out.Sub(at, root);
    return true;
  }
  out.Set(0, 0, 0);
  const int shipDummy = slot_->nodes[i];
  if (shipDummy < 0) return true;
  Vector3 a, link{0, 0, 0}, b, r, shipAngles;
  ship->GetNodePos(a, shipDummy, false);
  // First the place of the slot's dummy relative to the root, to which the engine's own part is
  // added at the end.
  a.Sub(a, root);
  Matrix4 m;
  ship->GetNodeMatrix(m, shipDummy, false, nullptr, -1);
  ship->GetAngles(shipAngles);
  // The ship's angles are taken off the dummy's, which leaves the turn of the dummy relative to
  // the ship.
  r.Sub(m.GetEulerAngles(), shipAngles);
  StaticNodePos(motorModel, "DC_Ship_Link", link);
  // The engine hangs by its link node, so the exhaust is measured from there, then turned and
  // added. With no relative turn, a dummy at (100, 0, 200) and an exhaust 50 along z from the link
  // give (100, 0, 250). Without a link node the model's origin serves.
  b.Sub(at, link);
  rotate_euler(out, b, r);
  out.AddTo(a);
  return true;
}

void VehicleMotorsEffects::Release() {
  // After this Attach refuses to bind until SetOwner is called again.
  SetOwner(nullptr, nullptr, nullptr);
  fxClass_ = 0;
  style_ = nullptr;
  bound_ = false;
  count_ = 0;
  for (int i = 0; i < kMotors; ++i) {
    dummies_[i][0] = dummies_[i][1] = -1;
    boundModels_[i] = nullptr;
    DeleteSystem(systems_[i][0]);
    DeleteSystem(systems_[i][1]);
    fades_[i][0] = fades_[i][1] = -1;
    if (trails_[i]) {
      // The trails are reset directly, so no fading copy is left here; for that Reset must run
      // while the owner is still set.
      trails_[i]->Reset();
      delete trails_[i];
      trails_[i] = nullptr;
    }
  }
}

// Stops births, kills live particles and empties the trails, while systems, dummies and list_ stay
// ready for use.
void VehicleMotorsEffects::Reset() {
  for (auto& pair : systems_)
    for (CEngParticles* system : pair)
      if (system && system->IsAttached()) {
        system->BirthRate = 0;
        system->ApplyParams();
        system->KillAll();
      }
  for (CEngTrails* trail : trails_) {
    if (!trail) continue;
    // Only an active trail of a ship without life is handed on, and the copy has to be taken
    // before the trail is reset below.
    if (trail->IsActive() && owner_ && owner_->Life <= 0) {
      // A dead ship's trails fade on where they stood.
      ObjPool* pool = g_World->GetObjPool(gvFXVehicleDeathTrailFile.Str());
      PoolObject* object = pool->NewObject();
      object->life = 1.0f;
      pool->Activate(object);
      if (auto* fade = EffectAs<cFXVehicleTrail>(object, pool)) {
        fade->started = true;
        fade->Release(object);
        fade->trail.CopyFrom(trail);
        fade->fadeTime = 0.75f;
        // The fade starts as far along as the trail is already transparent: at 102 of 255 it
        // begins at 0.3 of its 0.75 seconds, so the copy does not flash up brighter.
        fade->elapsed = static_cast<float>(trail->GetTransparency()) / 255.0f * 0.75f;
      }
    }
    trail->Reset();
  }
  // With trailsRunning_ off, the next UpdateTrails only arms; with glowOn_ off, KillGlow has
  // nothing to do.
  emission_ = glowOn_ = trailsRunning_ = false;
}

void VehicleMotorsEffects::SwitchEmission(bool on) {
  for (int i = 0; i < kMotors; ++i) {
    // Motors whose model is disabled keep their old setting, though emission_ records the request
    // for the whole set.
    if (!MotorShows(i)) continue;
    for (CEngParticles* system : systems_[i])
      if (system && system->IsAttached()) {
        system->SetEmitEnabled(on);
        system->SetVisible(on);
      }
  }
  emission_ = on;
}

VehicleMotorsEffects::GlowLook VehicleMotorsEffects::LookOfGlow(float alpha, float thrust, float distance) {
  const float mult = gvFXEngineGlowDistFadeMult;
  // One multiplier moves all three fade distances together.
  const float from = gvFXEngineGlowDistFadeFrom * mult, mid = gvFXEngineGlowDistFadeMid * mult,
              to = gvFXEngineGlowDistFadeTo * mult;
  // Equal distances switch at once instead of dividing by zero.
  float q = 1;
  // q runs from 0 at the near distance to 1 at the far one: with the defaults 5000 and 7000, a
  // distance of 6000 gives 0.5.
  if (distance < from) q = 0;
  else if (distance < to) q = (distance - from) / (to - from);
  const float g = mid > 0 ? distance / mid : 0;
  // Up to the middle distance the size grows in proportion and is at least 40; beyond it, it grows
  // with the square. With the defaults, 6000 gives 450 * 0.5 = 225 and 12000 gives (4 * 0.05 + 1)
  // * 450 = 540.
  float h = distance <= mid ? std::max(g * gvFXEngineGlowSize * q, 40.0f)
                            : (g * g * gvFXEngineGlowSizeAtt + 1) * gvFXEngineGlowSize * q;
  h = std::min(h, static_cast<float>(gvFXEngineGlowSizeMax));
  // Thrust dims the core but not the halo. At full strength both products are 255 and are capped
  // at 245 and 162, so neither sprite becomes fully opaque.
  return GlowLook{h, std::min(static_cast<int>(q * alpha * thrust * 255), 245),
                  std::min(static_cast<int>(q * alpha * 255), 162)};
}

// Stores the places in the ship's space, so they must be computed again whenever list_, the
// offsets, scale_ or offset_ change. The halo sits 5 scaled units further along z: with scale 2
// and offset 10 the core is moved by 20 and the halo by 30.
void VehicleMotorsEffects::KeepGlowPlaces() {
  for (int k = 0; k < count_; ++k) {
    const Vector3& o = offsets_[list_[k]];
    glowCores_[k] = Vector3{o.x, o.y, o.z + scale_ * offset_};
    glowHalos_[k] = Vector3{o.x, o.y, o.z + (offset_ + 5) * scale_};
  }
}

void VehicleMotorsEffects::GlowPlaces(Vector3* cores, Vector3* halos) const {
  // Both outputs need room for count_ places.
  std::copy(glowCores_, glowCores_ + count_, cores);
  std::copy(glowHalos_, glowHalos_ + count_, halos);
}

void VehicleMotorsEffects::UpdateGlow(const GlowLook& look, int* glowIndex, CEngParticles* system) {
  VehicleMotorsEffects* self = this;
  UpdateGlowOfSets(look, &self, 1, glowIndex, system);
}

void VehicleMotorsEffects::UpdateGlowOfSets(const GlowLook& look, VehicleMotorsEffects* const* sets, int count,
                                            int* glowIndex, CEngParticles* system) {
  // Limits a run so that its places fit the arrays on the stack; more sets that glow alike simply
  // start another run.
  constexpr int kMostSets = 8;
  int i = glowIndex ? *glowIndex : 0;
  const float h = look.size;
  for (int first = 0; first < count;) {
    // The run of sets from `first` that glow alike; sets of class 0 glow
    // nowhere and take no slots.
    VehicleMotorsEffects& lead = *sets[first];
    int end = first + 1;
    if (lead.fxClass_ == 0) {
      first = end;
      continue;
    }
    int motors = lead.count_;
    // Sets are joined only while they are neighbours and glow like the first, because the whole
    // run is drawn with the lead's colour and scale.
    while (end < count && end - first < kMostSets && sets[end]->fxClass_ != 0 && sets[end]->GlowsLike(lead))
      motors += sets[end++]->count_;
    // The look holds strengths, while the colour wants transparency, hence the subtraction:
    // strength 245 becomes 10.
    const unsigned c1 = WithTransparency(lead.color_, 255 - look.coreFade),
                   c2 = WithTransparency(lead.squared_, 255 - look.haloFade);
    const float coreSize = h * lead.scale_, haloSize = h * lead.scale_ * 1.5f;
    if (system) {
      Vector3 cores[kMostSets * kMotors], halos[kMostSets * kMotors];
      // Packs the places of all sets one after another, with k moving on by each set's motor
      // count.
      for (int s = first, k = 0; s < end; k += sets[s++]->count_) sets[s]->GlowPlaces(cores + k, halos + k);
      // The slots and the sprites 2 and 5 are checked once for the whole
      // run when they all fit; only a system too small takes the logged
      // path.
      const int sprites = system->GetSpriteCount();
      // Each motor needs two slots: from index 4, three motors use slots 4 to 9, so the system
      // must hold at least 10.
      const bool fits = i >= 0 && i + 2 * motors <= system->GetNParticles() && (sprites == 0 || sprites > 5);
      if (fits && motors > 0) {
        // Cores and halos take turns in the system's slots.
        system->SetParticles(i, motors, cores, coreSize, c1, 2, 2);
        system->SetParticles(i + 1, motors, halos, haloSize, c2, 5, 2);
      } else {
        for (int k = 0; k < motors; ++k) {
          SetParticleChecked(*system, i + 2 * k, cores[k], coreSize, c1, 2, 0);
          SetParticleChecked(*system, i + 2 * k + 1, halos[k], haloSize, c2, 5, 0);
        }
      }
    }
    // Set even without a system, so that KillGlow later steps over the same slots.
    for (int s = first; s < end; ++s) sets[s]->glowOn_ = true;
    // The index moves on whichever way the sprites were written, which keeps the following sets in
    // their own slots.
    i += 2 * motors;
    first = end;
  }
  if (glowIndex) *glowIndex = i;
}

void VehicleMotorsEffects::KillGlow(int* glowIndex, CEngParticles* system) {
  // A set that is already dark, or of class 0, leaves the index where it is.
  if (!glowOn_ || fxClass_ == 0) return;
  glowOn_ = false;
  int i = glowIndex ? *glowIndex : 0;
  if (count_ > 0) {
    // The end is capped at the system's size, since a glow that did not fit may have claimed slots
    // beyond it.
    if (system) system->KillParticles(i, std::min(i + 2 * count_, system->GetNParticles()));
    i += 2 * count_;
  }
  if (glowIndex) *glowIndex = i;
}

void VehicleMotorsEffects::EmitSmoke(float dt, CEngParticles* system) {
  if (!owner_ || !system || !system->IsAttached()) return;
  smokeTimer_ += dt;
  // At most one burst every 0.015 seconds. The timer restarts from zero, so a long frame gives one
  // burst and not several.
  if (smokeTimer_ < 0.015f) return;
  smokeTimer_ = 0;
  CEngModel* model = owner_->GetModel();
  if (!model->HasModel()) return;
  Vector3 base, modelPos, modelAng, axis;
  owner_->GetVel(base);
  // Puffs inherit 80 percent of the ship's velocity and so fall behind it a little.
  base.Scale(base, 0.8f);
  model->GetPos(modelPos);
  model->GetAngles(modelAng);
  const EulerTurn turn(modelAng);
  turn.Apply(axis, Vector3{0, 0, 1});
  for (int k = 0; k < count_; ++k) {
    Vector3 p;
    turn.Apply(p, offsets_[list_[k]]);
    p.AddTo(modelPos);
    // A draw of 0.8 or more skips this motor for the burst, which makes the smoke uneven.
    if (FlameU() * 10 >= 8) continue;
    Vector3 dir, start, v, acc;
    RandomDirection(dir);
    // Scatters the birth place: with draws of 0.5 it is 12 units off in a random direction, then
    // 30 along the ship's z axis.
    start.Add(p, dir.Scale(dir, 4 + 16 * FlameU()));
    start.AddTo(Vector3().Scale(axis, 25 + 10 * FlameU()));
    v.Scale(axis, 1150 + 200 * FlameU());
    v.AddTo(base);
    // The puff is braked by about half its velocity per second, while a constant 1980 is added
    // along y.
    acc.Scale(v, -(0.5f + 0.05f * FlameU()));
    acc.y += 1980;
    // No births by rate: each puff comes from the Emit call below. Equal minimum and maximum
    // values give it exactly the computed start, velocity and acceleration.
    system->BirthRate = 0;
    system->InitPosMin = system->InitPosMax = start;
    system->InitVelMin = system->InitVelMax = v;
    system->InitAccMin = system->InitAccMax = acc;
    system->LifeTime = 0.28f + 0.07f * FlameU();
    system->SizeIni = 200 + 25 * FlameU();
    system->SizeLife = 1.0f;
    system->SizeEnd = 270 + 55 * FlameU();
    system->RotIni = system->RotEnd = kFXTwoPi * FlameU();
    system->RotVar = kPi / 3 * FlameU() - kPi / 6;
    const int pick = Random15() % 3;
    // One of three looks: sprites 33 to 37 played through, or a single fixed sprite, 17 or 18, or
    // 28 or 29.
    const unsigned char first = pick == 0 ? 33 : pick == 1 ? 17 + (Random15() & 1) : 28 + (Random15() & 1);
    system->SpriteIni = first;
    system->SpriteEnd = pick == 0 ? 37 : first;
    system->SetColorRamp(true);
    system->SetColorRampTable(Random15() & 1 ? kSmokeRampB : kSmokeRampA);
    system->ApplyParams();
    // Emitted inside the loop, because the next motor overwrites the same system's parameters.
    system->Emit(1, false);
  }
}

void VehicleMotorsEffects::EmitCalima(float E, float B, const Vector3* positions, int count, CEngParticles* system) {
  if (!system || !system->IsAttached()) return;
  // The floor of 0.3 keeps a faint haze when E is low or zero.
  const float e = std::max(E, 0.3f);
  // The rate for one position is cut to a whole number before it is multiplied: at 0.3, 7.8
  // becomes 7, so two positions give 14.
  system->BirthRate = static_cast<int>(26 * e) * count;
  // The system goes on using this array, so it has to outlive the call.
  system->SetEmitPositions(positions, count);
  system->InitVelMin.Set(-50 - 150 * B, -50 - 150 * B, (e + B) * 200 + 850);
  // B widens the spread and lengthens the jet. With e = 1, the z speed lies between 1050 and 2100
  // at B = 0, and between 1250 and 4050 at B = 1.
  system->InitVelMax.Set(150 * B + 50, 150 * B + 50, (e + 3 * B) * 650 + 1450);
  const float ax = 40 * FlameU() - 20, ay = 40 * FlameU() - 20;
  system->InitAccMin = system->InitAccMax = Vector3{ax, ay, 0};
  system->SizeIni = (e + 3 * B) * 75 + 150;
  // Particles grow as they age: at e = 1 and B = 0 from 225 to 350.
  system->SizeEnd = (e + 1.5f * B) * 140 + 210;
  system->ColorIni = 0xD9262626;
  system->ColorEnd = 0x00FFFFFF;
  system->SetColorRamp(false);
  system->SpriteIni = system->SpriteEnd = 1;
  system->RotIni = system->RotEnd = kFXTwoPi * FlameU();
  system->RotVar = kPi / 3 * FlameU() - kPi / 6;
  // Stronger thrust shortens the life: e = 1 with a draw of 0.5 gives 0.6 - 0.065 = 0.535 seconds.
  system->LifeTime = 0.6f - e * (0.03f * FlameU() + 0.05f);
  system->ApplyParams();
}
