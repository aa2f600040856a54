// The world's per-frame sound work.
#include "game/sound/Ambient/MusicSwitch.h"
#include "game/sound/Ambient/PositionalSounds.h"
#include "game/sound/StreamModule.h"
#include "game/sound/Ambient/VoiceLines.h"
#include "game/world/SpeechText.h"
#include "game/world/World.h"
#include "game/world/WorldLogic.h"

// UpdateVoiceLines comes last, so a line's countdown and fades see the settings of this step.
void UpdateSounds(float step) {
  const bool outdoor = gvIsMapOutDoor.value != 0;
  if (gvuseDynamicMusic.value && (outdoor || gvisActionIndoor.value)) UpdateMusicSwitch(step);
  UpdatePositionalSounds(step);
  // In action indoors the voices do not lower the music.
  const bool alarm = g_World && g_World->Alarm().IsOn();
  // The level is rewritten every step, so a value written elsewhere lasts only until the next
  // call. While talk time remains, the default holds even under alarm.
  if (!gvForceNoActionMusic.value && !outdoor && gvisActionIndoor.value && alarm && gvRemainTalkTime.value <= 0)
    gvS_VoiceoverVolume.value = 1.0f;
  else
    gvS_VoiceoverVolume.value = gvS_VoiceoverVolume.def;
  UpdateVoiceLines(step);
}

namespace {
// The comma expression runs Set during static initialisation; the constant exists only to carry
// that call.
const bool g_worldSoundsHooked = (StepWorldSounds.Set(UpdateSounds), true);
} // namespace
