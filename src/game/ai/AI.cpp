#include "game/ai/AI.h"

#include "game/engine3d/OlvexEngCollision.h"
#include "game/engine3d/OlvexEngWorld.h"
#include "game/entities/Cam.h"
#include "game/entities/Entity.h"
#include "game/global/Check.h"
#include "game/global/Log.h"
#include "game/world/World.h"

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
  const Vector3& position = entity->GetPosition();
  const int sector = GetWorldSector(position);
  if (sector < 0 || !g_World) return true;
  const char* camName = g_World->GetCamName(0);
  Cam* cam = dynamic_cast<Cam*>(camName && camName[0] ? g_World->FindEntity(camName) : nullptr);
  if (!cam) return true;
  Vector3 camPos;
  cam->GetCamPos(camPos);
  const int camSector = GetWorldSector(camPos);
  if (camSector < 0 || camSector == sector) return true;
  return WorldSectorTrace(sector, &position, &camPos, true) == camSector;
}

void cAI::DebugPrint(const char* text) { LogError("%s", text); }
