// Scorers come with menus and HUD; until then there is nothing to draw but
// the sound pages, and the sound volumes follow their settings once a frame.
#include "game/menu/Scorers.h"

#include "game/sound/SoundSystem.h"

bool RenderScorers() {
  if (SoundSys) {
    SoundSys->UpdateVolumes();
    SoundSys->DebugPage(10, 120);
  }
  return true;
}
bool ShowFullScreenConsole(bool open) { return open; }
void SetScorerInputDelay(int) {}
