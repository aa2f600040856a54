/*
 * Copies the ship control set's current state into the viewer's input structure, so the viewer
 * follows the ship's own bindings. Movement, fire, boost and strafe go over as current values, the
 * scorer and weapon actions as presses.
 */
#include "game/main/ViewerControls.h"

#include "game/engine3d/frame/ViewerMode.h"
#include "game/input/ActionSet.h"

void ReadViewerControls(ViewerInput& in) {
  cActionList& ship = GetActionSet(SET_RACER);
  // Index 0 picks the same player's slot for values and presses.
  auto value = [&](int action) { return ship.Set[action].current[0]; };
  auto pressed = [&](int action) { return ship.Set[action].Pressed(0); };
  in.up = value(RACER_UP);
  in.down = value(RACER_DOWN);
  in.left = value(RACER_LEFT);
  in.right = value(RACER_RIGHT);
  in.fire = value(RACER_FIRE);
  in.boost = value(RACER_BOOST);
  in.bockStrafe = value(RACER_BOCKSTRAFE);
  in.scorer = pressed(RACER_SCORER);
  in.nextWeapon = pressed(RACER_NEXTWEAPON);
  in.prevWeapon = pressed(RACER_PREVWEAPON);
  in.laser = pressed(RACER_LASER);
  in.vulcan = pressed(RACER_VULCAN);
  in.devastator = pressed(RACER_DEVASTATOR);
  in.tesla = pressed(RACER_TESLA);
  in.atpc = pressed(RACER_ATPC);
  in.swarm = pressed(RACER_SWARM);
}
