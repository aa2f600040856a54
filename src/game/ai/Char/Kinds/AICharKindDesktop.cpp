#include "game/ai/Char/AICharKindTraits.h"
#include "game/ai/Char/Kinds/AICharKinds.h"
#include "game/entities/Char/WalkChar.h"
#include "game/world/World.h"

// Outside an attack the Desktop still runs for it: away from danger, or on
// patrol at full walk while the police alarm is on, unless it strafes or
// is falling, getting up or pushed.
void cAICharDesktop::ReleaseAction() {
  const bool alarm = g_World && g_World->Alarm().IsOn();
  const bool running = state == GET_AWAY_CHAR || (state == PATROL_ZONE_CHAR && input->Walk == 1.0f && alarm);
  const bool busy = CharActionIsOneOf(character, {"Fall", "ActMoreF", "ActMoreB", "ActUpB", "ActUpF", "ActUpL", "ActUpR"});
  PressAction(running && input->Str == 0 && !busy);
}
