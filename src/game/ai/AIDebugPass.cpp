/*
 * Walks the world's entities and then the shared AI objects, letting each draw its own debug view.
 * The globals are held by a base type, so the casts both reach the drawing method and turn an
 * absent object into a skipped step.
 */
#include "game/ai/AIDebugPass.h"

#include "game/ai/AI.h"
#include "game/ai/AIEntityGroup.h"
#include "game/ai/Paths/AStar.h"
#include "game/ai/Vehicle/NodesTraffic.h"
#include "game/ai/Paths/NodesWorld.h"
#include "game/ai/Paths/NodesWorld2D.h"
#include "game/entities/Entity.h"
#include "game/world/World.h"

void DrawAIDebug() {
  if (!gvShowAI.value) return;
  if (g_World)
    for (Entity* e = g_World->GetFirstEntity(); e; e = e->GetNextInSlot())
      if (e->IsActive() && e->GetAI()) e->GetAI()->DrawDebug();
  if (auto* group = dynamic_cast<cAIVehicleGroup*>(VehicleGroup)) group->DebugPrint();
  if (auto* search = dynamic_cast<cAStarBase*>(AStar)) search->DrawInfo();
  if (cNodesTraffic* traffic = TheLevelTraffic()) traffic->DrawDebug();
  if (CNodesWorld2D* walkers = TheNodesWorld2D()) walkers->DrawDebug();
  if (CNodesWorld* flyers = TheNodesWorld()) flyers->DrawDebug();
}
