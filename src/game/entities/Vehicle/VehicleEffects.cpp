/*
 * Watches a ship's life, EMI and fire values and starts the matching effect once for each spell.
 * Update passes each condition through Arm, which keeps a flag and a delay per effect, and
 * StartEffect maps the effect's name to a pool, a life and a behaviour class. StartShipEffect then
 * takes an object from that pool and ties it to the ship. Speed trails and escape tubes are owned
 * here instead, made or dropped by SetUp according to the model name and advanced by
 * UpdateVisuals. The ship has to be given through Init first, as the entry points do nothing
 * without it or rely on what SetUp made.
 */
#include "game/entities/Vehicle/VehicleEffects.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/FX/Ships/VehicleDamage.h"
#include "game/world/FX/Ships/VehicleEMI.h"
#include "game/world/FX/Ships/VehicleFire.h"
#include "game/world/FX/Ships/VehicleSputnik.h"

#include <cstring>

GVarInt gvFXSetOnFireLifePercent("FXSetOnFireLifePercent", 0, 25, "Percent of Life to Set On Fire");
GVarString gvFXVehicleDamageFile("FXVehicleDamageFile", 0, "Models/GFX/VehicleDamage.M3D",
                                 "Default Model for Vehicle Damage Effect");
GVarString gvFXVehicleEMIFile("FXVehicleEMIFile", 0, "Models/GFX/VehicleEMI.M3D", "Default Model for Vehicle EMI Effect");
GVarString gvFXVehicleSputnikFile("FXVehicleSputnikFile", 0, "Models/GFX/Sputnik/VehicleSputnik.M3D",
                                  "Default Model for Vehicle Sputnik Effects");
GVarString gvFXVehicleFireFile("FXVehicleFireFile", 0, "Models/GFX/VehicleFire.M3D",
                               "Default Model for Vehicle Fire Effect");

namespace {

constexpr float kStartDelay = 0.05f;
constexpr const char* kSpawnFile = "models/gfx/test/SpawnRays.m3d";

// A condition that has held for more than the start delay starts its effect
// once; only the re-arm condition lets it start again.
bool Arm(bool holds, bool rearm, bool& on, float& delay, float dt, bool modelLoaded) {
  if (rearm) {
    on = false;
    delay = 0;
  }
  if (!holds || on) return false;
  // With steps of 0.02 the third call passes the delay and starts the effect. The delay keeps
  // growing while the model is not loaded, so the effect starts on the first call after loading if
  // the condition still holds.
  delay += dt;
  if (delay <= kStartDelay || !modelLoaded) return false;
  on = true;
  return true;
}

// A new pooled object of the pool, given its life and, when the pool's
// object has none, a behaviour of class T made before the object is
// activated (an object without one could go straight back to the pool);
// then the behaviour is marked started and bound to the ship.
template <class T>
T* StartShipEffect(Car* ship, const char* poolName, float life, bool noCulling, bool create) {
  ObjPool* pool = g_World->GetObjPool(poolName);
  // This changes the pool itself, so it applies to all objects that share it.
  if (noCulling) pool->cullDistSq = 0;
  PoolObject* object = pool->NewObject();
  object->life = life;
  ship->GetCenterPos(object->pos);
  // A reused object keeps the behaviour it already has. When none exists and create is false, none
  // is made.
  if (!object->effect && create) {
    object->effect = new T;
    object->effect->Attach(object);
    // A behaviour that did not attach is deleted and the pointer cleared, so the object is
    // activated without it rather than with a dangling pointer.
    if (!object->effect->Attached()) {
      delete object->effect;
      object->effect = nullptr;
    }
  }
  pool->Activate(object);
  T* fx = EffectAs<T>(object, pool);
  // The object is already active at this point; null only tells the caller that there is no T to
  // set up.
  if (!fx) return nullptr;
  fx->started = true;
  fx->SetVehicle(ship);
  return fx;
}

} // namespace

VehicleEffects::~VehicleEffects() {
  delete trails_;
  delete tubes_;
}

void VehicleEffects::Init(Car* ship) { owner_ = ship; }

void VehicleEffects::Reset() {
  if (trails_) trails_->Reset();
  if (tubes_) tubes_->Reset();
  damageOn_ = emiOn_ = fireOn_ = false;
  damageDelay_ = emiDelay_ = fireDelay_ = 0;
}

void VehicleEffects::SetUp() {
  if (!owner_) return;
  const char* name = owner_->GetModelName();
  // These models fly without trails, so trails left from an earlier model are deleted. For other
  // models the existing object is kept and set up again.
  if (name[0] == 'T' || std::strcmp(name, "SMosquito") == 0) {
    delete trails_;
    trails_ = nullptr;
  } else {
    if (!trails_) trails_ = new VehicleSpeedTrails(owner_);
    trails_->Init();
  }
  if (std::strncmp(name, "SLifeBoat", 9) == 0) {
    if (!tubes_) tubes_ = new VehicleEscapeTubes(owner_);
    tubes_->Init();
  } else {
    delete tubes_;
    tubes_ = nullptr;
  }
}

void VehicleEffects::OnSetActive(bool active) {
  if (!active && trails_ && trails_->Count() > 0) trails_->Reset();
}

void VehicleEffects::Update(float dt) {
  if (!owner_) return;
  UpdateStates(dt);
  UpdateWindSmoke();
}

void VehicleEffects::UpdateStates(float dt) {
  Car& ship = *owner_;
  const bool loaded = ship.GetModel()->HasModel();
  // Scripts may set any life: the product is taken in 64 bits.
  const long long percent = ship.MaxLife > 0 ? static_cast<long long>(ship.Life) * 100 / ship.MaxLife : 100;
  const int limit = gvFXSetOnFireLifePercent;
  // With the default limit of 25, a life of 20 out of 100 starts the effect. At exactly 25 it
  // neither starts nor re-arms, which stops it from flickering around the limit; a ship with less
  // than 1 life never starts it.
  if (Arm(ship.Life >= 1 && percent < limit, percent > limit, damageOn_, damageDelay_, dt, loaded))
    StartEffect("VehicleDamage");
  // Starting above 0.5 but re-arming only at zero keeps one EMI spell from starting the effect
  // twice.
  if (Arm(ship.EMICounter > 0.5f, ship.EMICounter <= 0, emiOn_, emiDelay_, dt, loaded)) StartEffect("VehicleEMI");
  if (Arm(ship.FireRemainTime > 0.5f, ship.FireRemainTime < 0, fireOn_, fireDelay_, dt, loaded))
    StartEffect("VehicleFire");
}

void VehicleEffects::UpdateVisuals(float dt) {
  if (trails_ && trails_->Count() > 0) trails_->Update(dt);
  if (tubes_ && tubes_->Count() > 0) tubes_->Update(dt);
}

void VehicleEffects::StartEffect(const char* name) {
  if (!owner_ || !name || !owner_->GetModel()->HasModel()) return;
  if (std::strcmp(name, "VehicleSpawn") == 0) {
    StartShipEffect<cFXVehicleSpawn>(owner_, kSpawnFile, 2.0f, true, true);
  } else if (std::strcmp(name, "VehicleDamage") == 0) {
    StartShipEffect<cFXVehicleDamage>(owner_, gvFXVehicleDamageFile.Str(), 1.5f, false, false);
  } else if (std::strcmp(name, "VehicleEMI") == 0) {
    // The effect lives as long as the EMI counter has left at the start, unlike the fixed lives of
    // the others.
    StartShipEffect<cFXVehicleEMI>(owner_, gvFXVehicleEMIFile.Str(), owner_->EMICounter, true, true);
  } else if (std::strcmp(name, "VehicleFire") == 0) {
    StartShipEffect<cFXVehicleFire>(owner_, gvFXVehicleFireFile.Str(), 1.0f, false, true);
  } else if (std::strcmp(name, "VehicleSputnikMake") == 0 || std::strcmp(name, "VehicleSputnikSuck") == 0) {
    // Other "VehicleSputnik" names start nothing.
    const bool make = name[14] == 'M';
    // Index 14 is the first letter after "VehicleSputnik", so it tells Make from Suck. No
    // behaviour is created for this pool, so the result can be null and must be checked.
    if (auto* fx = StartShipEffect<cFXVehicleSputnik>(owner_, gvFXVehicleSputnikFile.Str(), make ? 3.15f : 3.75f,
                                                      false, false)) {
      fx->SetPhase(make ? 1 : 2);
      fx->SetDuration(make ? 2.34f : 3.34f);
    }
  }
}
