/*
 * Finds where shots start and whose eye sees them: a mount's position is the translation row of
 * its model node's matrix, and the eye belongs to the current split-screen player.
 */
#include "game/entities/Vehicle/WeaponMounts.h"

#include "game/entities/Vehicle/Car.h"
#include "game/world/World.h"

namespace weapon_shots {

void MountPosition(Car* ship, int ammo, int n, Vector3& out) {
  const int node = ship->Weapons().Mount(ammo, n);
  if (node < 0 || !ship->GetModel()->HasModel()) {
    ship->GetCenterPos(out);
    return;
  }
  Matrix4 m;
  ship->GetModel()->GetNodeMatrix(m, node, true, nullptr, 0);
  out.Set(m.m[3][0], m.m[3][1], m.m[3][2]);
}

const Vector3& PlayerEye() { return g_World->GetPlayerCamPos(g_World->GetSplitScreenPlayer()); }

} // namespace weapon_shots
