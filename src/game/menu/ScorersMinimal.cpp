// Scorers come with menus and HUD; until then the game's 2D drawing holds the
// debug views (the collision grid, the map's dummies) and the sound pages,
// and the sound volumes follow their settings once a frame.
#include "game/menu/Scorers.h"

#include "game/global/GVar.h"
#include "game/sound/SoundSystem.h"
#include "game/world/NamedEntityList.h"
#include "game/world/World.h"

GVarInt gvCShow("CShow", 4, 0, "Debug overlay (1: the collision grid)");

bool RenderScorers() {
  if (g_World && gvCShow.value == 1) g_World->Grid().DrawDebug();
  DrawDummies();
  if (SoundSys) {
    SoundSys->UpdateVolumes();
    SoundSys->DebugPage(10, 120);
  }
  return true;
}
bool ShowFullScreenConsole(bool open) { return open; }
void SetScorerInputDelay(int) {}
