// The effect factory: the type id of a pool names the behaviour class of its
// objects. The classes are listed here by id; a registration may add a
// behaviour for an id without class. Ids without either make objects
// without effect.
#include "game/world/EffectFactory.h"

#include "game/world/FX/Weapons/ATPCShoot.h"
#include "game/world/FX/Chars/BankMasterAttack.h"
#include "game/world/FX/Chars/BankMasterSuction.h"
#include "game/world/FX/Chars/BertoAttack.h"
#include "game/world/FX/Chars/BettyAttack.h"
#include "game/world/FX/Chars/BettyKill.h"
#include "game/world/FX/Chars/BertoFlash.h"
#include "game/world/FX/Chars/BishopAttack.h"
#include "game/world/FX/Chars/BishopSellLife.h"
#include "game/world/FX/Chars/CharacterConversion.h"
#include "game/world/FX/Chars/CharacterConversor.h"
#include "game/world/FX/Chars/CharacterDeath.h"
#include "game/world/FX/Chars/CharacterSputnik.h"
#include "game/world/FX/Chars/CharacterTeleport.h"
#include "game/world/FX/Weapons/CloudFX.h"
#include "game/world/FX/Chars/DTritusAttack.h"
#include "game/world/FX/Chars/DTritusKill.h"
#include "game/world/FX/Ships/DebrisChunks.h"
#include "game/world/FX/Weapons/EMIField.h"
#include "game/world/FX/Generic/EntityFade.h"
#include "game/world/FX/Generic/FadeTrail.h"
#include "game/world/FX/Weapons/FiredEntitySmoke.h"
#include "game/world/FX/Chars/FunctionarySpecialAction.h"
#include "game/world/FX/Chars/GearMissileFX.h"
#include "game/world/FX/Weapons/HookCable.h"
#include "game/world/FX/Weapons/InfernoExplosionFX.h"
#include "game/world/FX/Weapons/InfernoMissileFX.h"
#include "game/world/FX/Generic/ItemFade.h"
#include "game/world/FX/Generic/ItemTake.h"
#include "game/world/FX/Weapons/LaserBeam.h"
#include "game/world/FX/Chars/MaintenanceWork.h"
#include "game/world/FX/Chars/MercenaryDrink.h"
#include "game/world/FX/Chars/MessengerAttack.h"
#include "game/world/FX/Chars/MessengerTakeDataPack.h"
#include "game/world/FX/Weapons/MissileMotor.h"
#include "game/world/FX/Generic/ModelFade.h"
#include "game/world/FX/Chars/MoneyTransfer.h"
#include "game/world/FX/Generic/ParticleHolder.h"
#include "game/world/FX/Generic/PathTrail.h"
#include "game/world/FX/Chars/PoliceGearConversion.h"
#include "game/world/FX/Scenes/SceneBeatPickus.h"
#include "game/world/FX/Scenes/SceneBillArrivesA.h"
#include "game/world/FX/Scenes/SceneBishops.h"
#include "game/world/FX/Scenes/SceneDecontamination.h"
#include "game/world/FX/Scenes/SceneEnterMatrix.h"
#include "game/world/FX/Scenes/SceneHumanCD.h"
#include "game/world/FX/Scenes/SceneTheEndB.h"
#include "game/world/FX/Scenes/SceneYakuzzi.h"
#include "game/world/FX/Chars/SebastianFlash.h"
#include "game/world/FX/Weapons/SonicXplde.h"
#include "game/world/FX/Generic/Sparks.h"
#include "game/world/FX/Chars/StealFX.h"
#include "game/world/FX/Weapons/TeslaLightning.h"
#include "game/world/FX/Ships/VehicleAccelerator.h"
#include "game/world/FX/Ships/VehicleDamage.h"
#include "game/world/FX/Ships/VehicleEMI.h"
#include "game/world/FX/Ships/VehicleFire.h"
#include "game/world/FX/Ships/VehicleSputnik.h"
#include "game/world/ObjPool.h"

namespace {

// The highest id with a row in kClasses, and the size limit of the array in Added. A new class
// with a higher id needs this raised too, or MakerOf turns the id away before it looks at the
// table.
constexpr unsigned kMaxEffectId = 107;

// Gives each class a plain function of the same signature, so that the table can hold them side by
// side as constants. Every call makes a new effect, which belongs to the pooled object once
// CreateFX has stored it there.
template <class T>
FXController* Make() {
  return new T;
}

// One row of the table, an id with the function that makes its effect. Rows may stand in any
// order, as 31 after 71 does, but an id must be listed once: the search stops at its first match.
struct EffectClass {
  unsigned id;
  EffectMaker make;
};

// The classes built so far; the others join their rows as they come.
constexpr EffectClass kClasses[] = {
    {1, Make<cFXParticles>},   {2, Make<cFXPathTrail>},      {3, Make<cFXFadingTrail>}, {4, Make<cFXSparks>},
    {5, Make<cFXModelFade>},   {6, Make<cFXItemFade>},       {7, Make<cFXItemTake>},    {8, Make<cFXParticlesDuDv>},
    {30, Make<cFXFiredEntitySmoke>}, {32, Make<cFXMissileMotor>}, {33, Make<cFXTesla>}, {34, Make<cFXATPCShoot>},
    {35, Make<cFXEMI>},          {36, Make<cFXVehicleEMI>},     {38, Make<cFXVehicleDamage>}, {39, Make<cFXVehicleSputnik>},
    {41, Make<cFXLaserBeam>},    {42, Make<cFXCloud>},          {43, Make<cFXInfernoMissile>}, {44, Make<cFXInfernoExplosion>},
    {46, Make<cFXWeaponTrail>},  {49, Make<cFXVehicleFire>},    {50, Make<cFXSonicXplde>}, {51, Make<cFXEntityFade>},
    {71, Make<cFXGearMissile>},
    {31, Make<cFXHook>},
    // The ship and explosion effects.
    {40, Make<cFXFiredDebris>}, {45, Make<cFXVehicleTrail>}, {47, Make<cFXVehicleAccelerator>},
    {48, Make<cFXSmokeDebris>},
    // The character action effects.
    {72, Make<cFXBankerSteal>}, {73, Make<cFXPoliceSteal>}, {76, Make<cFXPoliceGearConversion>},
    // The shooters' effects.
    {79, Make<cFXBishopSellLife>}, {80, Make<cFXBishopAttack>}, {81, Make<cFXBertoAttack>}, {82, Make<cFXBertoFlash>},
    {84, Make<cFXMessengerAttack>}, {85, Make<cFXMessengerTakeDataPack>}, {86, Make<cFXSebastianFlash>},
    // The killers' effects.
    {77, Make<cFXDTritusKill>}, {78, Make<cFXDTritusAttack>}, {87, Make<cFXBettyAttack>}, {88, Make<cFXBettyKill>},
    // The money and drink effects.
    {89, Make<cFXBankMasterAttack>}, {90, Make<cFXBankMasterSuction>}, {91, Make<cFXMercenaryDrink>},
    // The character lifecycle effects.
    {60, Make<cFXCharacterSputnik>}, {61, Make<cFXCharacterDeath>}, {62, Make<cFXCharacterConversor>},
    {63, Make<cFXCharacterConversion>}, {64, Make<cFXCharacterTeleport>}, {74, Make<cFXFunctionarySpecialAction>},
    {75, Make<cFXMaintenanceWork>}, {83, Make<cFXMoneyTransfer>},
    // The cut-scene effects.
    {100, Make<cFXSceneDecontamination>}, {101, Make<cFXSceneBishops>}, {102, Make<cFXSceneBillArrives_A>},
    {103, Make<cFXSceneYakuzzi>}, {104, Make<cFXSceneBeatPickus>}, {105, Make<cFXSceneHumanCD>},
    {106, Make<cFXSceneEnterMatrix>}, {107, Make<cFXSceneTheEndB>},
};

// The makers registered from outside the table, indexed by id, null where nothing was registered.
// As a static inside the function, the array is ready at the first call, even one made while
// static objects are still being built.
EffectMaker* Added() {
  static EffectMaker makers[kMaxEffectId + 1] = {};
  return makers;
}

// Looks up the table first and the registered makers second, so a registration for an id that has
// a row is stored but not used. Id 30 gives the maker of cFXFiredEntitySmoke; id 9 has no row and
// gives what was registered for it, or null.
EffectMaker MakerOf(unsigned id) {
  // This must come before the array access below, which has room for ids 0 to 107.
  if (id > kMaxEffectId) return nullptr;
  for (const EffectClass& c : kClasses)
    if (c.id == id) return c.make;
  return Added()[id];
}

} // namespace

EffectRegistration::EffectRegistration(unsigned id, EffectMaker maker) {
  // A later registration of the same id replaces the earlier one. An id past the limit is ignored
  // without a message.
  if (id <= kMaxEffectId) Added()[id] = maker;
}

// Replaces the object's effect and answers whether it now has a working one. On false the object
// holds no effect, whatever it held before, so it can still fly bare.
bool CreateFX(unsigned id, PoolObject* object) {
  if (!object) return false;
  // The object owns its effect. The old one goes before the id is looked at, and the pointer is
  // cleared at once because the early returns below would otherwise leave it dangling.
  delete object->effect;
  object->effect = nullptr;
  // Id 0 stands for no effect, so calling with it just strips the object.
  if (id == 0) return false;
  EffectMaker make = MakerOf(id);
  if (!make) return false;
  object->effect = make();
  object->effect->Attach(object);
  // An FXBase effect counts as attached from its construction until RefuseModel clears the flag,
  // so the question only means something after Attach has run.
  if (object->effect->Attached()) return true;
  // A model unfit for the class: the object flies bare.
  delete object->effect;
  // Starters take a null effect as a bare object: EffectAs returns null for it without a notice.
  object->effect = nullptr;
  return false;
}
