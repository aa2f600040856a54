#include "game/ai/AI.h"

#include "game/ai/CameraSectors.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/entities/Obj.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/WorldGVars.h"

GVarInt gvShowAI("ShowAI", 4, 1, "0 = No Show, 1 = Show Inf. AI");
GVarInt gvNotShootAI("NotShootAI", 4, 0, "0 = Shoot AI, 1 = Not Shoot AI");
GVarInt gvShowPathAI("ShowPathAI", 4, 0, "0 = No Show, 1 = Show\n");

cAI::cAI(Entity* owner) : entity(owner) {
  if (!owner) {
    LogError("ERROR: Inicialización AI. Entidad = NULL.\n");
    CheckText(owner, "cAI_Fail_Entity_NULL");
  }
}

void cAI::Update(float step) {
  dt = step;
  timeInState += step;
  waitingTime = waitingHold ? 0.0f : waitingTime + step;
  stateChanged = false;
  started = true;
}

void cAI::UpdateTime(float step) {
  dt = step;
  stateChanged = false;
  timeInState += step;
  started = true;
}

bool cAI::InViewSector() {
  Obj* obj = dynamic_cast<Obj*>(entity);
  CEngModel* model = obj ? obj->GetModel() : nullptr;
  if (!model || !model->HasModel()) return true;
  const int sector = model->GetSector();
  // Indoors the level is its sectors: an entity in none of them (over the
  // walls of a room open to the sky, or through a wall) is out of every view
  // of a camera that stands in one, so that traffic parks it and a frozen
  // ship is put back near the camera.
  if (sector < 0 && gvIsMapOutDoor.value == 0 && GetCameraSector() >= 0) return false;
  return SeenFromPlayerCamera(sector, entity->GetPosition());
}

void cAI::DebugPrint(const char* text) { LogError("%s", text); }
