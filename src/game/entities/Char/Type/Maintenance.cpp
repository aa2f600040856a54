#include "game/entities/Char/Type/Maintenance.h"

#include "game/entities/Char/Type/KindFrame.h"
#include "game/entities/Vehicle/Car.h"
#include "game/global/Log.h"
#include "game/pyinterface/PyFunction.h"
#include "game/world/FX/Chars/MaintenanceWork.h"
#include "game/world/World.h"

using namespace char_kinds;

namespace {
NativeCallback g_maintenanceCallbacks[] = {{"FXMaintenanceWork", FXMaintenanceWork}};
} // namespace

void FXMaintenanceWork(cAbstractFile* params) {
  char robotName[kNameSize], shipName[kNameSize];
  float time = 0;
  if (!ReadName(params, robotName, "FXMaintenanceWork") || !ReadName(params, shipName, "FXMaintenanceWork") ||
      !ReadFloat(params, time, "FXMaintenanceWork"))
    return;
  WalkChar* robot = ActorNamed(robotName, "FXMaintenanceWork");
  if (!robot) return;
  Entity* ship = g_World->FindEntity(shipName);
  if (!ship || !ship->IsType("Car")) {
    LogError("ERROR: FXMaintenanceWork: '%s' is no ship; call ignored\n", shipName);
    return;
  }
  // The work time becomes the pooled object's life: a time that is not a
  // positive number would make an object that never dies or dies at once.
  if (!(time > 0 && time < 1e6f)) {
    LogError("ERROR: FXMaintenanceWork: work time %g is not a positive number of seconds; call ignored\n", time);
    return;
  }
  StartMaintenanceWork(robot, static_cast<Car*>(ship), time);
}
