#pragma once
#include "game/logic/Chars/PlatformCharLogic.h"

extern GVarFloat gvMaintenanceTimeToNextPos;       // "MaintenanceTimeToNextPos"
extern GVarFloat gvMaintenanceSphereRadiusFactor; // "MaintenanceSphereRadiusFactor"

// A maintenance robot of the ship-edit platform: while a ship is edited it
// flies from corner to corner of a cube around the ship and works at each
// corner (GENCHAR_SPECIAL_BEHAVIOUR_2); otherwise it follows its route
// waiting for a ship (GENCHAR_SPECIAL_BEHAVIOUR_1).
class cMaintenanceLogic : public cPlatformCharLogic {
public:
  static constexpr int kCorners = 8;

  explicit cMaintenanceLogic(WalkChar* parent);
  ~cMaintenanceLogic() override;

  void Update(float dt) override;
  bool SetState(int state, Entity* target) override;
  // "RepositionPoint" reads the point beside the ship with its height made
  // positive; it cannot be written.
  bool GetSetVector(const char* name, double* x, double* y, double* z, bool set) override;

  // The cube of corners around a ship at `centre` of radius `shipRadius`,
  // the lower corners kept above the platform.
  void BuildCorners(const Vector3& centre, float shipRadius);
  const Vector3& GetCorner(int index) const { return corners_[index]; }
  int GetCornerIndex() const { return cornerIndex_; }
  const Vector3& GetRepositionPoint() const { return repositionPoint_; }

  // The ship being edited: the first active ship of the world unless its
  // model shows a render effect; looked for once per world time.
  static Entity* ShipUnderEdit();

private:
  void NextCorner();
  void StartWork();
  void UpdateWork(float dt);

  Vector3 corners_[kCorners] = {};
  int cornerIndex_ = -1;
  float timeToNextCorner_;
  Vector3 repositionPoint_{0, 0, 0};
};
