#pragma once
#include "game/entities/Vehicle/WeaponCallbacks.h"
#include "game/global/GVar.h"
#include "game/pyinterface/PyFunction.h"

class Car;
class Missile;
class cAbstractFile;

extern GVarString gvCloudFile; // "CloudFile"
extern GVarString gvEMIFile;   // "EMIFile"
extern GVarCallback gvCreateCloudFunc, gvSetUpCloudFunc, gvCreateEMIFunc, gvSetUpEMIFunc, gvCreateSonicFunc,
    gvSetUpSonicFunc;
extern GVarInt gvCloudAmmoNeed, gvCloudIDAmmo, gvEMIIDAmmo, gvEMIAmmoNeed, gvSonicIDAmmo, gvSonicAmmoNeed, gvSonicArmor;
extern GVarFloat gvCloudRechargeTime, gvCloudLifeTime, gvEMIRechargeTime, gvEMILifeTime, gvEMILowRadiusFactor,
    gvSonicRechargeTime, gvSonicLifeTime;

// The standing fields a ship leaves behind (debris cloud, EMI, sonic mine):
// a missile that the level's create script makes and its set-up script
// shapes, with one swarm member per unit of ammo (three for the mine).
struct FieldKind {
  const char* weapon;
  GVarCallback* create;
  GVarCallback* setUp;
  GVarInt* ammo;
  GVarInt* ammoNeed;
  int membersPerAmmo;
  GVarFloat* lifeTime;
  // False when the ship cannot release the field now.
  bool (*ready)(Car* ship);
  // The secondary fire clock after a release.
  float (*stamp)();
  // Before the set-up script runs, and after it (callbacks, life).
  void (*prepare)(Car* ship, Missile* field);
  void (*finish)(Missile* field);
};

// Releases a field of that kind from the ship named; a missing ship or one
// of another kind ends it quietly.
void DropField(const FieldKind& kind, const char* shipName);
// A weapon's fire callback: the ship named in the stream drops the field.
void DropFieldFrom(const FieldKind& kind, cAbstractFile* params, const char* native);

// The three names a field's hit report starts with, and the flag that may
// follow them (0 when the report ends after the names); false, logged for
// `native`, for a stream without the three names.
struct FieldHit {
  char field[weapon_callbacks::kNameSize], parent[weapon_callbacks::kNameSize], hit[weapon_callbacks::kNameSize];
};
bool ReadFieldHit(cAbstractFile* params, const char* native, FieldHit& out, int* flag);
