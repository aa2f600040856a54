/*
 * Starts a short pooled effect for a living entity that a script names. The callback reads the
 * name, checks the entity, takes an object from the pool and then ties it to the character with an
 * offset taken from the tunable variables.
 */
#include "game/entities/Char/Type/Mercenary.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/WithLife.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/MercenaryDrink.h"
#include "game/world/World.h"

using namespace char_kinds;

GVarFloat gvMercenaryDrinkPosX("MercenaryDrinkPosX", 0, 14.0f, "Mercenary Drink Displacement X from center");
GVarFloat gvMercenaryDrinkPosY("MercenaryDrinkPosY", 0, 2.0f, "Mercenary Drink Displacement Y from center");
GVarFloat gvMercenaryDrinkPosZ("MercenaryDrinkPosZ", 0, 28.0f, "Mercenary Drink Displacement Z from center");
GVarString gvFXMercenaryDrinkSmokeFile("FXMercenaryDrinkSmokeFile", 0, "Models/GFX/Mercenary/DrinkSmoke.M3D",
                                       "Default Model for Mercenary Drink Smoke Effects");
GVarString gvFXMercenaryDrinkFile("FXMercenaryDrinkFile", 0, "Models/GFX/Mercenary/Drink.M3D",
                                  "Default Model for Mercenary Drink Effects");

namespace {
constexpr float kMercenaryDrinkLife = 2.0f;
NativeCallback g_mercenaryCallbacks[] = {{"FXMercenaryDrink", FXMercenaryDrink}};
} // namespace

void FXMercenaryDrink(cAbstractFile* params) {
  char name[kNameSize];
  if (!ReadName(params, name, "FXMercenaryDrink")) return;
  Entity* e = g_World->FindEntity(name);
  // The type test must precede the cast below, since any entity can bear the name given.
  if (!e || !e->IsType("WithLife")) {
    LogError("ERROR: FXMercenaryDrink: '%s' is no character; call ignored\n", name);
    return;
  }
  auto* m = static_cast<WithLife*>(e);
  const Vector3 at = m->GetPosition();
  // The callback places the model at the character's position during the start, before the
  // character and offset are set; an object without a model is left alone.
  auto* fx = StartPooled<cFXMercenaryDrink>(gvFXMercenaryDrinkFile.Str(), kMercenaryDrinkLife, [&](PoolObject& o) {
    if (o.model.HasModel()) o.model.SetPos(at);
  });
  // The start can yield no object, and then the drink is simply not shown.
  if (!fx) return;
  fx->SetMercenary(m);
  // The offsets are read on each call, so a changed variable applies from the next drink on.
  fx->SetOffset(gvMercenaryDrinkPosX.value, gvMercenaryDrinkPosY.value, gvMercenaryDrinkPosZ.value);
}
