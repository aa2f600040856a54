#pragma once
#include "game/logic/Ships/ShipGroupLogic.h"
#include "game/pyinterface/PyFunction.h"

#include <string>
#include <unordered_map>

class cAbstractFile;

extern GVarInt gvMaxMosquitos;                          // "MaxMosquitos"
extern GVarFloat gvMaxMosquitosDist;                    // "MaxMosquitosDist"
extern GVarFloat gvMinPercMosquitosAttackingIntruder;   // "MinPercMosquitosAttackingIntruder"
extern GVarString gvMosquitosTriggeredShipName;         // "MosquitosTriggeredShipName"
extern GVarInt gvOnMosquitoDeathMoney;                  // "OnMosquitoDeathMoney"
extern GVarInt gvMaxMadHunters;                         // "MaxMadHunters"
extern GVarFloat gvMaxMadHuntersDist;                   // "MaxMadHuntersDist"
extern GVarFloat gvMinPercMadHuntersAttackingIntruder;  // "MinPercMadHuntersAttackingIntruder"
extern GVarString gvMadHuntersTriggeredShipName;        // "MadHuntersTriggeredShipName"
extern GVarInt gvOnMadHunterDeathMoney;                 // "OnMadHunterDeathMoney"

// The junkyard defenders of one group ("Mosquitos" or "MadHunters"), each
// ship around its lair: a share attacks the intruder (a trigger ship, else
// the player's ship), the others the vehicles found near their lairs; those
// that strayed too far fly home and vanish there; every death pays.
class cOlvexyardLogic : public cShipGroupLogic {
public:
  static constexpr int kMaxIntruders = 10;
  static constexpr float kHomeRadius = 3000;

  explicit cOlvexyardLogic(const char* groupName);
  void Bind(World& world);
  void Update(float dt);

  // The lair of a ship by name, or null.
  const Vector3* FindLair(const char* shipName) const;
  void SetLair(const char* shipName, const Vector3& lair) { lairs_[shipName] = lair; }
  void ForgetLair(const char* shipName) { lairs_.erase(shipName); }
  // What this group pays and how it deals out its ships.
  float Reach() const;
  int Quota() const;
  // The vehicles the lair queries of a tick found, shared by both groups.
  static int IntruderCount();

private:
  static void OnDeath(cAbstractFile* params);
  static void CollectIntruder(cAbstractFile* params);
  static bool OnLairReached(cAIVehicle* ai);
  bool IsMosquitos() const;
  Car* Intruder() const;
  void DealOut(Car* ship, cAIVehicle* ai, Car* intruder, int& attackers);

  std::string name_;
  cPy_Function intruderQuery_;
  std::unordered_map<std::string, Vector3> lairs_;
};

// The logic of the defenders' kind named by the group ("Mosquitos" or any
// other: "MadHunters").
cOlvexyardLogic& DefendersOfGroup(const char* groupName);

// A defender's attribute LairPos: the lair it guards and flies home to.
class cLairShipLogic : public cShipLogic {
public:
  using cShipLogic::cShipLogic;
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;
};
